/*
 * Shows a query's rows through a proxy that sorts, filters and groups them, and keeps the grid's
 * current row and the query's in step. A change of rows arrives as a reset of the proxy: widths
 * are saved before it, then columns, widths and current row are put back. A new list also queues a
 * measurement of the widths for the next turn of the event loop. Flags such as syncing_, folding_
 * and headerPressed_ tell the handlers what caused a change, so that the two sides do not answer
 * each other in a loop. Row numbers of the view and the source differ; sourceRow and viewRow
 * convert them.
 */
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGridFooter.h"
#include "platform/ui/DataGridHeader.h"
#include "platform/ui/DataGridProxy.h"
#include "platform/ui/DataGridWidths.h"

namespace {

// Paints nothing: a group's heading is painted over its cells.
class BlankCells : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {}; }
};

}  // namespace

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
    // A plain QHeaderView starts with sections that cannot be clicked; sorting by a title needs
    // this.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setResizeContentsPrecision(1000);
    // Mouse events on the titles go to the header's viewport, not to the header. eventFilter
    // watches them to tell the user's sorts and resizes from the program's.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 6);
    // Rows all have one height: the view need not measure 200,000 of them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // setModel gives the view a new selection model, so the connection to currentRowChanged has to
    // come after it. The proxy stays the view's model; setDataSource changes what lies behind it.
    QTableView::setModel(proxy_);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { syncQueryRow(); });
    // A reset of the rows (a sort, a filter, a new list) gives the header
    // default widths; the columns keep theirs.
    connect(proxy_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        QHeaderView* h = horizontalHeader();
        // An empty header leaves the saved widths alone. When one reset takes the columns away and
        // the next brings them back, the widths saved at the first are still there for the second.
        if (h->count() == 0) return;
        widths_.clear();
        // A hidden section reports size 0. Saving that would give the column no width when it is
        // shown again.
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c)) widths_.insert(c, h->sectionSize(c));
    });
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        // Keeps the sectionResized handler from taking the widths written here for the user's own.
        // The widths set by hand are written last, so they win over the saved ones.
        autoSizing_ = true;
        for (auto it = widths_.cbegin(); it != widths_.cend(); ++it)
            if (it.key() < horizontalHeader()->count()) setColumnWidth(it.key(), it.value());
        for (auto it = userSized_.cbegin(); it != userSized_.cend(); ++it)
            if (it.key() < horizontalHeader()->count()) setColumnWidth(it.key(), it.value());
        autoSizing_ = false;
        fitSums();
        // A new list announces its current row only when it has one; the
        // windows show their own state after a list (or a failed one).
        const bool newList = listResetting_;
        // Read and cleared here, so that a later sort or filter does not count as a new list.
        listResetting_ = false;
        // During a fold setGroupExpanded chooses the current row itself, the group's heading.
        // After a sort or filter the current row is announced even if there is none.
        if (!folding_) placeCurrentRow(!newList);
        afterLayout();
    });
    // The order the program gives the list (sortByColumn) is the one a third
    // click on a title returns to; the user's clicks only sort.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (!headerPressed_) proxy_->setListOrder(column, order);
            });
    connect(proxy_, &QAbstractItemModel::modelReset, this, &TDataGrid::updateFilterLine);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                // A size counts as the user's when it changes while the mouse is at work on the
                // header. From then on it is written back after each reset of the rows.
                if (!autoSizing_ && headerPressed_) userSized_.insert(logical, size);
                if (footerBar_) footerBar_->update();  // a sum too wide now is elided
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
    // The query's signal is connected separately from the model's, so it needs its own disconnect,
    // and this must happen while model_ still points to the old model.
    if (model_ && model_->query()) disconnect(model_->query(), nullptr, this, nullptr);
    model_ = model;
    proxy_->setSourceModel(model);
    if (model_) {
        // The flag stays set until the proxy's own reset handler has read it.
        connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { listResetting_ = true; });
        // A new list: widths from the contents once the window has set its
        // delegates (they decide the texts).
        // A close and a later list each reset the model: one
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
    // Kept by lower-case name, not by column number, so the choice holds when a later list has its
    // columns in other places. applyColumns looks it up in the same form.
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
    // Ascending, descending, then the list's own order again.
    horizontalHeader()->setSortIndicatorClearable(on);
    // Enabling sorting sorts at once by the header's indicator, so the indicator must already
    // stand at -1 or the query's order would be lost.
    setSortingEnabled(on);
    if (!on) {
        proxy_->setListOrder(-1, Qt::AscendingOrder);
        proxy_->sort(-1, Qt::AscendingOrder);
    }
}

