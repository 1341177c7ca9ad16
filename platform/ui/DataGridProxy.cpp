// The data grid's row map: filters, sort order, groups and sums.
#include "platform/ui/DataGridProxy.h"

#include <QFont>
#include <algorithm>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/sys/Gbk.h"

// Turns the source model's rows into the rows the view shows, in stages. build() filters source
// rows into shown_, sorts them and splits them into groups_; computeSums() then adds up the sum
// columns, and layoutRows() writes rows_, the view's list, with viewOf_ as its inverse. A change
// of filter, sort, grouping or sum reruns all of this inside a model reset, while folding a group
// reruns layoutRows() alone. Sort keys are kept per column in keys_, indexed by source row, until
// the source resets, changes its data or is replaced.
void TDataGridProxy::setSourceModel(QAbstractItemModel* model) {
    beginResetModel();
    // This comes before the base call: if the same model is set again, a later disconnect would
    // also cut whatever the base call connects.
    if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        // The source's reset is passed on in two halves, so views let go of their indexes before
        // the source rows change and read again once the map is rebuilt.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // Must precede build(), which sorts by these keys: keys of the old list would be wrong
            // for the new rows, or too few for them.
            keys_.clear();
            collapsed_.clear();  // a new list shows every group
            build();
            endResetModel();
        });
        connect(model, &QAbstractItemModel::headerDataChanged, this,
                &QAbstractItemModel::headerDataChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, [this] {
            keys_.clear();
            // The whole view is reported because sorting and grouping can scatter a source range
            // over it. The row map itself stays as it was until the next build().
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
    }
    keys_.clear();
    build();
    endResetModel();
}

QModelIndex TDataGridProxy::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || !sourceModel() || proxy.row() >= int(rows_.size())) return {};
    const Entry& e = rows_[proxy.row()];
    // Headings and footers stand for no source row, so they map to an invalid index.
    if (e.kind != Data) return {};
    return sourceModel()->index(e.src, proxy.column());
}

QModelIndex TDataGridProxy::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid() || source.row() >= int(viewOf_.size())) return {};
    // -1 marks a source row that is not in the view: filtered out, or inside a folded group.
    const int r = viewOf_[source.row()];
    return r < 0 ? QModelIndex() : index(r, source.column());
}

