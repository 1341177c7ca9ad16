#include "platform/ui/DataGrid.h"
#include "platform/ui/XlsxCheck.h"

#include <xlsxwriter.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/sys/CNumbers.h"
#include "platform/sys/Gbk.h"

namespace {

bool isNumber(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

const QString kAll = QStringLiteral("(全部)");
const QString kBlank = QStringLiteral("(空白)");
constexpr int kFilterButton = 16;  // width of a header's filter button
constexpr int kMaxAutoWidth = 420;

// A cell's sort key: empty cells first, numbers by value, texts by their GBK
// bytes (pinyin order for common words); a number against a text compares
// their texts.
struct SortKey {
    enum Kind : char { Null, Number, Text } kind = Null;
    double number = 0;
    QByteArray text;
};

int compareKeys(const SortKey& a, const SortKey& b) {
    if (a.kind == SortKey::Null || b.kind == SortKey::Null)
        return int(b.kind == SortKey::Null) - int(a.kind == SortKey::Null);
    if (a.kind == SortKey::Number && b.kind == SortKey::Number)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    return a.text < b.text ? -1 : (b.text < a.text ? 1 : 0);
}

}  // namespace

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

    void setSourceModel(QAbstractItemModel* model) override {
        beginResetModel();
        if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
        QAbstractProxyModel::setSourceModel(model);
        if (model) {
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                    [this] { beginResetModel(); });
            connect(model, &QAbstractItemModel::modelReset, this, [this] {
                keys_.clear();
                collapsed_.clear();  // a new list shows every group
                build();
                endResetModel();
            });
            connect(model, &QAbstractItemModel::headerDataChanged, this,
                    &QAbstractItemModel::headerDataChanged);
            connect(model, &QAbstractItemModel::dataChanged, this, [this] {
                keys_.clear();
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            });
        }
        keys_.clear();
        build();
        endResetModel();
    }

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
    QModelIndex mapToSource(const QModelIndex& proxy) const override {
        if (!proxy.isValid() || !sourceModel() || proxy.row() >= int(rows_.size())) return {};
        const Entry& e = rows_[proxy.row()];
        if (e.kind != Data) return {};
        return sourceModel()->index(e.src, proxy.column());
    }
    QModelIndex mapFromSource(const QModelIndex& source) const override {
        if (!source.isValid() || source.row() >= int(viewOf_.size())) return {};
        const int r = viewOf_[source.row()];
        return r < 0 ? QModelIndex() : index(r, source.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
        return sourceModel() ? sourceModel()->headerData(section, o, role) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    }
    QVariant data(const QModelIndex& proxy, int role) const override {
        if (!proxy.isValid() || proxy.row() >= int(rows_.size())) return {};
        const Entry& e = rows_[proxy.row()];
        if (e.kind == Data) return sourceModel()->data(mapToSource(proxy), role);
        if (e.kind == Heading) return {};  // painted across the row by the grid
        switch (role) {
            case Qt::DisplayRole:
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
    void sort(int column, Qt::SortOrder order) override {
        beginResetModel();
        sortColumn_ = column;
        order_ = order;
        build();
        endResetModel();
    }

    // ---- rows
    const Entry* entry(int viewRow) const {
        return viewRow >= 0 && viewRow < int(rows_.size()) ? &rows_[viewRow] : nullptr;
    }
    int shownCount() const { return int(shown_.size()); }
    const std::vector<int>& shown() const { return shown_; }
    const std::vector<Group>& groups() const { return groups_; }
    int groupColumn() const { return groupColumn_; }
    int headingRow(int group) const {
        for (int r = 0; r < int(rows_.size()); ++r)
            if (rows_[r].kind == Heading && rows_[r].group == group) return r;
        return -1;
    }

    QString text(int row, int column) const {
        return sourceModel()->data(sourceModel()->index(row, column), Qt::DisplayRole).toString();
    }

    // ---- filters
    void setFilter(int column, const QStringList& values) {
        beginResetModel();
        if (values.isEmpty())
            filters_.remove(column);
        else
            filters_.insert(column, QSet<QString>(values.begin(), values.end()));
        build();
        endResetModel();
    }
    void clearFilters() {
        beginResetModel();
        filters_.clear();
        build();
        endResetModel();
    }
    QStringList filter(int column) const {
        const QSet<QString> s = filters_.value(column);
        QStringList l(s.begin(), s.end());
        l.sort();
        return l;
    }
    bool hasFilter(int column) const { return filters_.contains(column); }
    QStringList distinctValues(int column) const {
        if (!sourceModel() || column < 0 || column >= columnCount()) return {};
        QHash<QString, int> first;  // text -> a row that shows it
        const int n = sourceModel()->rowCount();
        for (int r = 0; r < n; ++r) {
            if (!accepts(r, column)) continue;
            first.insert(text(r, column), r);
        }
        std::vector<std::pair<QString, int>> values;
        values.reserve(first.size());
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            values.emplace_back(it.key(), it.value());
        const std::vector<SortKey>& k = keys(column);
        std::sort(values.begin(), values.end(), [&](const auto& a, const auto& b) {
            const int c = compareKeys(k[a.second], k[b.second]);
            return c != 0 ? c < 0 : a.first < b.first;
        });
        QStringList out;
        for (const auto& v : values) out << v.first;
        return out;
    }

    // ---- groups and sums
    void setGroupColumn(int column) {
        beginResetModel();
        groupColumn_ = column;
        collapsed_.clear();
        build();
        endResetModel();
    }
    void setExpanded(int group, bool expanded) {
        if (group < 0 || group >= int(groups_.size()) || groups_[group].expanded == expanded)
            return;
        beginResetModel();
        if (expanded)
            collapsed_.remove(groups_[group].value);
        else
            collapsed_.insert(groups_[group].value);
        groups_[group].expanded = expanded;
        layoutRows();
        endResetModel();
    }
    void expandAll() {
        if (collapsed_.isEmpty() &&
            std::all_of(groups_.begin(), groups_.end(), [](const Group& g) { return g.expanded; }))
            return;  // a new list shows every group already
        beginResetModel();
        collapsed_.clear();
        for (Group& g : groups_) g.expanded = true;
        layoutRows();
        endResetModel();
    }
    void setSum(const Sum& sum) {
        beginResetModel();
        sums_.erase(std::remove_if(sums_.begin(), sums_.end(),
                                   [&](const Sum& s) { return s.column == sum.column; }),
                    sums_.end());
        sums_.push_back(sum);
        build();
        endResetModel();
    }
    bool hasSums() const { return !sums_.empty(); }
    QString totalFooter(int column) const {
        for (size_t i = 0; i < sums_.size(); ++i)
            if (sums_[i].column == column && sums_[i].totalFormat)
                return sums_[i].totalFormat(double(totals_[i]));
        return {};
    }
    QString groupFooter(int group, int column) const {
        if (group < 0 || group >= int(groups_.size())) return {};
        for (size_t i = 0; i < sums_.size(); ++i)
            if (sums_[i].column == column && sums_[i].groupFormat)
                return sums_[i].groupFormat(double(groupSums_[group][i]));
        return {};
    }

private:
    const std::vector<SortKey>& keys(int column) const {
        auto it = keys_.find(column);
        if (it != keys_.end()) return it->second;
        std::vector<SortKey>& k = keys_[column];
        const int n = sourceModel()->rowCount();
        k.resize(n);
        for (int r = 0; r < n; ++r) {
            const QVariant v = sourceModel()->data(sourceModel()->index(r, column), Qt::EditRole);
            if (v.isNull() || !v.isValid()) continue;
            k[r].kind = isNumber(v) ? SortKey::Number : SortKey::Text;
            if (k[r].kind == SortKey::Number) k[r].number = v.toDouble();
            k[r].text = ToGbk(db::Field(v).asString());
        }
        return k;
    }

    bool accepts(int row, int skipColumn) const {
        for (auto it = filters_.begin(); it != filters_.end(); ++it) {
            if (it.key() == skipColumn) continue;
            if (!it.value().contains(text(row, it.key()))) return false;
        }
        return true;
    }

    void build() {
        shown_.clear();
        groups_.clear();
        const int n = sourceModel() ? sourceModel()->rowCount() : 0;
        const int cols = columnCount();
        // A closed query has no columns; the settings wait for the next list.
        if (cols > 0) {
            if (sortColumn_ >= cols) sortColumn_ = -1;
            if (groupColumn_ >= cols) groupColumn_ = -1;
            for (auto it = filters_.begin(); it != filters_.end();)
                it = it.key() >= cols ? filters_.erase(it) : std::next(it);
        }
        const int sortColumn = sortColumn_ < cols ? sortColumn_ : -1;
        const int groupColumn = groupColumn_ < cols ? groupColumn_ : -1;
        shown_.reserve(n);
        for (int r = 0; r < n; ++r)
            if (filters_.isEmpty() || accepts(r, -1)) shown_.push_back(r);
        if (sortColumn >= 0 && n > 0) {
            const std::vector<SortKey>& k = keys(sortColumn);
            if (order_ == Qt::AscendingOrder)
                std::stable_sort(shown_.begin(), shown_.end(),
                                 [&](int a, int b) { return compareKeys(k[a], k[b]) < 0; });
            else
                std::stable_sort(shown_.begin(), shown_.end(),
                                 [&](int a, int b) { return compareKeys(k[b], k[a]) < 0; });
        }
        if (groupColumn >= 0) {
            QHash<QString, int> byValue;
            for (int r : shown_) {
                const QString v = text(r, groupColumn);
                auto it = byValue.find(v);
                if (it == byValue.end()) {
                    it = byValue.insert(v, int(groups_.size()));
                    groups_.push_back({v, {}, !collapsed_.contains(v)});
                }
                groups_[*it].rows.push_back(r);
            }
            std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
                return CompareGbk(a.value, b.value) < 0;
            });
        }
        computeSums();
        layoutRows();
    }

    void computeSums() {
        totals_.assign(sums_.size(), 0);
        groupSums_.assign(groups_.size(), std::vector<long double>(sums_.size(), 0));
        // A query model's edit value is the query's own; read it there.
        const auto* queryModel = qobject_cast<const db::QueryModel*>(sourceModel());
        const db::Query* q = queryModel ? queryModel->query() : nullptr;
        auto value = [this, q](int row, int column) {
            if (q) return q->value(row, column).toDouble();
            return sourceModel()->data(sourceModel()->index(row, column), Qt::EditRole).toDouble();
        };
        for (size_t i = 0; i < sums_.size(); ++i) {
            if (sums_[i].column >= columnCount()) continue;
            for (int r : shown_) totals_[i] += value(r, sums_[i].column);
            for (size_t g = 0; g < groups_.size(); ++g)
                for (int r : groups_[g].rows) groupSums_[g][i] += value(r, sums_[i].column);
        }
    }

    void layoutRows() {
        rows_.clear();
        viewOf_.assign(sourceModel() ? sourceModel()->rowCount() : 0, -1);
        auto add = [this](Kind k, int src, int g) {
            if (k == Data) viewOf_[src] = int(rows_.size());
            rows_.push_back({k, src, g});
        };
        if (groupColumn_ < 0) {
            rows_.reserve(shown_.size());
            for (int r : shown_) add(Data, r, -1);
            return;
        }
        for (int g = 0; g < int(groups_.size()); ++g) {
            add(Heading, -1, g);
            if (!groups_[g].expanded) continue;
            for (int r : groups_[g].rows) add(Data, r, g);
            if (!sums_.empty()) add(Footer, -1, g);
        }
    }

    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    int groupColumn_ = -1;
    QHash<int, QSet<QString>> filters_;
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

namespace {

// The header with a drop-down button on the columns that offer a value filter.
class GridHeader : public QHeaderView {
public:
    GridHeader(TDataGrid* grid, TDataGridProxy* proxy)
        : QHeaderView(Qt::Horizontal, grid), grid_(grid), proxy_(proxy) {}

    QRect buttonRect(int logical) const {
        const int x = sectionViewportPosition(logical) + sectionSize(logical);
        return QRect(x - kFilterButton - 3, 0, kFilterButton, height());
    }

protected:
    bool filterable(int logical) const {
        const db::QueryModel* m = grid_->dataSource();
        if (!m || !m->query() || logical < 0 || logical >= m->query()->fieldNames().size())
            return false;
        return grid_->isFilterField(m->query()->fieldNames()[logical]);
    }

    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        if (!filterable(logical) || rect.width() < 2 * kFilterButton) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        painter->save();
        QHeaderView::paintSection(painter, rect.adjusted(0, 0, -kFilterButton - 3, 0), logical);
        painter->restore();
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect =
            QRect(rect.right() - kFilterButton - 2, rect.top(), kFilterButton + 3, rect.height());
        opt.section = logical;
        opt.position = QStyleOptionHeader::End;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = opt.rect.adjusted(3, rect.height() / 2 - 5, -3, -(rect.height() / 2 - 5));
        if (proxy_->hasFilter(logical))
            arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    }

    QSize sectionSizeFromContents(int logical) const override {
        QSize s = QHeaderView::sectionSizeFromContents(logical);
        if (filterable(logical)) s.rwidth() += kFilterButton + 4;
        return s;
    }

    void mousePressEvent(QMouseEvent* e) override {
        // The popup takes the release of the press that opened it.
        swallow_ = false;
        const QPoint p = e->position().toPoint();
        const int logical = logicalIndexAt(p);
        if (e->button() == Qt::LeftButton && logical >= 0 && filterable(logical) &&
            buttonRect(logical).contains(p)) {
            swallow_ = true;
            const db::QueryModel* m = grid_->dataSource();
            grid_->showFilterPopup(m->query()->fieldNames()[logical]);
            e->accept();
            return;
        }
        QHeaderView::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (swallow_) {
            swallow_ = false;
            e->accept();
            return;
        }
        QHeaderView::mouseReleaseEvent(e);
    }

private:
    TDataGrid* grid_;
    TDataGridProxy* proxy_;
    bool swallow_ = false;
};

// The box layout (searched through nested layouts) that holds w, and its index.
QBoxLayout* boxHolding(QLayout* layout, QWidget* w, int& index) {
    if (!layout) return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        index = box->indexOf(w);
        if (index >= 0) return box;
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* b = boxHolding(layout->itemAt(i)->layout(), w, index)) return b;
    }
    return nullptr;
}

}  // namespace

