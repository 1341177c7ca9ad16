#pragma once
// The data grid's column header; private to the grid.

#include <QHeaderView>

class TDataGrid;
class TDataGridProxy;

// The header with a drop-down button on the columns that offer a value filter.
class GridHeader : public QHeaderView {
public:
    static constexpr int kFilterButton = 16;  // width of a header's filter button

    GridHeader(TDataGrid* grid, TDataGridProxy* proxy);

    QRect buttonRect(int logical) const;
    // A column with a filter: its button carries the filter mark.
    bool filterMarked(int logical) const;

protected:
    bool filterable(int logical) const;

    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    QSize sectionSizeFromContents(int logical) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void paintFilterMark(QPainter* painter, const QRect& button) const;

    TDataGrid* grid_;
    TDataGridProxy* proxy_;
    bool swallow_ = false;
};
