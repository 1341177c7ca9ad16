/*
 * Lines up a column across several grids in two passes: it measures the widest item over all
 * grids, then sets that width as the column's minimum in each. Null grids are skipped.
 */
#include "core/GridColumns.h"

#include <QGridLayout>
#include <QLayoutItem>
#include <algorithm>

void AlignGridColumns(std::initializer_list<QGridLayout*> grids,
                      std::initializer_list<int> columns) {
    for (int col : columns) {
        int widest = 0;
        for (QGridLayout* g : grids) {
            for (int row = 0; g && row < g->rowCount(); ++row) {
                QLayoutItem* item = g->itemAtPosition(row, col);
                if (!item || item->isEmpty()) continue;
                // Items spanning several columns set no label width.
                int r = 0, c = 0, rs = 0, cs = 0;
                // itemAtPosition also returns an item that merely covers the cell, so its span has
                // to be looked up.
                g->getItemPosition(g->indexOf(item), &r, &c, &rs, &cs);
                if (cs != 1) continue;
                widest = std::max(widest, item->sizeHint().width());
            }
        }
        for (QGridLayout* g : grids)
            if (g) g->setColumnMinimumWidth(col, widest);
    }
}