namespace {

// Paints nothing: a group's heading is painted over its cells.
class BlankCells : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {}; }
};

}  // namespace

// The sums of the whole list, each under its column.
class TDataGridFooter : public QWidget {
public:
    explicit TDataGridFooter(TDataGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
        setObjectName(grid->objectName() + QStringLiteral("Sums"));
        setAutoFillBackground(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {100, fontMetrics().height() + 10}; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!grid_) return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        const int dx =
            grid_->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
        const QHeaderView* h = grid_->horizontalHeader();
        for (int c : grid_->shownColumns()) {
            const QString t = grid_->proxy_->totalFooter(c);
            if (t.isEmpty()) continue;
            const QRect r(dx + h->sectionViewportPosition(c) + 2, 0, h->sectionSize(c) - 6,
                          height());
            p.setClipRect(QRect(dx, 0, grid_->viewport()->width(), height()));
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, t);
        }
    }

private:
    QPointer<TDataGrid> grid_;  // a sibling: may go first when the window closes
};

TDataGrid::TDataGrid(QWidget* parent)
    : QTableView(parent), proxy_(new TDataGridProxy(this)), blankCells_(new BlankCells(this)) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A read-only list: Tab goes on to the next control, not to the next cell.
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setHorizontalHeader(new GridHeader(this, proxy_));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setResizeContentsPrecision(1000);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 6);
    // Rows all have one height: the view need not measure 200,000 of them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QTableView::setModel(proxy_);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { syncQueryRow(); });
    // A reset of the rows (a sort, a filter, a new list) gives the header
    // default widths; the columns keep theirs.
    connect(proxy_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        QHeaderView* h = horizontalHeader();
        if (h->count() == 0) return;
        widths_.clear();
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c)) widths_.insert(c, h->sectionSize(c));
    });
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        autoSizing_ = true;
        for (auto it = widths_.cbegin(); it != widths_.cend(); ++it)
            if (it.key() < horizontalHeader()->count()) setColumnWidth(it.key(), it.value());
        for (auto it = userSized_.cbegin(); it != userSized_.cend(); ++it)
            if (it.key() < horizontalHeader()->count()) setColumnWidth(it.key(), it.value());
        autoSizing_ = false;
        followQueryRow();
        afterLayout();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (!autoSizing_ && headerPressed_) userSized_.insert(logical, size);
                if (footerBar_) footerBar_->update();
            });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (footerBar_) footerBar_->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (footerBar_) footerBar_->update();
    });
}

