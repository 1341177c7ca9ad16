#pragma once
// A read-only table model over a Query (the "data source" of a grid).
// It follows the query: a reopen resets the model, and the current row of the
// query follows the view through setCurrentRow().

#include <QAbstractTableModel>
#include <QHash>

namespace db {

class Query;

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query* query = nullptr, QObject* parent = nullptr);
    void setQuery(Query* query);
    Query* query() const { return query_; }

    // Header captions per field name; fields without a caption show their name.
    void setCaption(const QString& field, const QString& caption);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Query* query_ = nullptr;
    QHash<QString, QString> captions_;
};

}  // namespace db
