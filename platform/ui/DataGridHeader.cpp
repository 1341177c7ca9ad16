// The data grid's header and the value filters it offers.
#include "platform/ui/DataGridHeader.h"

#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyleOptionHeader>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridProxy.h"

namespace {

const QString kAll = QStringLiteral("(全部)");
const QString kBlank = QStringLiteral("(空白)");

}  // namespace

GridHeader::GridHeader(TDataGrid* grid, TDataGridProxy* proxy)
    : QHeaderView(Qt::Horizontal, grid), grid_(grid), proxy_(proxy) {}

QRect GridHeader::buttonRect(int logical) const {
    const int x = sectionViewportPosition(logical) + sectionSize(logical);
    return QRect(x - kFilterButton - 3, 0, kFilterButton, height());
}

bool GridHeader::filterable(int logical) const {
    const db::QueryModel* m = grid_->dataSource();
    if (!m || !m->query() || logical < 0 || logical >= m->query()->fieldNames().size())
        return false;
    return grid_->isFilterField(m->query()->fieldNames()[logical]);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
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

QSize GridHeader::sectionSizeFromContents(int logical) const {
    QSize s = QHeaderView::sectionSizeFromContents(logical);
    if (filterable(logical)) s.rwidth() += kFilterButton + 4;
    return s;
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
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

void GridHeader::mouseReleaseEvent(QMouseEvent* e) {
    if (swallow_) {
        swallow_ = false;
        e->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(e);
}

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
