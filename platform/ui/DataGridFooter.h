#pragma once
// The data grid's sums bar; private to the grid.

#include <QFontMetrics>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QLayout;
class TDataGrid;

// The box layout (searched through nested layouts) that holds w, and its index;
// the grid's lines under it go into that box.
QBoxLayout* boxHolding(QLayout* layout, QWidget* w, int& index);

// The sums of the whole list, each under its column.
class TDataGridFooter : public QWidget {
public:
    TDataGridFooter(TDataGrid* grid, QWidget* parent);
    QSize sizeHint() const override { return {100, fontMetrics().height() + 10}; }

    // A column's total as drawn at the column's width: whole, or cut short
    // with "…" (never a partial number).
    QString shownText(int column) const;
    // How wide a column must be to show this total whole, in this bar's font.
    int widthFor(const QString& total) const { return widthFor(QFontMetrics(sumsFont()), total); }

    static QFont sumsFont(const QWidget* w) {
        QFont f = w->font();
        f.setBold(true);
        return f;
    }
    static int widthFor(const QFontMetrics& fm, const QString& total) {
        return fm.horizontalAdvance(total) + 14;
    }
    // The text of a total under a column this wide.
    static QString fitted(const QFontMetrics& fm, const QString& total, int columnWidth) {
        return fm.elidedText(total, Qt::ElideRight, columnWidth - kMargins);
    }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    static constexpr int kMargins = 6;  // the text's room is the column less these
    QFont sumsFont() const { return sumsFont(this); }
    int columnAt(int x) const;  // the shown column under the bar's x, or -1
    int viewportOffset() const;

    QPointer<TDataGrid> grid_;  // a sibling: may go first when the window closes
};