void TDataGrid::applyColumns() {
    const db::Query* q = query();
    if (!q) return;
    const QStringList& names = q->fieldNames();
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < names.size(); ++c) {
        const QString key = names[c].toLower();
        bool hide = hidden_.value(key, false);
        // The two settings add up: a field is shown when it is listed and not hidden by name. A
        // field that is both listed and hidden stays hidden.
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
        // Places are filled from the left. With columns A, B, C and the fields B, C listed, B
        // moves from 1 to 0, giving B, A, C; then C moves from 2 to 1, giving B, C, A. Names the
        // query does not have are passed over.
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
    // With the header's signals blocked, neither the view nor the sums bar has heard of the moves,
    // so scroll ranges, cells and sums are brought up to date here.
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

int TDataGrid::sourceRow(int viewRow) const {
    const TDataGridProxy::Entry* e = proxy_->entry(viewRow);
    // Headings and footers have entries too, but no source row, so the kind must be checked before
    // src is used.
    return e && e->kind == TDataGridProxy::Data ? e->src : -1;
}

int TDataGrid::viewRow(int sourceRow) const {
    if (!model_ || sourceRow < 0 || sourceRow >= model_->rowCount()) return -1;
    // An invalid index has row -1, so a row the proxy does not map comes back as -1 without a
    // further test.
    return proxy_->mapFromSource(model_->index(sourceRow, 0)).row();
}

int TDataGrid::currentSourceRow() const {
    return sourceRow(currentIndex().isValid() ? currentIndex().row() : -1);
}

int TDataGrid::shownRowCount() const { return proxy_->shownCount(); }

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
    // Asking for the state a group already has does nothing and emits no signal.
    if (group < 0 || group >= groupCount() || isGroupExpanded(group) == expanded) return;
    folding_ = true;
    proxy_->setExpanded(group, expanded);
    folding_ = false;
    // The heading that was clicked stays the current row.
    const int row = proxy_->headingRow(group);
    if (row >= 0) {
        // With syncing_ set, syncQueryRow stays out of it: the query keeps its data row while the
        // heading is current in the grid. The signal it would have sent follows below, with -1 for
        // a row that holds no data.
        syncing_ = true;
        setCurrentIndex(proxy_->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
        syncing_ = false;
        scrollTo(currentIndex());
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

QAbstractItemDelegate* TDataGrid::itemDelegateForIndex(const QModelIndex& index) const {
    // While a column is measured, the measuring delegate stands in for every cell, so this test
    // comes first. Headings get the blank delegate just during the grid's own painting; at other
    // times callers receive the regular one.
    if (measure_) return measure_;
    if (paintingCells_) {
        const TDataGridProxy::Entry* e = proxy_->entry(index.row());
        if (e && e->kind == TDataGridProxy::Heading) return blankCells_;
    }
    return QTableView::itemDelegateForIndex(index);
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        // The filter sees a release before the header does, and the header changes the sort
        // indicator while handling that release. Clearing the flag at once would make a click look
        // like the program's doing, so it waits for the event loop. A double click counts as a
        // press because Qt sends it in place of the second press.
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
    // Set just around the base class's painting, which then leaves the heading cells empty for the
    // bands drawn below.
    paintingCells_ = proxy_->groupColumn() >= 0;
    QTableView::paintEvent(event);
    paintingCells_ = false;
    if (proxy_->groupColumn() < 0 || proxy_->rowCount() == 0) return;
    QPainter p(viewport());
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    // rowAt gives -1 where the rows end above the bottom of the viewport; the last row is then the
    // end of the loop.
    if (last < 0) last = proxy_->rowCount() - 1;
    const QString caption =
        proxy_->headerData(proxy_->groupColumn(), Qt::Horizontal, Qt::DisplayRole).toString();
    QFont bold = font();
    bold.setBold(true);
    for (int r = first; r <= last; ++r) {
        const TDataGridProxy::Entry* e = proxy_->entry(r);
        if (!e || e->kind != TDataGridProxy::Heading) continue;
        // The band is measured from the viewport, not from the columns, so the heading's text
        // stays in sight when the grid is scrolled sideways.
        const QRect band(0, rowViewportPosition(r), viewport()->width(), rowHeight(r));
        const bool current = currentIndex().isValid() && currentIndex().row() == r;
        p.fillRect(band, current ? palette().color(QPalette::Highlight)
                                 : palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        QStyleOption arrow;
        arrow.initFrom(this);
        // The arrow covers x 6 to 15, and the text starts at 24. In a band 24 high with its top at
        // 0, the arrow's top is 0 + 12 - 5 = 7. mousePressEvent takes x below 22 as a click on the
        // arrow, so change these numbers together.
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
    // The base class goes first and makes the pressed row current; a fold afterwards moves the
    // current row to the heading.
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
    // A double click anywhere on a heading toggles its group. On the arrow the first press has
    // already toggled it, so the group ends as it began, as after two single clicks.
    if (e && e->kind == TDataGridProxy::Heading) {
        setGroupExpanded(e->group, !isGroupExpanded(e->group));
        return;
    }
    // Ending here, as for a heading, keeps the base class from emitting doubleClicked for a row
    // without data.
    if (e && e->kind == TDataGridProxy::Footer) return;
    QTableView::mouseDoubleClickEvent(event);
}

// ---- the query's current row

void TDataGrid::syncQueryRow() {
    // Other code here is moving the current row and decides itself what to announce.
    if (syncing_) return;
    const int row = currentSourceRow();
    db::Query* q = query();
    syncing_ = true;
    // On a heading or footer row is -1: the query stays where it is, but listeners are still told
    // -1. The flag around the call keeps the query's currentChanged from coming back through
    // followQueryRow.
    if (q && row >= 0 && row != q->recNo()) q->setRecNo(row);
    syncing_ = false;
    viewport()->update();  // a heading's highlight is painted by the grid
    emit currentRowChanged(row);
}

void TDataGrid::followQueryRow() {
    if (syncing_) return;
    db::Query* q = query();
    const int target = q && !q->eof() ? viewRow(q->recNo()) : -1;
    // At the query's end, or when its row is filtered out or folded away, there is no target and
    // the grid keeps its current row.
    if (target < 0 || target == currentIndex().row()) return;
    syncing_ = true;
    setCurrentIndex(proxy_->index(target, currentColumn()));
    syncing_ = false;
    emit currentRowChanged(q->recNo());
}

bool TDataGrid::selectRowWhere(const QString& field, qlonglong value) {
    const db::Query* q = query();
    const int c = fieldColumn(field);
    if (!q || !q->active() || c < 0) return false;
    // Searches in the query's order, not the shown one. With several matches the first loaded
    // decides: if that row is not shown, the answer is false and the current row stays.
    for (int r = 0; r < q->recordCount(); ++r) {
        if (db::Field(q->value(r, c)).asInteger() != value) continue;
        const int v = viewRow(r);
        if (v < 0) return false;
        // syncing_ is not set here, so syncQueryRow runs: the query follows to the row found and
        // currentRowChanged is emitted.
        if (v != currentIndex().row()) setCurrentIndex(proxy_->index(v, currentColumn()));
        scrollTo(currentIndex());
        return true;
    }
    return false;
}

int TDataGrid::currentColumn() const {
    // Hidden columns are skipped by rising column number, not display order. If column 2 is
    // current but hidden and 3 is shown, the result is 3; with none left, it is 0.
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    while (col < proxy_->columnCount() && isColumnHidden(col)) ++col;
    return col < proxy_->columnCount() ? col : 0;
}

// After the rows changed (a filter, a sort, a new list): the query's row
// stays current where it is shown; where it is hidden the first data row shown
// takes its place, and the query follows; without one no row is current. The
// view shows the current row.
void TDataGrid::placeCurrentRow(bool announce) {
    db::Query* q = query();
    const bool rows = q && q->active() && q->recordCount() > 0;
    int target = rows && !q->eof() ? viewRow(q->recNo()) : -1;
    // The loop ends at the first data row, since a found target fails its condition. Grouped, view
    // row 0 may be a heading, so the target can be 1 or later.
    for (int r = 0; rows && target < 0 && r < proxy_->rowCount(); ++r)
        if (proxy_->entry(r)->kind == TDataGridProxy::Data) target = r;
    const int src = sourceRow(target);
    if (target >= 0) {
        // The grid and the query both move under the flag, so neither answers the other and
        // listeners get the one signal at the end.
        syncing_ = true;
        setCurrentIndex(proxy_->index(target, currentColumn()));
        if (src != q->recNo()) q->setRecNo(src);
        syncing_ = false;
        updateGeometries();  // the scroll range of the new rows
        scrollTo(currentIndex());
    } else {
        if (currentIndex().isValid()) {
            syncing_ = true;
            setCurrentIndex({});
            syncing_ = false;
        }
        scrollToTop();
    }
    // A filter that hides every row emits -1, while a new list without rows emits nothing here.
    if (announce || target >= 0) emit currentRowChanged(src);
}