QVariant TDataGridProxy::headerData(int section, Qt::Orientation o, int role) const {
    // Rows are numbered by their place in the view, from 1, with headings and footers counted too.
    if (o == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return sourceModel() ? sourceModel()->headerData(section, o, role) : QVariant();
}

QVariant TDataGridProxy::data(const QModelIndex& proxy, int role) const {
    if (!proxy.isValid() || proxy.row() >= int(rows_.size())) return {};
    const Entry& e = rows_[proxy.row()];
    if (e.kind == Data) {
        const QModelIndex source = mapToSource(proxy);
        // Numbers stand right-aligned in every list, whatever the window's
        // delegates: counts, amounts, prices and ids alike.
        if (role == Qt::TextAlignmentRole) {
            // An alignment given by the source wins; otherwise the type of the edit value decides,
            // since the displayed value may already be text.
            const QVariant own = sourceModel()->data(source, role);
            if (own.isValid()) return own;
            const int type = sourceModel()->data(source, Qt::EditRole).typeId();
            if (type == QMetaType::LongLong || type == QMetaType::Double || type == QMetaType::Int)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        return sourceModel()->data(source, role);
    }
    if (e.kind == Heading) return {};  // painted across the row by the grid
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:  // the whole sum, also where the column elides it
            return groupFooter(e.group, proxy.column());
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

void TDataGridProxy::sort(int column, Qt::SortOrder order) {
    beginResetModel();
    // Column -1 falls back to the list's order; if listColumn_ is -1 as well, build() leaves the
    // rows in source order.
    sortColumn_ = column >= 0 ? column : listColumn_;
    order_ = column >= 0 ? order : listOrder_;
    build();
    endResetModel();
}

int TDataGridProxy::headingRow(int group) const {
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[r].kind == Heading && rows_[r].group == group) return r;
    return -1;
}

void TDataGridProxy::setFilter(int column, const QStringList& values) {
    beginResetModel();
    // An empty list removes the filter instead of hiding every row.
    if (values.isEmpty()) {
        filters_.remove(column);
        filterOrder_.removeAll(column);
    } else {
        filters_.insert(column, QSet<QString>(values.begin(), values.end()));
        // Replacing a filter's values keeps its place: filters set on columns 3, 1 and 3 again
        // stay in the order 3, 1.
        if (!filterOrder_.contains(column)) filterOrder_ << column;
    }
    build();
    endResetModel();
}

void TDataGridProxy::clearFilters() {
    beginResetModel();
    filters_.clear();
    filterOrder_.clear();
    build();
    endResetModel();
}

QStringList TDataGridProxy::filter(int column) const {
    const QSet<QString> s = filters_.value(column);
    QStringList l(s.begin(), s.end());
    // A hash set has no dependable order, so sorting gives callers the same list each time.
    l.sort();
    return l;
}

namespace {

// A distinct value and its sort key as the column's sort gives it. A text of
// ASCII only is its own GBK bytes, so it is not converted.
struct Distinct {
    QString text;
    SortKey::Kind kind = SortKey::Null;
    double number = 0;
    bool ascii = false;
    QByteArray gbk;  // when not ascii

    qsizetype size() const { return ascii ? text.size() : gbk.size(); }
    unsigned unit(qsizetype i) const {
        // The cast matters where char is signed: GBK bytes from 0x80 up would turn negative and
        // sort ahead of ASCII.
        return ascii ? text[i].unicode() : static_cast<unsigned char>(gbk[i]);
    }
};

bool isAscii(const QString& t) {
    for (QChar c : t)
        if (c.unicode() >= 0x80) return false;
    return true;
}

int compareText(const Distinct& a, const Distinct& b) {
    if (a.ascii && b.ascii) return a.text.compare(b.text);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a.unit(i) != b.unit(i)) return a.unit(i) < b.unit(i) ? -1 : 1;
    // When one text begins with the other, the shorter comes first: "ab" before "abc".
    return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}

// compareKeys' order on the distinct values, then their texts.
bool before(const Distinct& a, const Distinct& b) {
    // Two nulls, or two equal numbers with different texts such as "1.5" and "1.50", fall through
    // to the last line, so distinct texts never tie.
    if (a.kind == SortKey::Null || b.kind == SortKey::Null) {
        if (a.kind != b.kind) return a.kind == SortKey::Null;
    } else if (a.kind == SortKey::Number && b.kind == SortKey::Number) {
        if (a.number != b.number) return a.number < b.number;
    } else if (const int c = compareText(a, b); c != 0) {
        return c < 0;
    }
    return a.text < b.text;
}

}  // namespace

QStringList TDataGridProxy::distinctValues(int column) const {
    if (!sourceModel() || column < 0 || column >= columnCount()) return {};
    // The grid's model is a query's: its texts are its values' own.
    const auto* queryModel = qobject_cast<const db::QueryModel*>(sourceModel());
    const db::Query* q = queryModel ? queryModel->query() : nullptr;
    if (!q) return {};
    // Looked up directly and not through keys(), which would build a key for each row of the
    // source.
    const auto cached = keys_.find(column);
    std::vector<Distinct> values;
    QSet<QString> seen;
    const int n = sourceModel()->rowCount();
    for (int r = 0; r < n; ++r) {
        // The column's own filter is skipped so that its list still offers the values it hides
        // now. With filters on columns 2 and 5, the list for column 2 obeys the one on 5.
        if (!filters_.isEmpty() && !accepts(r, column)) continue;
        const QVariant v = q->value(r, column);
        QString t = db::Field(v).asString();
        const qsizetype had = seen.size();
        seen.insert(t);
        // An unchanged size means the text was already seen, which saves a separate lookup.
        if (seen.size() == had) continue;
        Distinct& d = values.emplace_back();
        d.text = std::move(t);
        if (cached != keys_.end()) {  // the column was sorted: its keys are there
            const SortKey& k = cached->second[size_t(r)];
            d.kind = k.kind;
            d.number = k.number;
            // ascii stays false here, so comparisons read the cached bytes even for plain ASCII
            // text.
            d.gbk = k.text;
            continue;
        }
        if (v.isNull() || !v.isValid()) continue;
        d.kind = isGridNumber(v) ? SortKey::Number : SortKey::Text;
        if (d.kind == SortKey::Number) d.number = v.toDouble();
    }
    if (cached == keys_.end()) {
        for (Distinct& d : values) {
            // Numbers get their bytes as well, because a number beside a text is compared as text.
            if (d.kind == SortKey::Null) continue;
            d.ascii = isAscii(d.text);
            if (!d.ascii) d.gbk = ToGbk(d.text);
        }
    }
    std::sort(values.begin(), values.end(), before);
    QStringList out;
    out.reserve(qsizetype(values.size()));
    for (Distinct& d : values) out << std::move(d.text);
    return out;
}

void TDataGridProxy::setGroupColumn(int column) {
    beginResetModel();
    groupColumn_ = column;
    // The folded values belong to the old column and mean nothing in the new one.
    collapsed_.clear();
    build();
    endResetModel();
}

void TDataGridProxy::setExpanded(int group, bool expanded) {
    // An unknown group or an unchanged state returns early, sparing the views a reset.
    if (group < 0 || group >= int(groups_.size()) || groups_[group].expanded == expanded) return;
    beginResetModel();
    // Folding is remembered by the group's value, since a group's index can change with each
    // build(). The flag in groups_ is updated too, because layoutRows() reads that one.
    if (expanded)
        collapsed_.remove(groups_[group].value);
    else
        collapsed_.insert(groups_[group].value);
    groups_[group].expanded = expanded;
    layoutRows();
    endResetModel();
}

void TDataGridProxy::expandAll() {
    // Both are checked: collapsed_ can still hold the value of a group that a filter has removed
    // from groups_.
    if (collapsed_.isEmpty() &&
        std::all_of(groups_.begin(), groups_.end(), [](const Group& g) { return g.expanded; }))
        return;  // a new list shows every group already
    beginResetModel();
    collapsed_.clear();
    for (Group& g : groups_) g.expanded = true;
    layoutRows();
    endResetModel();
}

void TDataGridProxy::setSum(const Sum& sum) {
    beginResetModel();
    // A column has one sum, so setting it again replaces the earlier one.
    sums_.erase(std::remove_if(sums_.begin(), sums_.end(),
                               [&](const Sum& s) { return s.column == sum.column; }),
                sums_.end());
    sums_.push_back(sum);
    build();
    endResetModel();
}

QString TDataGridProxy::totalFooter(int column) const {
    // sums_, totals_ and each row of groupSums_ run in parallel, so one index serves all three.
    for (size_t i = 0; i < sums_.size(); ++i)
        if (sums_[i].column == column && sums_[i].totalFormat)
            return sums_[i].totalFormat(double(totals_[i]));
    return {};
}

QString TDataGridProxy::groupFooter(int group, int column) const {
    if (group < 0 || group >= int(groups_.size())) return {};
    for (size_t i = 0; i < sums_.size(); ++i)
        if (sums_[i].column == column && sums_[i].groupFormat)
            return sums_[i].groupFormat(double(groupSums_[group][i]));
    return {};
}

const std::vector<SortKey>& TDataGridProxy::keys(int column) const {
    auto it = keys_.find(column);
    if (it != keys_.end()) return it->second;
    // A map's elements stay put when others are added, so the returned reference holds until keys_
    // is cleared.
    std::vector<SortKey>& k = keys_[column];
    const int n = sourceModel()->rowCount();
    // New keys start as Null, so the empty cells skipped below sort first.
    k.resize(n);
    for (int r = 0; r < n; ++r) {
        const QVariant v = sourceModel()->data(sourceModel()->index(r, column), Qt::EditRole);
        if (v.isNull() || !v.isValid()) continue;
        k[r].kind = isGridNumber(v) ? SortKey::Number : SortKey::Text;
        if (k[r].kind == SortKey::Number) k[r].number = v.toDouble();
        // Filled in for numbers too, since compareKeys falls back to the texts when a number meets
        // a text.
        k[r].text = ToGbk(db::Field(v).asString());
    }
    return k;
}

bool TDataGridProxy::accepts(int row, int skipColumn) const {
    // A row must pass the filter of each column. Filters hold displayed texts, so the displayed
    // text is what is looked up; a skipColumn of -1 skips none.
    for (auto it = filters_.begin(); it != filters_.end(); ++it) {
        if (it.key() == skipColumn) continue;
        if (!it.value().contains(text(row, it.key()))) return false;
    }
    return true;
}

void TDataGridProxy::build() {
    shown_.clear();
    groups_.clear();
    const int n = sourceModel() ? sourceModel()->rowCount() : 0;
    const int cols = columnCount();
    // A closed query has no columns; the settings wait for the next list.
    if (cols > 0) {
        if (sortColumn_ >= cols) sortColumn_ = -1;
        if (listColumn_ >= cols) listColumn_ = -1;
        if (groupColumn_ >= cols) groupColumn_ = -1;
        for (auto it = filters_.begin(); it != filters_.end();)
            it = it.key() >= cols ? filters_.erase(it) : std::next(it);
        filterOrder_.removeIf([cols](int c) { return c >= cols; });
    }
    // With no columns the members keep their values and these locals become -1: a sortColumn_ of 3
    // is not below 0 columns, so nothing is sorted.
    const int sortColumn = sortColumn_ < cols ? sortColumn_ : -1;
    const int groupColumn = groupColumn_ < cols ? groupColumn_ : -1;
    shown_.reserve(n);
    for (int r = 0; r < n; ++r)
        if (filters_.isEmpty() || accepts(r, -1)) shown_.push_back(r);
    if (sortColumn >= 0 && n > 0) {
        const std::vector<SortKey>& k = keys(sortColumn);
        // Equal keys keep their source order in both directions, because descending swaps the
        // comparison's arguments instead of reversing the result.
        if (order_ == Qt::AscendingOrder)
            std::stable_sort(shown_.begin(), shown_.end(),
                             [&](int a, int b) { return compareKeys(k[a], k[b]) < 0; });
        else
            std::stable_sort(shown_.begin(), shown_.end(),
                             [&](int a, int b) { return compareKeys(k[b], k[a]) < 0; });
    }
    if (groupColumn >= 0) {
        QHash<QString, int> byValue;
        // Walking shown_ in sorted order leaves each group's rows sorted. Shown rows 4, 0, 2 with
        // values B, A, B give B {4, 2} and A {0}, which the sort below puts as A, B.
        for (int r : shown_) {
            const QString v = text(r, groupColumn);
            auto it = byValue.find(v);
            if (it == byValue.end()) {
                it = byValue.insert(v, int(groups_.size()));
                groups_.push_back({v, {}, !collapsed_.contains(v)});
            }
            groups_[*it].rows.push_back(r);
        }
        // Groups run upwards by their GBK text whatever the rows' sort direction. This has to come
        // before computeSums(), which stores sums by group position, and it makes the indexes in
        // byValue stale.
        std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
            return CompareGbk(a.value, b.value) < 0;
        });
    }
    computeSums();
    layoutRows();
}

