#pragma once
// A grid of texts addressed like the list windows address it: row 0 is the
// fixed title row (shown as the horizontal header), data rows are 1 to
// RowCount() - 1, column 0 is the row-number column. Cells are addressed
// (col, row) in that order. Read-only to typing; a hidden column has width -1.

#include <QStringList>
#include <QTableWidget>
#include <vector>

// The texts of a grid without the widget, so that the list logic (fill,
// delete, sort, find) runs and is tested on plain data. titles has one entry
// per column; every row has as many cells as there are titles.
struct GridTable {
    QStringList titles;
    std::vector<QStringList> rows;  // data rows 1.. of the grid, column 0 included

    int colCount() const { return int(titles.size()); }
    // Cells outside the table read empty.
    QString cell(int col, int row) const;
    // A blank row is one whose row-number cell is empty (the empty list's row).
    bool isBlank(int row) const { return cell(0, row).trimmed().isEmpty(); }
};

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    int RowCount() const;        // the title row included, so at least 1
    void SetRowCount(int rows);  // values below 1 count as 1
    int ColCount() const;
    void SetColCount(int cols);

    // Row 0 reads and writes the titles. Cells outside the grid read empty and
    // are not written.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    void ClearRow(int row);                     // every cell of one data row
    void SetTitles(const QStringList& titles);  // from column 0

    int ColWidth(int col) const;           // -1 when hidden
    void SetColWidth(int col, int width);  // -1 hides the column

    // The current data row (1 ...); a grid with data rows always has one (the
    // first until another is chosen); 0 when the grid has no data row.
    int Row() const;
    void SetRow(int row);
    int Col() const;

    GridTable Table() const;
    // Titles and every cell from the table; the column count and hidden
    // columns stay. A table without rows leaves one empty data row.
    void SetTable(const GridTable& table);

    // Whether the column holds numbers: every cell that is not empty reads
    // as a plain decimal (and one at least does). Such a column is shown
    // right-aligned.
    bool IsNumberColumn(int col) const;

signals:
    // Any mouse button pressed on a title cell (row 0) of column col.
    void titleMouseDown(Qt::MouseButton button, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mutable std::vector<signed char> numberColumns_;  // -1 unknown, 0 text, 1 numbers
};
