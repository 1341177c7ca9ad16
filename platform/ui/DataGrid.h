#pragma once
// A read-only grid over a db::QueryModel (cells feed statements, so nothing is
// ever edited here). Columns are addressed by field name; captions and hidden
// columns survive a reopen of the query. A header click sorts the rows shown
// (numbers as numbers, texts by their GBK bytes); the query's current row
// follows the grid's current row and the other way round.
//
// Sorting, the value filters and the groups work on the loaded rows only (no
// statement is run); they are kept in the grid's own row map, so a list of a
// few hundred thousand rows sorts and filters in one pass. After every new
// list the columns take the width of their contents, except the ones the user
// has resized by hand.
// Filters, the group field and the sums name fields of the open query's
// result: set them once the first list has its columns (a field the result
// does not hold is ignored); they then hold for every later list.
// The grid does not own the model or its query.

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

namespace db {
class Query;
class QueryModel;
}  // namespace db
class QLabel;
class TDataGridFooter;
class TDataGridProxy;
struct XlsxLimits;

class TDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    void setDataSource(db::QueryModel* model);
    db::QueryModel* dataSource() const { return model_; }
    db::Query* query() const;

    void setCaption(const QString& field, const QString& caption);
    QString caption(const QString& field) const;
    using QTableView::setColumnHidden;
    void setColumnHidden(const QString& field, bool hidden);
    // Shows only these fields, in this order; the others are hidden. Empty: all.
    void setVisibleFields(const QStringList& fields);
    // Header clicks sort: ascending, descending, then back to the list's own
    // order (the query's, or the one the program set with sortByColumn).
    void setSortable(bool on);

    // The source row shown at view row `row` and back (-1 when there is none,
    // e.g. a group's heading or footer, or a row of a collapsed group).
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    int currentSourceRow() const;  // -1 without rows or on a group's own row
    int shownRowCount() const;     // data rows that pass the filters
    // Makes the first row whose field holds this number current (in the
    // current column) and scrolls to it, as a window chooses a row again by
    // its key after a new list. False when no such row is shown.
    bool selectRowWhere(const QString& field, qlonglong value);

    // ---- Value filters: the header of these fields offers the distinct values
    // of the column; a chosen value keeps only the rows that show it.
    void setFilterFields(const QStringList& fields);
    bool isFilterField(const QString& field) const;
    // The distinct texts of the column over the rows that pass the other
    // columns' filters, in the column's sort order.
    QStringList filterValues(const QString& field) const;
    // Empty values: no filter on that column.
    void setColumnFilter(const QString& field, const QStringList& values);
    QStringList columnFilter(const QString& field) const;
    void clearFilters();
    // The value list of a field's filter as the header's button opens it
    // (a TDataGridFilterPopup named "FilterPopup"), inside the screen.
    void showFilterPopup(const QString& field);
    // Whether the header marks the field's column as filtered: it does
    // exactly while the column has a filter, with a mark of its own painting.
    bool hasFilterMark(const QString& field) const;
    // The line under the grid that names the active filters in the order
    // they were set, e.g. "筛选：操作员 = 小红，记帐类型 = 支出"; empty without
    // filters. It is shown (named objectName() + "Filters") only while a
    // filter is active, with the button "清除筛选" that clears them all, in the
    // box layout that holds the grid, under the sums.
    QString filterLineText() const;

    // ---- Groups: rows grouped by the texts of one (usually hidden) field,
    // groups in the text order of their values (GBK), each with a heading row
    // and, when sums are set, a footer row.
    void setGroupField(const QString& field);  // empty: no groups
    QString groupField() const;
    int groupCount() const;
    QString groupValue(int group) const;
    QList<int> groupRows(int group) const;  // source rows, in shown order
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void expandAllGroups();
    // The group of a heading or footer row at this view row, else -1.
    int groupAtViewRow(int viewRow) const;

    // ---- Sums under a column: per group (its footer row) and for all shown
    // rows (the footer bar under the grid). The formats turn a sum into text.
    using SumFormat = std::function<QString(double)>;
    void setFooterSum(const QString& field, SumFormat groupFormat, SumFormat totalFormat);
    QString totalFooter(const QString& field) const;
    QString groupFooter(int group, const QString& field) const;
    // The total as the sums bar shows it under the field's column at its
    // present width: whole, or cut short with "…" where the user has made the
    // column narrower (the bar's tooltip then holds the whole text). A column
    // the grid sizes itself is always wide enough for its total and for its
    // group footers.
    QString shownTotalFooter(const QString& field) const;

    // A summary line (e.g. a sum) shown right under the grid; empty hides it.
    // The line is placed in the box layout that holds the grid; a grid outside
    // any box layout keeps the text (footerText) without showing it.
    void setFooterText(const QString& text);
    QString footerText() const { return footerText_; }

    // Widths from the contents, for every shown column the user has not resized.
    void autoSizeColumns();

    // Writes the shown rows (sort and filters applied) in the shown order, the
    // visible columns in display order under their captions, as an .xlsx
    // workbook: numbers as numbers, texts as texts. Grouped, every group is
    // written, collapsed or not, under its heading and with its footer; the
    // sums of the whole come last (grouped, with "合计" in their first cell).
    // Columns are as wide as their contents, up to 60 characters. The file is written beside the
    // target and renamed into place, so a failure leaves an existing file untouched. Refused, with
    // nothing written: a list or a cell larger than a sheet holds. False: error says why, in the
    // user's words.
    bool ExportToXlsx(const QString& file, QString& error) const;
    bool ExportToXlsx(const QString& file, QString& error, const XlsxLimits& limits) const;

    // Measures each distinct value of the column once, and texts that differ
    // only in their digits once where the font draws the digits alike (see
    // CellMeasure); the width is the one the delegates give row by row.
    int sizeHintForColumn(int column) const override;
    QAbstractItemDelegate* itemDelegateForIndex(const QModelIndex& index) const override;

