// The data grid's header and the value filters it offers.
#include "platform/ui/DataGridHeader.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QStyleOptionHeader>
#include <algorithm>
#include <iterator>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridFilterPopup.h"
#include "platform/ui/DataGridFooter.h"
#include "platform/ui/DataGridProxy.h"

namespace {

// Outside a dialog a push button ignores Enter; this one presses on it.
class EnterButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

}  // namespace

GridHeader::GridHeader(TDataGrid* grid, TDataGridProxy* proxy)
    : QHeaderView(Qt::Horizontal, grid), grid_(grid), proxy_(proxy) {}

// In viewport coordinates, as the mouse position is. For a section from 100 that is 80 wide, the
// button ends 3 pixels before 180, which leaves the edge free for dragging the column's width.
QRect GridHeader::buttonRect(int logical) const {
    const int x = sectionViewportPosition(logical) + sectionSize(logical);
    return QRect(x - kFilterButton - 3, 0, kFilterButton, height());
}

// The header's logical index doubles as the index into the query's field names. A true result
// therefore also promises a data source, a query and an index in range, which mousePressEvent()
// relies on.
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
    // The title is painted into a narrower section, so that it is cut before the button instead of
    // running under it.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, -kFilterButton - 3, 0), logical);
    painter->restore();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    // Joins the title part without a gap: in a rect from 0 that is 80 wide, right() is 79, so this
    // starts at 77 - kFilterButton, just where the title part ended, and runs to 80.
    opt.rect =
        QRect(rect.right() - kFilterButton - 2, rect.top(), kFilterButton + 3, rect.height());
    opt.section = logical;
    opt.position = QStyleOptionHeader::End;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    if (filterMarked(logical)) {
        paintFilterMark(painter, opt.rect);
        return;
    }
    QStyleOption arrow;
    arrow.initFrom(this);
    // Centres the arrow by height: a header 24 high leaves 7 above and 7 below, so the arrow gets
    // 10.
    arrow.rect = opt.rect.adjusted(3, rect.height() / 2 - 5, -3, -(rect.height() / 2 - 5));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
}

// Needs both: a filter on a column that offers no button shows no mark. A negative column gives
// false.
bool GridHeader::filterMarked(int logical) const {
    return filterable(logical) && proxy_->hasFilter(logical);
}

// A funnel on the grid's selection colour in place of the arrow, painted
// here: styles differ in which palette colours (if any) their arrows take.
void GridHeader::paintFilterMark(QPainter* painter, const QRect& button) const {
    const QRect box = button.adjusted(2, 3, -2, -3);
    if (box.width() < 6 || box.height() < 6) return;
    painter->save();
    painter->fillRect(box, grid_->palette().color(QPalette::Active, QPalette::Highlight));
    const QRectF f = QRectF(box).adjusted(2.5, 0, -2.5, 0);
    // The funnel is at most 10 wide. At 10 the stem is 2 and the neck lies 4.5 below the top; at 5
    // the stem would be 1 and is raised to 1.5, so that it stays visible.
    const qreal side = std::min(f.width(), qreal(10));
    const qreal left = f.center().x() - side / 2, top = f.center().y() - side / 2;
    const qreal stem = std::max(side / 5, qreal(1.5));
    const qreal cx = left + side / 2, neck = top + side * 0.45, bottom = top + side;
    // Clockwise from the top left corner. The stem's left end stops half a stem higher than its
    // right end, which gives the slanted tip.
    const QPointF funnel[] = {{left, top},
                              {left + side, top},
                              {cx + stem / 2, neck},
                              {cx + stem / 2, bottom},
                              {cx - stem / 2, bottom - stem / 2},
                              {cx - stem / 2, neck}};
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(grid_->palette().color(QPalette::Active, QPalette::HighlightedText));
    painter->drawPolygon(funnel, int(std::size(funnel)));
    painter->restore();
}

