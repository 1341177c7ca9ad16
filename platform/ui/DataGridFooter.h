#pragma once
// The data grid's sums bar; private to the grid.

#include <QPointer>
#include <QWidget>

class TDataGrid;

// The sums of the whole list, each under its column.
class TDataGridFooter : public QWidget {
public:
    TDataGridFooter(TDataGrid* grid, QWidget* parent);
    QSize sizeHint() const override { return {100, fontMetrics().height() + 10}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<TDataGrid> grid_;  // a sibling: may go first when the window closes
};