TDataGrid::~TDataGrid() = default;

void TDataGrid::setDataSource(db::QueryModel* model) {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    if (model_ && model_->query()) disconnect(model_->query(), nullptr, this, nullptr);
    model_ = model;
    proxy_->setSourceModel(model);
    if (model_) {
        // A new list: widths from the contents once the window has set its
        // delegates (they decide the texts).
        // A reopen resets the model twice (closed, then the new rows): one
        // measurement serves both.
        connect(model_, &QAbstractItemModel::modelReset, this, [this] {
            if (autoSizePending_) return;
            autoSizePending_ = true;
            QTimer::singleShot(0, this, [this] {
                autoSizePending_ = false;
                autoSizeColumns();
            });
        });
    }
    if (model_ && model_->query())
        connect(model_->query(), &db::Query::currentChanged, this, [this] { followQueryRow(); });
    applyColumns();
    followQueryRow();
}

db::Query* TDataGrid::query() const { return model_ ? model_->query() : nullptr; }

void TDataGrid::setCaption(const QString& field, const QString& caption) {
    if (model_) model_->setCaption(field, caption);
}

QString TDataGrid::caption(const QString& field) const {
    const int c = fieldColumn(field);
    if (c >= 0) return proxy_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return field;
}

int TDataGrid::fieldColumn(const QString& field) const {
    const db::Query* q = query();
    return q ? q->fieldIndex(field) : -1;
}