void TDataGridProxy::computeSums() {
    totals_.assign(sums_.size(), 0);
    groupSums_.assign(groups_.size(), std::vector<long double>(sums_.size(), 0));
    // A query model's edit value is the query's own; read it there.
    const auto* queryModel = qobject_cast<const db::QueryModel*>(sourceModel());
    const db::Query* q = queryModel ? queryModel->query() : nullptr;
    auto value = [this, q](int row, int column) {
        // A value that does not convert, such as a null, counts as 0.
        if (q) return q->value(row, column).toDouble();
        return sourceModel()->data(sourceModel()->index(row, column), Qt::EditRole).toDouble();
    };
    for (size_t i = 0; i < sums_.size(); ++i) {
        // The sum keeps its slot with a total of 0, so the indexes still match and it can apply
        // again to a wider list.
        if (sums_[i].column >= columnCount()) continue;
        // Totals run over shown_, so filtered rows are left out but rows in folded groups still
        // count.
        for (int r : shown_) totals_[i] += value(r, sums_[i].column);
        for (size_t g = 0; g < groups_.size(); ++g)
            for (int r : groups_[g].rows) groupSums_[g][i] += value(r, sums_[i].column);
    }
}

void TDataGridProxy::layoutRows() {
    rows_.clear();
    // Sized by source rows, not shown ones, because it is indexed by source row.
    viewOf_.assign(sourceModel() ? sourceModel()->rowCount() : 0, -1);
    auto add = [this](Kind k, int src, int g) {
        // The row's view position is the size of rows_ before it is appended.
        if (k == Data) viewOf_[src] = int(rows_.size());
        rows_.push_back({k, src, g});
    };
    if (groupColumn_ < 0) {
        rows_.reserve(shown_.size());
        for (int r : shown_) add(Data, r, -1);
        return;
    }
    // A folded group leaves just its heading. With sums set and groups of 3 and 2 rows, the first
    // folded, the view has 5 rows: heading, heading, two data rows, footer.
    for (int g = 0; g < int(groups_.size()); ++g) {
        add(Heading, -1, g);
        if (!groups_[g].expanded) continue;
        for (int r : groups_[g].rows) add(Data, r, g);
        if (!sums_.empty()) add(Footer, -1, g);
    }
}