QSize GridHeader::sectionSizeFromContents(int logical) const {
    QSize s = QHeaderView::sectionSizeFromContents(logical);
    // paintSection() takes kFilterButton + 3 from the title, so a column sized to its contents
    // must be wider by at least that.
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
        // Should the release reach the header after all, mouseReleaseEvent() drops it: the base
        // class never saw this press. Each new press clears the flag, so an unused one cannot eat
        // a later release.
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
    // Stored in lower case and looked up in lower case by isFilterField(), so the case of a field
    // name does not matter.
    for (const QString& f : fields) filterFields_ << f.toLower();
    // The buttons are painted, not widgets, so a change shows only after a repaint. The same holds
    // for the marks when filters are set or cleared.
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
    auto* popup = new TDataGridFilterPopup(filterValues(field), columnFilter(field), this);
    popup->setObjectName(QStringLiteral("FilterPopup"));
    // The field is captured by name, and setColumnFilter() looks its column up again when the
    // choice is made.
    connect(popup, &TDataGridFilterPopup::chosen, this,
            [this, field](const QStringList& values) { setColumnFilter(field, values); });
    // Under the part of the column's title that is in view.
    QHeaderView* header = horizontalHeader();
    const int width = header->viewport()->width();
    // In a viewport 500 wide, a section at -30 that is 100 wide gives 0 to 70. One that starts at
    // 520 gives 500 to 500: left as the lower bound for right keeps the width from going negative.
    const int left = std::clamp(header->sectionViewportPosition(c), 0, width);
    const int right =
        std::clamp(header->sectionViewportPosition(c) + header->sectionSize(c), left, width);
    const QRect anchor(header->viewport()->mapToGlobal(QPoint(left, 0)),
                       QSize(right - left, header->height()));
    const QScreen* s = QGuiApplication::screenAt(anchor.center());
    // screenAt() gives null for a point on no screen; the grid's own screen then serves.
    if (!s) s = screen();
    popup->showUnder(anchor, s->availableGeometry());
}

bool TDataGrid::hasFilterMark(const QString& field) const {
    // The cast holds only while the grid's horizontal header is a GridHeader.
    return static_cast<const GridHeader*>(horizontalHeader())->filterMarked(fieldColumn(field));
}

// Two filtered columns read like "筛选：城市 = 北京，备注 = (空白)"; several values of one column are joined
// by "、". Without filters the text is empty, which hides the line.
QString TDataGrid::filterLineText() const {
    QStringList parts;
    for (int c : proxy_->filterColumns()) {
        QStringList values = proxy_->filter(c);
        for (QString& v : values) v = FilterValueText(v);
        parts << proxy_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() +
                     QStringLiteral(" = ") + values.join(QStringLiteral("、"));
    }
    return parts.isEmpty() ? QString()
                           : QStringLiteral("筛选：") + parts.join(QStringLiteral("，"));
}

// The line is built on the first text that is not empty, if the grid sits in a box layout. Later
// calls reuse it, changing its text and showing or hiding it.
void TDataGrid::updateFilterLine() {
    const QString text = filterLineText();
    if (!filterLine_ && !text.isEmpty() && parentWidget()) {
        int index = -1;
        if (QBoxLayout* box = boxHolding(parentWidget()->layout(), this, index)) {
            filterLine_ = new QFrame(parentWidget());
            filterLine_->setObjectName(objectName() + QStringLiteral("Filters"));
            static_cast<QFrame*>(filterLine_.data())->setFrameShape(QFrame::StyledPanel);
            auto* row = new QHBoxLayout(filterLine_);
            row->setContentsMargins(4, 2, 4, 2);
            filterText_ = new QLabel(filterLine_);
            filterText_->setObjectName(objectName() + QStringLiteral("FilterText"));
            filterText_->setTextFormat(Qt::PlainText);  // values are shown as stored
            filterText_->setWordWrap(true);
            auto* clear = new EnterButton(QStringLiteral("清除筛选"), filterLine_);
            clear->setObjectName(objectName() + QStringLiteral("ClearFilters"));
            connect(clear, &QAbstractButton::clicked, this, &TDataGrid::clearFilters);
            row->addWidget(filterText_, 1);
            row->addWidget(clear);
            // Under the sums, which are under the columns they add up.
            const int sums = footerBar_ ? box->indexOf(footerBar_) : -1;
            // With the grid at 2 and the sums bar at 3, the line goes in at 4. Without a bar, sums
            // is -1 and it goes in at 3, right after the grid.
            box->insertWidget(std::max(index, sums) + 1, filterLine_);
        }
    }
    if (filterText_) filterText_->setText(text);
    if (filterLine_) filterLine_->setVisible(!text.isEmpty());
}