void TDataGrid::setColumnHidden(const QString& field, bool hidden) {
    hidden_.insert(field.toLower(), hidden);
    applyColumns();
}

void TDataGrid::setVisibleFields(const QStringList& fields) {
    visible_ = fields;
    applyColumns();
}

void TDataGrid::setSortable(bool on) {
    if (on && !isSortingEnabled()) {
        // Keep the query's own order until the user clicks a title.
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    setSortingEnabled(on);
    if (!on) proxy_->sort(-1, Qt::AscendingOrder);
}

void TDataGrid::applyColumns() {
    const db::Query* q = query();
    if (!q) return;
    const QStringList& names = q->fieldNames();
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < names.size(); ++c) {
        const QString key = names[c].toLower();
        bool hide = hidden_.value(key, false);
        if (!visible_.isEmpty()) {
            bool listed = false;
            for (const QString& f : visible_) listed = listed || f.toLower() == key;
            hide = hide || !listed;
        }
        QTableView::setColumnHidden(c, hide);
    }
    // Every new list comes in the query's order: the view lays itself out
    // once for the whole order instead of once per moved column.
    bool moved = false;
    {
        const QSignalBlocker quiet(h);
        for (int i = 0; i < visible_.size(); ++i) {
            const int logical = q->fieldIndex(visible_[i]);
            if (logical < 0) continue;
            const int from = h->visualIndex(logical);
            if (from != i && i < names.size()) {
                h->moveSection(from, i);
                moved = true;
            }
        }
    }
    if (moved) {
        updateGeometries();
        viewport()->update();
        if (footerBar_) footerBar_->update();
    }
}

QList<int> TDataGrid::shownColumns() const {
    QList<int> cols;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!isColumnHidden(logical)) cols << logical;
    }
    return cols;
}

void TDataGrid::setFooterText(const QString& text) {
    footerText_ = text;
    if (!footer_ && parentWidget()) {
        int index = -1;
        if (QBoxLayout* box = boxHolding(parentWidget()->layout(), this, index)) {
            footer_ = new QLabel(parentWidget());
            footer_->setObjectName(objectName() + QStringLiteral("Footer"));
            footer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            footer_->setMargin(3);
            footer_->setFrameShape(QFrame::StyledPanel);
            box->insertWidget(index + 1, footer_);
        }
    }
    if (footer_) {
        footer_->setText(text);
        footer_->setVisible(!text.isEmpty());
    }
}

int TDataGrid::sourceRow(int viewRow) const {
    const TDataGridProxy::Entry* e = proxy_->entry(viewRow);
    return e && e->kind == TDataGridProxy::Data ? e->src : -1;
}

int TDataGrid::viewRow(int sourceRow) const {
    if (!model_ || sourceRow < 0 || sourceRow >= model_->rowCount()) return -1;
    return proxy_->mapFromSource(model_->index(sourceRow, 0)).row();
}

