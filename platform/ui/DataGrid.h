#pragma once
// A read-only grid over a db::QueryModel (cells feed statements, so nothing is
// ever edited here). Columns are addressed by field name; captions and hidden
// columns survive a reopen of the query. A header click sorts the rows shown
// (numbers as numbers, texts by their GBK bytes); the query's current row
// follows the grid's current row and the other way round.
// The grid does not own the model or its query.

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>

namespace db {
class Query;
class QueryModel;
}  // namespace db
class QLabel;
class QSortFilterProxyModel;

class TDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    void setDataSource(db::QueryModel* model);
    db::QueryModel* dataSource() const { return model_; }
    db::Query* query() const;

    void setCaption(const QString& field, const QString& caption);
    using QTableView::setColumnHidden;
    void setColumnHidden(const QString& field, bool hidden);
    // Shows only these fields, in this order; the others are hidden. Empty: all.
    void setVisibleFields(const QStringList& fields);
    void setSortable(bool on);

    // The source row shown at view row `row` and back (-1 when there is none).
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    int currentSourceRow() const;  // -1 without rows

    // A summary line (e.g. a sum) shown right under the grid; empty hides it.
    // The line is placed in the box layout that holds the grid; a grid outside
    // any box layout keeps the text (footerText) without showing it.
    void setFooterText(const QString& text);
    QString footerText() const { return footerText_; }

    // Writes every row in the shown order, the visible columns in display order
    // under their captions, as an Excel workbook (numbers as numbers). The file
    // is written beside the target and renamed into place, so a failure leaves
    // an existing file untouched. False: error says why.
    bool ExportToXlsx(const QString& file, QString& error) const;

signals:
    void currentRowChanged(int sourceRow);

private:
    void applyColumns();
    void syncQueryRow();
    void followQueryRow();

    db::QueryModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QHash<QString, bool> hidden_;
    QStringList visible_;
    QString footerText_;
    QPointer<QLabel> footer_;
    bool syncing_ = false;
};
