/*
 * Presents the buffered rows of a Query to Qt views as a read-only table and keeps no row data
 * itself: counts, cells and header names are read from the query on request. The query's
 * aboutToReset and resetDone signals open and close the model's own reset, so they have to come in
 * pairs. The model does not own the query.
 */
#include "platform/db/QueryModel.h"

#include "platform/db/NumberText.h"
#include "platform/db/Query.h"

namespace db {

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent) {
    setQuery(query);
}

void QueryModel::setQuery(Query* query) {
    beginResetModel();
    // Without this the old query's resets would still reach the model after it shows another one.
    if (query_) disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query_) {
        connect(query_, &Query::aboutToReset, this, [this] { beginResetModel(); });
        connect(query_, &Query::resetDone, this, [this] { endResetModel(); });
    }
    endResetModel();
}

void QueryModel::setCaption(const QString& field, const QString& caption) {
    // Keys are lower case here and in headerData(), so a caption set for "ID" also serves a column
    // named "id".
    captions_.insert(field.toLower(), caption);
    // With no columns the last section would be -1, so nothing is announced.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !query_) return 0;
    return query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !query_) return 0;
    return int(query_->fieldNames().size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    // Views ask for many roles per cell; only these two read the row.
    if (!query_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const QVariant v = query_->value(index.row(), index.column());
    if (role == Qt::DisplayRole) return Field(v).asString();
    return v;
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 on screen: section 0 shows 1.
    if (o == Qt::Vertical) return section + 1;
    if (!query_ || section < 0 || section >= query_->fieldNames().size()) return {};
    const QString name = query_->fieldNames()[section];
    return captions_.value(name.toLower(), name);
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;  // read-only: cells feed statements
}

}  // namespace db