int TDataGrid::currentSourceRow() const {
    return sourceRow(currentIndex().isValid() ? currentIndex().row() : -1);
}

int TDataGrid::shownRowCount() const { return proxy_->shownCount(); }

// ---- filters

void TDataGrid::setFilterFields(const QStringList& fields) {
    filterFields_.clear();
    for (const QString& f : fields) filterFields_ << f.toLower();
    horizontalHeader()->viewport()->update();
}

bool TDataGrid::isFilterField(const QString& field) const {
    return filterFields_.contains(field.toLower());
}

QStringList TDataGrid::filterValues(const QString& field) const {
    return proxy_->distinctValues(fieldColumn(field));
}

void TDataGrid::setColumnFilter(const QString& field, const QStringList& values) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    proxy_->setFilter(c, values);
    horizontalHeader()->viewport()->update();
}

QStringList TDataGrid::columnFilter(const QString& field) const {
    const int c = fieldColumn(field);
    return c < 0 ? QStringList() : proxy_->filter(c);
}

void TDataGrid::clearFilters() {
    proxy_->clearFilters();
    horizontalHeader()->viewport()->update();
}

void TDataGrid::showFilterPopup(const QString& field) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("FilterPopup"));
    popup->setFrameShape(QFrame::StyledPanel);
    auto* list = new QListWidget(popup);
    list->setObjectName(QStringLiteral("FilterValues"));
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(list);
    const QStringList chosen = columnFilter(field);
    auto* all = new QListWidgetItem(kAll, list);
    all->setData(Qt::UserRole, QVariant());
    if (chosen.isEmpty()) list->setCurrentItem(all);
    for (const QString& v : filterValues(field)) {
        auto* it = new QListWidgetItem(v.isEmpty() ? kBlank : v, list);
        it->setData(Qt::UserRole, v);
        if (chosen.size() == 1 && chosen.first() == v) list->setCurrentItem(it);
    }
    connect(list, &QListWidget::itemClicked, popup, [this, popup, field](QListWidgetItem* it) {
        const QVariant v = it->data(Qt::UserRole);
        setColumnFilter(field, v.isValid() ? QStringList{v.toString()} : QStringList());
        popup->close();
    });
    connect(list, &QListWidget::itemActivated, list, &QListWidget::itemClicked);
    auto* header = static_cast<GridHeader*>(horizontalHeader());
    const int x = header->sectionViewportPosition(c);
    const QPoint at = header->viewport()->mapToGlobal(QPoint(x, header->height()));
    int w = std::max(header->sectionSize(c), 160);
    for (int i = 0; i < list->count() && i < 200; ++i)
        w = std::max(w, list->fontMetrics().horizontalAdvance(list->item(i)->text()) + 40);
    const int rowH = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 20;
    popup->resize(std::min(w, 400), std::min(list->count(), 16) * rowH + 8);
    popup->move(at);
    popup->show();
    list->setFocus();
}

// ---- groups

void TDataGrid::setGroupField(const QString& field) {
    proxy_->setGroupColumn(field.isEmpty() ? -1 : fieldColumn(field));
}

QString TDataGrid::groupField() const {
    const db::Query* q = query();
    const int c = proxy_->groupColumn();
    return q && c >= 0 && c < q->fieldNames().size() ? q->fieldNames()[c] : QString();
}

int TDataGrid::groupCount() const { return int(proxy_->groups().size()); }

QString TDataGrid::groupValue(int group) const {
    return group >= 0 && group < groupCount() ? proxy_->groups()[group].value : QString();
}

QList<int> TDataGrid::groupRows(int group) const {
    QList<int> out;
    if (group < 0 || group >= groupCount()) return out;
    for (int r : proxy_->groups()[group].rows) out << r;
    return out;
}

bool TDataGrid::isGroupExpanded(int group) const {
    return group >= 0 && group < groupCount() && proxy_->groups()[group].expanded;
}

void TDataGrid::setGroupExpanded(int group, bool expanded) {
    if (group < 0 || group >= groupCount() || isGroupExpanded(group) == expanded) return;
    proxy_->setExpanded(group, expanded);
    // The heading that was clicked stays the current row.
    const int row = proxy_->headingRow(group);
    if (row >= 0) {
        syncing_ = true;
        setCurrentIndex(proxy_->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
        syncing_ = false;
        emit currentRowChanged(-1);
    }
    emit groupToggled(group, expanded);
}

void TDataGrid::expandAllGroups() { proxy_->expandAll(); }

int TDataGrid::groupAtViewRow(int row) const {
    const TDataGridProxy::Entry* e = proxy_->entry(row);
    return e && e->kind != TDataGridProxy::Data ? e->group : -1;
}

// ---- sums

void TDataGrid::setFooterSum(const QString& field, SumFormat groupFormat, SumFormat totalFormat) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    proxy_->setSum({c, std::move(groupFormat), std::move(totalFormat)});
}

QString TDataGrid::totalFooter(const QString& field) const {
    return proxy_->totalFooter(fieldColumn(field));
}

QString TDataGrid::groupFooter(int group, const QString& field) const {
    return proxy_->groupFooter(group, fieldColumn(field));
}

void TDataGrid::afterLayout() {
    placeFooterBar();
    if (footerBar_) footerBar_->update();
    viewport()->update();
}

