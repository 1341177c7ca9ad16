/*
 * Presents a Qt table widget as a grid whose row 0 is the header and whose data starts at row 1,
 * so the methods that take a row shift by one before they reach the widget's items. Whole contents
 * go in and out as a GridTable, built from the same cell accessors. The delegate right-aligns
 * columns that hold numbers by asking the grid, which caches its verdict per column until the
 * model reports a change. Presses on the header are caught by an event filter and re-emitted as a
 * signal.
 */
#include "platform/ui/StringGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyledItemDelegate>

// Short rows and missing titles read as empty, so a ragged table can be loaded without padding it
// first.
QString GridTable::cell(int col, int row) const {
    if (row == 0) return col >= 0 && col < titles.size() ? titles[col] : QString();
    if (row < 1 || row > int(rows.size())) return {};
    const QStringList& r = rows[size_t(row - 1)];
    return col >= 0 && col < r.size() ? r[col] : QString();
}

namespace {

// Right-aligns the cells of the columns that hold numbers.
class NumberColumnsDelegate : public QStyledItemDelegate {
public:
    explicit NumberColumnsDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base fills in the option from the index, alignment included, so the override has to
        // come after it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (grid_->IsNumberColumn(index.column()))
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    TStringGrid* grid_;
};

// Accepts "-12.50" and " 7 ", but not "+5", ".5" or "1,000": digits are needed on both sides of
// the point.
bool isNumberText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text.trimmed()).hasMatch();
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new NumberColumnsDelegate(this));
    // Any change of the cells may change what a column holds.
    const auto forget = [this] { numberColumns_.clear(); };
    connect(model(), &QAbstractItemModel::dataChanged, this, forget);
    connect(model(), &QAbstractItemModel::rowsInserted, this, forget);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model(), &QAbstractItemModel::columnsInserted, this, forget);
    connect(model(), &QAbstractItemModel::columnsRemoved, this, forget);
    connect(model(), &QAbstractItemModel::modelReset, this, forget);
    connect(model(), &QAbstractItemModel::layoutChanged, this, forget);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    // A read-only list: Tab goes on to the next control, not to the next cell.
    setTabKeyNavigation(false);
    verticalHeader()->hide();  // column 0 carries the row numbers
    horizontalHeader()->setSectionsClickable(true);
    // Mouse presses arrive at the header's viewport, not at the header itself.
    horizontalHeader()->viewport()->installEventFilter(this);
    SetColCount(1);
    SetRowCount(2);  // a grid always keeps one data row
}

int TStringGrid::RowCount() const { return rowCount() + 1; }

// The count includes the title row: 4 gives three data rows, while 1 or less leaves only the
// titles.
void TStringGrid::SetRowCount(int rows) { setRowCount(rows < 1 ? 0 : rows - 1); }

int TStringGrid::ColCount() const { return columnCount(); }

void TStringGrid::SetColCount(int cols) {
    const int old = columnCount();
    setColumnCount(cols < 0 ? 0 : cols);
    // New titles start empty rather than with Qt's column numbers.
    for (int c = old; c < columnCount(); ++c) setHorizontalHeaderItem(c, new QTableWidgetItem);
}

QString TStringGrid::Cells(int col, int row) const {
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return {};
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it ? it->text() : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return;
    if (row == 0) {
        if (QTableWidgetItem* h = horizontalHeaderItem(col)) {
            h->setText(text);
        } else {
            setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        }
        return;
    }
    if (QTableWidgetItem* it = item(row - 1, col)) {
        // No item is made for an empty text, since Cells reads a missing item as empty anyway.
        it->setText(text);
    } else if (!text.isEmpty()) {
        setItem(row - 1, col, new QTableWidgetItem(text));
    }
}

void TStringGrid::ClearRow(int row) {
    if (row < 1 || row >= RowCount()) return;
    // takeItem hands ownership to the caller, hence the delete; a cell without an item yields
    // null, which delete ignores.
    for (int c = 0; c < columnCount(); ++c) delete takeItem(row - 1, c);
}

void TStringGrid::SetTitles(const QStringList& titles) {
    for (int c = 0; c < titles.size() && c < columnCount(); ++c) SetCells(c, 0, titles[c]);
}

int TStringGrid::ColWidth(int col) const {
    if (col < 0 || col >= columnCount()) return 0;
    // Hidden columns report -1, which SetColWidth takes as the order to hide.
    return isColumnHidden(col) ? -1 : columnWidth(col);
}

void TStringGrid::SetColWidth(int col, int width) {
    if (col < 0 || col >= columnCount()) return;
    if (width < 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

int TStringGrid::Row() const {
    if (rowCount() == 0) return 0;
    const int r = currentRow();
    // With data rows but no current cell, the first data row is reported.
    return r < 0 ? 1 : r + 1;
}

void TStringGrid::SetRow(int row) {
    if (row < 1 || row >= RowCount()) return;
    const int c = currentColumn() < 0 ? 0 : currentColumn();
    setCurrentCell(row - 1, c);
}

int TStringGrid::Col() const { return currentColumn() < 0 ? 0 : currentColumn(); }

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // Gives -1 to the right of the last column, where no signal is sent.
        const int col = horizontalHeader()->logicalIndexAt(me->position().toPoint());
        if (col >= 0) emit titleMouseDown(me->button(), col);
    }
    // Passed on after the signal, so the header still does its own handling of the press.
    return QTableWidget::eventFilter(watched, event);
}

GridTable TStringGrid::Table() const {
    GridTable t;
    for (int c = 0; c < ColCount(); ++c) t.titles << Cells(c, 0);
    for (int r = 1; r < RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ColCount(); ++c) row << Cells(c, r);
        t.rows.push_back(row);
    }
    return t;
}

void TStringGrid::SetTable(const GridTable& table) {
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    SetTitles(table.titles);
    // An empty table still gets one data row, which the loop blanks because cell() returns empty
    // for it. Columns are not adjusted: texts beyond ColCount() are dropped.
    const int rows = table.rows.empty() ? 1 : int(table.rows.size());
    SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < ColCount(); ++c) SetCells(c, r, table.cell(c, r));
    }
    setUpdatesEnabled(updates);
}

bool TStringGrid::IsNumberColumn(int col) const {
    if (col < 0 || col >= columnCount()) return false;
    // Each entry is -1 for not yet known, 0 for no, 1 for yes. The size differs after the cache
    // was cleared, which starts every column as unknown.
    if (numberColumns_.size() != size_t(columnCount()))
        numberColumns_.assign(size_t(columnCount()), -1);
    signed char& known = numberColumns_[size_t(col)];
    if (known < 0) {
        bool any = false, all = true;
        for (int r = 0; all && r < rowCount(); ++r) {
            const QTableWidgetItem* it = item(r, col);
            // Blanks don't count either way: "12", "", "3.5" is a number column, "12", "n/a" is
            // not, and a wholly blank column isn't one either.
            if (!it || it->text().trimmed().isEmpty()) continue;
            any = true;
            all = isNumberText(it->text());
        }
        known = any && all ? 1 : 0;
    }
    return known == 1;
}