signals:
    // The source row now current, -1 when no data row is: also after every
    // filter, sort and fold, where a hidden current row gives way to the first
    // row shown.
    void currentRowChanged(int sourceRow);
    void groupToggled(int group, bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumns();
    void syncQueryRow();
    void followQueryRow();
    void placeCurrentRow(bool announce);
    int currentColumn() const;  // of the current index, else the first shown
    void fitSums();
    int sumsWidth(int column, const QList<int>& footerRows) const;
    void afterLayout();
    void placeFooterBar();
    void updateFilterLine();
    int fieldColumn(const QString& field) const;
    QList<int> shownColumns() const;  // logical, in display order
    QList<int> selfSizedColumns() const;

    db::QueryModel* model_ = nullptr;
    TDataGridProxy* proxy_ = nullptr;
    QHash<QString, bool> hidden_;
    QStringList visible_;
    QStringList filterFields_;
    QString footerText_;
    QPointer<QLabel> footer_;
    QPointer<TDataGridFooter> footerBar_;
    QPointer<QWidget> filterLine_;
    QPointer<QLabel> filterText_;
    QHash<int, int> userSized_;  // columns resized by hand, and their widths
    QHash<int, int> widths_;     // the widths before a reset of the rows
    bool headerPressed_ = false;
    bool autoSizing_ = false;
    bool autoSizePending_ = false;  // widths from the contents once the event loop turns
    bool syncing_ = false;
    bool listResetting_ = false;            // the query brings a new list (or closes)
    bool folding_ = false;                  // a group folds or opens: its heading becomes current
    class CellMeasure* measure_ = nullptr;  // set while a column's width is measured
    bool paintingCells_ = false;            // of a grouped list: headings' cells are left blank
    QAbstractItemDelegate* blankCells_ = nullptr;
    friend class TDataGridFooter;
    friend class CellMeasure;
};
