#pragma once
// A data grid that also tells Qt's own width of a column, measured row by row
// through the real delegates: what the grid's quicker widths must equal.

#include <QStyleOptionViewItem>
#include <algorithm>

#include "platform/ui/DataGrid.h"

class RowByRowGrid : public TDataGrid {
public:
    int rowByRowWidth(int column) const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int hint = 0;
        for (int r = 0; r < model()->rowCount(); ++r) {
            const QModelIndex i = model()->index(r, column);
            hint = std::max(hint, QTableView::itemDelegateForIndex(i)->sizeHint(option, i).width());
        }
        return showGrid() ? hint + 1 : hint;
    }
};
