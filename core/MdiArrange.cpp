#include "core/MdiArrange.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

bool shownNormally(const QMdiSubWindow* w) {
    return w->isVisible() && !w->isMinimized() && !w->isMaximized();
}

QList<QMdiSubWindow*> arranged(QMdiArea* area, QMdiArea::WindowOrder order) {
    QList<QMdiSubWindow*> list;
    for (QMdiSubWindow* w : area->subWindowList(order)) {
        if (w->isHidden() || w->isMinimized()) continue;
        if (w->isMaximized()) w->showNormal();
        list.append(w);
    }
    return list;
}

// One step right and down from `from`; a window that would leave the room
// starts again at its top-left. `slide`: one too tall to go down stays as low
// as it fits and only goes right (how a place already taken is passed over).
QPoint stepOn(QPoint from, QSize size, QSize room, int step, bool slide) {
    const int x = from.x() + step;
    int y = from.y() + step;
    if (y + size.height() > room.height()) {
        if (!slide) return {0, 0};
        y = std::max(0, room.height() - size.height());
    }
    if (x + size.width() > room.width()) return {0, 0};
    return {x, y};
}

// Inside the room, as far as the window fits.
QPoint inside(QPoint p, QSize size, QSize room) {
    return {std::max(0, std::min(p.x(), room.width() - size.width())),
            std::max(0, std::min(p.y(), room.height() - size.height()))};
}

// Closer than a step both ways, one title bar hides the other's.
bool sameSpot(QPoint a, QPoint b, int step) {
    return std::abs(a.x() - b.x()) < step && std::abs(a.y() - b.y()) < step;
}

// `p`, or the first place on from it that no place in `taken` has already;
// `p` itself when every place is taken.
QPoint freeSpot(QPoint p, QSize size, QSize room, int step, const QList<QPoint>& taken) {
    const QPoint wanted = p;
    for (qsizetype tries = 0; tries <= taken.size(); ++tries) {
        const bool used =
            std::any_of(taken.begin(), taken.end(), [&](QPoint t) { return sameSpot(t, p, step); });
        if (!used) return p;
        const QPoint next = stepOn(p, size, room, step, true);
        if (next == p || next == wanted) break;
        p = next;
    }
    return wanted;
}

// One step on from the window placed before, over none of `taken`.
QPoint nextPlace(QPoint previous, QSize size, QSize room, int step, const QList<QPoint>& taken) {
    return freeSpot(stepOn(previous, size, room, step, false), size, room, step, taken);
}

}  // namespace

int MdiTitleBarHeight(const QMdiSubWindow* child) {
    // The frame keeps its title bar as its top margin while it is shown normally.
    if (child->isVisible() && !child->isMaximized() && child->contentsMargins().top() > 0)
        return child->contentsMargins().top();
    QStyleOptionTitleBar option;
    option.initFrom(child);
    return std::max(1, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, child));
}

void PlaceNewMdiChild(QMdiArea* area, QMdiSubWindow* child, QPoint first) {
    if (!area || !child) return;
    const QSize room = area->viewport()->size();
    const QSize size = child->size();
    const int step = MdiTitleBarHeight(child);
    QList<QPoint> taken;
    QMdiSubWindow* previous = nullptr;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
        if (w == child || !shownNormally(w)) continue;
        taken.append(w->pos());
        previous = w;  // the last one opened comes last
    }
    child->move(previous ? nextPlace(previous->pos(), size, room, step, taken)
                         : inside(first, size, room));
}

void CascadeMdiChildren(QMdiArea* area) {
    if (!area) return;
    const QSize room = area->viewport()->size();
    QList<QPoint> taken;
    QPoint last;
    for (QMdiSubWindow* w : arranged(area, QMdiArea::StackingOrder)) {
        // At its size hint as far as the area allows, never below what its layout needs.
        const QSize size =
            w->size().expandedTo(w->sizeHint()).boundedTo(room).expandedTo(w->minimumSizeHint());
        const int step = MdiTitleBarHeight(w);
        last = taken.isEmpty() ? QPoint(0, 0) : nextPlace(last, size, room, step, taken);
        taken.append(last);
        w->setGeometry(QRect(last, size));
        w->raise();
    }
}

void TileMdiChildren(QMdiArea* area) {
    if (!area) return;
    const QList<QMdiSubWindow*> list = arranged(area, QMdiArea::CreationOrder);
    if (list.isEmpty()) return;
    const QSize room = area->viewport()->size();
    const int n = int(list.size());
    const int cols = int(std::ceil(std::sqrt(double(n))));
    const int rows = (n + cols - 1) / cols;
    const QSize cell(room.width() / cols, room.height() / rows);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = list[i];
        const QSize size = cell.expandedTo(w->minimumSizeHint());
        const QPoint corner((i % cols) * cell.width(), (i / cols) * cell.height());
        w->setGeometry(QRect(inside(corner, size, room), size));
    }
    if (QMdiSubWindow* active = area->activeSubWindow()) active->raise();
}

Qt::WindowFlags FixedMdiFrameFlags() {
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

namespace {
const char* const kFixedFrame = "fixedMdiFrame";
}

void AskFixedMdiFrame(QWidget* form) { form->setProperty(kFixedFrame, true); }

bool WantsFixedMdiFrame(const QWidget* form) {
    return form && form->property(kFixedFrame).toBool();
}

void CentreWhenAlone(QWidget* form, bool vertically) {
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!frame) return;
    // After ShowMdiChild has sized and placed the frame.
    QTimer::singleShot(0, frame, [frame, vertically] {
        QMdiArea* area = frame->mdiArea();
        if (!area) return;
        for (QMdiSubWindow* w : area->subWindowList())
            if (w != frame && w->isVisible() && !w->isMinimized()) return;
        const QSize room = area->viewport()->size();
        frame->move(std::max(0, (room.width() - frame->width()) / 2),
                    vertically ? std::max(0, (room.height() - frame->height()) / 2) : frame->y());
    });
}