void TDataGrid::placeFooterBar() {
    if (footerBar_ || !proxy_->hasSums() || !parentWidget()) return;
    int index = -1;
    if (QBoxLayout* box = boxHolding(parentWidget()->layout(), this, index)) {
        footerBar_ = new TDataGridFooter(this, parentWidget());
        box->insertWidget(index + 1, footerBar_);
    }
}

// ---- widths

namespace {

// How a font spaces the ASCII digits. A line of text is as wide as its glyph
// advances with the kerning of neighbouring pairs, plus the overhang of its
// last glyph; so when every digit has one advance and one overhang, and
// spaces alike beside any digit and beside each of its neighbours in a text,
// two texts that differ only in their digits have one width: a column of
// amounts, dates or ids then needs one measurement per digit pattern instead
// of one per value. Each neighbour is checked against all ten digits, once
// per font. (Slanted fonts often fail this: their digits overhang unalike.)
class DigitSpacing {
public:
    static DigitSpacing& of(const QFont& font) {
        static QHash<QFont, DigitSpacing*> fonts;  // a handful per program run
        DigitSpacing*& s = fonts[font];
        if (!s) s = new DigitSpacing(font);
        return *s;
    }

    // The text with every digit as '0', or a null string when it has no digit
    // or a digit whose spacing would depend on which digit it is.
    QString pattern(const QString& text) {
        const qsizetype n = text.size();
        const QChar* s = text.constData();
        QString out;
        for (qsizetype i = 0; i < n; ++i) {
            if (!isDigit(s[i])) continue;
            if (!uniform_) return {};
            if ((i > 0 && !alike(s[i - 1])) || (i + 1 < n && !alike(s[i + 1]))) return {};
            if (out.isNull()) out = text;
            out[i] = QLatin1Char('0');
        }
        return out;
    }

private:
    explicit DigitSpacing(const QFont& font) : fm_(font) {
        // The first glyph's overhang too, to be safe.
        auto overhang = [this](char16_t c) {
            return std::pair(std::min<qreal>(fm_.leftBearing(QChar(c)), 0),
                             std::min<qreal>(fm_.rightBearing(QChar(c)), 0));
        };
        const qreal one = width(u'0'), pair = width(u'0', u'0');
        const auto over = overhang(u'0');
        for (char16_t a = u'0'; a <= u'9' && uniform_; ++a) {
            uniform_ = width(a) == one && overhang(a) == over;
            for (char16_t b = u'0'; b <= u'9' && uniform_; ++b) uniform_ = width(a, b) == pair;
        }
    }
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
    qreal width(char16_t a) const { return fm_.horizontalAdvance(QString(QChar(a))); }
    qreal width(char16_t a, char16_t b) const {
        const QChar t[2] = {QChar(a), QChar(b)};
        return fm_.horizontalAdvance(QString(t, 2));
    }
    bool alike(QChar c) {
        if (isDigit(c)) return true;  // the digit pairs were checked
        if (c.isSurrogate() || c.isMark()) return false;
        auto it = neighbours_.constFind(c.unicode());
        if (it != neighbours_.constEnd()) return it.value();
        const char16_t x = c.unicode();
        const qreal before = width(x, u'0'), after = width(u'0', x);
        bool same = true;
        for (char16_t d = u'1'; d <= u'9' && same; ++d)
            same = width(x, d) == before && width(d, x) == after;
        neighbours_.insert(x, same);
        return same;
    }

    QFontMetricsF fm_;
    bool uniform_ = true;
    QHash<char16_t, bool> neighbours_;
};

// The styled delegates' own option set-up, which they keep protected.
struct StyledDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

}  // namespace

// Stands in for the column's delegates while Qt measures the rows of one
// column, and asks the real delegate once per distinct cell value. A cell's
// texts and size depend on its stored value only (the model shows the value's
// text; the delegates format that text), so the widths are the ones the
// delegates give row by row, without laying out the same text again.
// Values of a styled delegate that show the same text up to its digits (see
// DigitSpacing) share one measurement, as long as the delegate's widths are
// the style's own for its texts (checked on every pattern measured).
class CellMeasure : public QAbstractItemDelegate {
public:
    explicit CellMeasure(const TDataGrid* grid) : grid_(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        real(i)->paint(p, o, i);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QAbstractItemDelegate* d = real(index);
        const TDataGridProxy::Entry* e = grid_->proxy_->entry(index.row());
        const db::Query* q = grid_->query();
        if (!e || !q) return d->sizeHint(option, index);
        // A group's heading shows nothing in its cells, its footer only its
        // sums' texts (in bold).
        if (e->kind != TDataGridProxy::Data) {
            Key key{d, e->kind == TDataGridProxy::Heading ? -2 : -3, 0, {}};
            if (e->kind == TDataGridProxy::Footer)
                key.text = grid_->proxy_->groupFooter(e->group, index.column());
            auto it = sizes_.constFind(key);
            if (it != sizes_.constEnd()) return it.value();
            const QSize s = d->sizeHint(option, index);
            sizes_.insert(key, s);
            return s;
        }
        const QVariant v = q->value(e->src, index.column());
        Key key{d, v.typeId(), 0, {}};
        if (!v.isValid() || v.isNull()) {
            key.type = -1;
        } else if (key.type == QMetaType::Double) {
            const double x = v.toDouble();
            std::memcpy(&key.bits, &x, sizeof x);
        } else if (key.type == QMetaType::LongLong || key.type == QMetaType::Int) {
            key.bits = v.toLongLong();
        } else if (key.type == QMetaType::QString) {
            key.text = v.toString();
        } else {
            return d->sizeHint(option, index);
        }
        auto it = sizes_.constFind(key);
        if (it != sizes_.constEnd()) return it.value();
        const QSize s = measure(d, option, index);
        sizes_.insert(key, s);
        return s;
    }

private:
    struct Key {
        const void* delegate;
        int type;
        qint64 bits;
        QString text;
        bool operator==(const Key& o) const {
            return delegate == o.delegate && type == o.type && bits == o.bits && text == o.text;
        }
    };
    friend size_t qHash(const Key& k, size_t seed) {
        return qHashMulti(seed, k.delegate, k.type, k.bits, k.text);
    }
    struct PatternKey {
        const void* delegate;
        int features;
        QString pattern;
        bool operator==(const PatternKey& o) const {
            return delegate == o.delegate && features == o.features && pattern == o.pattern;
        }
    };
    friend size_t qHash(const PatternKey& k, size_t seed) {
        return qHashMulti(seed, k.delegate, k.features, k.pattern);
    }
    struct Pattern {
        QFont font;
        QSize size;
    };

