#pragma once
// The data grid's own row model; private to the grid.

#include <QAbstractProxyModel>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <map>
#include <vector>

#include "platform/ui/DataGrid.h"

inline bool isGridNumber(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

// A cell's sort key: empty cells first, numbers by value, texts by their GBK
// bytes (pinyin order for common words); a number against a text compares
// their texts.
struct SortKey {
    enum Kind : char { Null, Number, Text } kind = Null;
    double number = 0;
    QByteArray text;
};

inline int compareKeys(const SortKey& a, const SortKey& b) {
    if (a.kind == SortKey::Null || b.kind == SortKey::Null)
        return int(b.kind == SortKey::Null) - int(a.kind == SortKey::Null);
    if (a.kind == SortKey::Number && b.kind == SortKey::Number)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    return a.text < b.text ? -1 : (b.text < a.text ? 1 : 0);
}

// The grid's row map over the query's rows: filtered, sorted, grouped. Source
// columns are kept as they are, so a column's number is its field's number.
class TDataGridProxy : public QAbstractProxyModel {
public:
    enum Kind { Data, Heading, Footer };
    struct Entry {
        Kind kind;
        int src;    // Data: the source row
        int group;  // -1 without groups
    };
    struct Group {
        QString value;
        std::vector<int> rows;
        bool expanded = true;
    };
    struct Sum {
        int column;
        TDataGrid::SumFormat groupFormat, totalFormat;
    };

    using QAbstractProxyModel::QAbstractProxyModel;

    void setSourceModel(QAbstractItemModel* model) override;

    // ---- the model
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() ||
            column >= columnCount())
            return {};
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    bool hasChildren(const QModelIndex& parent = {}) const override {
        return !parent.isValid() && rowCount() > 0;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
    }
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    }
    QVariant data(const QModelIndex& proxy, int role) const override;
    // A column of -1: the list's own order.
    void sort(int column, Qt::SortOrder order) override;
    void setListOrder(int column, Qt::SortOrder order) {
        listColumn_ = column;
        listOrder_ = order;
    }

    // ---- rows
    const Entry* entry(int viewRow) const {
        return viewRow >= 0 && viewRow < int(rows_.size()) ? &rows_[viewRow] : nullptr;
    }
    int shownCount() const { return int(shown_.size()); }
    const std::vector<int>& shown() const { return shown_; }
    const std::vector<Group>& groups() const { return groups_; }
    int groupColumn() const { return groupColumn_; }
    int headingRow(int group) const;

    QString text(int row, int column) const {
        return sourceModel()->data(sourceModel()->index(row, column), Qt::DisplayRole).toString();
    }

    // ---- filters
    void setFilter(int column, const QStringList& values);
    void clearFilters();
    QStringList filter(int column) const;
    bool hasFilter(int column) const { return filters_.contains(column); }
    // The filtered columns in the order their filters were first set.
    const QList<int>& filterColumns() const { return filterOrder_; }
    // One pass over the rows that pass the other columns' filters; each
    // distinct text is converted for its sort key once (not once per row).
    QStringList distinctValues(int column) const;

    // ---- groups and sums
    void setGroupColumn(int column);
    void setExpanded(int group, bool expanded);
    void expandAll();
    void setSum(const Sum& sum);
    bool hasSums() const { return !sums_.empty(); }
    QString totalFooter(int column) const;
    QString groupFooter(int group, int column) const;

private:
    const std::vector<SortKey>& keys(int column) const;
    bool accepts(int row, int skipColumn) const;
    void build();
    void computeSums();
    void layoutRows();

    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    int listColumn_ = -1;  // the order the program gave the list; -1 the query's
    Qt::SortOrder listOrder_ = Qt::AscendingOrder;
    int groupColumn_ = -1;
    QHash<int, QSet<QString>> filters_;
    QList<int> filterOrder_;
    QSet<QString> collapsed_;
    std::vector<Sum> sums_;
    std::vector<long double> totals_;
    std::vector<std::vector<long double>> groupSums_;
    std::vector<int> shown_;
    std::vector<Group> groups_;
    std::vector<Entry> rows_;
    std::vector<int> viewOf_;
    mutable std::map<int, std::vector<SortKey>> keys_;
};