    QAbstractItemDelegate* real(const QModelIndex& i) const {
        return grid_->QTableView::itemDelegateForIndex(i);
    }

    // A value not seen before in this column.
    QSize measure(QAbstractItemDelegate* d, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const {
        auto* styled = qobject_cast<QStyledItemDelegate*>(d);
        if (!styled || ownWidths_.contains(d) || index.data(Qt::SizeHintRole).isValid())
            return d->sizeHint(option, index);
        QStyleOptionViewItem opt = option;
        (styled->*(&StyledDelegate::initStyleOption))(&opt, index);
        if (opt.features &
            (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
            return d->sizeHint(option, index);
        if (!spacing_ || opt.font != spacingFont_) {
            spacing_ = &DigitSpacing::of(opt.font);
            spacingFont_ = opt.font;
        }
        PatternKey key{d, int(opt.features), spacing_->pattern(opt.text)};
        if (key.pattern.isNull()) return d->sizeHint(option, index);
        auto it = patterns_.constFind(key);
        if (it != patterns_.constEnd() && it->font == opt.font) return it->size;
        const QSize s = d->sizeHint(option, index);
        const QWidget* w = opt.widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        if (style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w).width() != s.width())
            ownWidths_.insert(d);  // its widths are not the text's: every value counts
        else if (it == patterns_.constEnd())
            patterns_.insert(key, {opt.font, s});
        return s;
    }

    const TDataGrid* grid_;
    mutable QHash<Key, QSize> sizes_;
    mutable QHash<PatternKey, Pattern> patterns_;
    mutable QSet<const void*> ownWidths_;
    mutable DigitSpacing* spacing_ = nullptr;
    mutable QFont spacingFont_;
};

int TDataGrid::sizeHintForColumn(int column) const {
    CellMeasure measure(this);
    auto* self = const_cast<TDataGrid*>(this);
    self->measure_ = &measure;
    const int w = QTableView::sizeHintForColumn(column);
    self->measure_ = nullptr;
    return w;
}

QAbstractItemDelegate* TDataGrid::itemDelegateForIndex(const QModelIndex& index) const {
    if (measure_) return measure_;
    if (paintingCells_) {
        const TDataGridProxy::Entry* e = proxy_->entry(index.row());
        if (e && e->kind == TDataGridProxy::Heading) return blankCells_;
    }
    return QTableView::itemDelegateForIndex(index);
}

void TDataGrid::autoSizeColumns() {
    if (!model_) return;
    autoSizing_ = true;
    QHeaderView* h = horizontalHeader();
    const QList<int> cols = shownColumns();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int c : cols) {
        if (userSized_.contains(c)) continue;
        if (h->stretchLastSection() && c == cols.last()) continue;
        int w = std::max(sizeHintForColumn(c), h->sectionSizeHint(c));
        const QString total = proxy_->totalFooter(c);
        if (!total.isEmpty()) w = std::max(w, fm.horizontalAdvance(total) + 14);
        setColumnWidth(c, std::min(w, kMaxAutoWidth));
    }
    autoSizing_ = false;
    if (footerBar_) footerBar_->update();
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            headerPressed_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { headerPressed_ = false; });
    }
    return QTableView::eventFilter(watched, event);
}

// ---- the group headings, painted across the row

void TDataGrid::paintEvent(QPaintEvent* event) {
    paintingCells_ = proxy_->groupColumn() >= 0;
    QTableView::paintEvent(event);
    paintingCells_ = false;
    if (proxy_->groupColumn() < 0 || proxy_->rowCount() == 0) return;
    QPainter p(viewport());
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = proxy_->rowCount() - 1;
    const QString caption =
        proxy_->headerData(proxy_->groupColumn(), Qt::Horizontal, Qt::DisplayRole).toString();
    QFont bold = font();
    bold.setBold(true);
    for (int r = first; r <= last; ++r) {
        const TDataGridProxy::Entry* e = proxy_->entry(r);
        if (!e || e->kind != TDataGridProxy::Heading) continue;
        const QRect band(0, rowViewportPosition(r), viewport()->width(), rowHeight(r));
        const bool current = currentIndex().isValid() && currentIndex().row() == r;
        p.fillRect(band, current ? palette().color(QPalette::Highlight)
                                 : palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(band.left() + 6, band.top() + band.height() / 2 - 5, 10, 10);
        if (current)
            arrow.palette.setColor(QPalette::ButtonText,
                                   palette().color(QPalette::HighlightedText));
        const bool open = proxy_->groups()[e->group].expanded;
        style()->drawPrimitive(
            open ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, &arrow, &p,
            this);
        p.setFont(bold);
        p.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::ButtonText));
        p.drawText(band.adjusted(24, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   caption + QStringLiteral(" : ") + proxy_->groups()[e->group].value);
    }
}

void TDataGrid::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    const int row = rowAt(p.y());
    const int g = proxy_->entry(row) && proxy_->entry(row)->kind == TDataGridProxy::Heading
                      ? proxy_->entry(row)->group
                      : -1;
    if (g >= 0 && event->button() == Qt::LeftButton && p.x() < 22)
        setGroupExpanded(g, !isGroupExpanded(g));
}

void TDataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    const TDataGridProxy::Entry* e = proxy_->entry(row);
    if (e && e->kind == TDataGridProxy::Heading) {
        setGroupExpanded(e->group, !isGroupExpanded(e->group));
        return;
    }
    if (e && e->kind == TDataGridProxy::Footer) return;
    QTableView::mouseDoubleClickEvent(event);
}

// ---- the query's current row

void TDataGrid::syncQueryRow() {
    if (syncing_) return;
    const int row = currentSourceRow();
    db::Query* q = query();
    syncing_ = true;
    if (q && row >= 0 && row != q->recNo()) q->setRecNo(row);
    syncing_ = false;
    viewport()->update();  // a heading's highlight is painted by the grid
    emit currentRowChanged(row);
}

void TDataGrid::followQueryRow() {
    if (syncing_) return;
    db::Query* q = query();
    const int target = q && !q->eof() ? viewRow(q->recNo()) : -1;
    if (target < 0 || target == currentIndex().row()) return;
    syncing_ = true;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    while (col < proxy_->columnCount() && isColumnHidden(col)) ++col;
    if (col >= proxy_->columnCount()) col = 0;
    setCurrentIndex(proxy_->index(target, col));
    syncing_ = false;
    emit currentRowChanged(q->recNo());
}

// ---- the workbook

bool TDataGrid::ExportToXlsx(const QString& file, QString& error) const {
    const CNumbers cNumbers;  // libxlsxwriter prints its cells with printf
    const QFileInfo target(file);
    QTemporaryFile tmp(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!tmp.open()) {
        error = tmp.errorString();
        return false;
    }
    const QString tmpPath = tmp.fileName();
    tmp.close();  // libxlsxwriter writes the file by name

    lxw_workbook* wb = workbook_new(QFile::encodeName(tmpPath).constData());
    if (!wb) {
        error = QStringLiteral("无法创建文件");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);

    const QList<int> cols = shownColumns();
    lxw_row_t line = 0;
    for (int c = 0; c < cols.size(); ++c) {
        const QString caption =
            proxy_->headerData(cols[c], Qt::Horizontal, Qt::DisplayRole).toString();
        worksheet_write_string(ws, line, lxw_col_t(c), caption.toUtf8().constData(), bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
    }
    ++line;
    auto writeRow = [&](int src) {
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = model_->data(model_->index(src, cols[c]), Qt::EditRole);
            if (v.isNull() || !v.isValid()) continue;
            if (isNumber(v))
                worksheet_write_number(ws, line, lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(ws, line, lxw_col_t(c),
                                       db::Field(v).asString().toUtf8().constData(), nullptr);
        }
        ++line;
    };
    auto writeSums = [&](auto text) {
        bool any = false;
        for (int c = 0; c < cols.size(); ++c) {
            const QString t = text(cols[c]);
            if (t.isEmpty()) continue;
            worksheet_write_string(ws, line, lxw_col_t(c), t.toUtf8().constData(), bold);
            any = true;
        }
        if (any) ++line;
    };
    if (proxy_->groupColumn() >= 0) {
        const QString caption =
            proxy_->headerData(proxy_->groupColumn(), Qt::Horizontal, Qt::DisplayRole).toString();
        const auto& groups = proxy_->groups();
        for (int g = 0; g < int(groups.size()); ++g) {
            const QString heading = caption + QStringLiteral(" : ") + groups[g].value;
            worksheet_write_string(ws, line++, 0, heading.toUtf8().constData(), bold);
            for (int r : groups[g].rows) writeRow(r);
            writeSums([&](int c) { return proxy_->groupFooter(g, c); });
        }
    } else {
        for (int r : proxy_->shown()) writeRow(r);
    }
    writeSums([&](int c) { return proxy_->totalFooter(c); });

    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(rc));
        QFile::remove(tmpPath);
        return false;
    }
    if (!CheckXlsxParts(tmpPath, error)) {
        QFile::remove(tmpPath);
        return false;
    }
    // A temporary file is the owner's only; the export is an ordinary document.
    QFile::setPermissions(tmpPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(tmpPath).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmpPath);
        return false;
    }
    return true;
}
