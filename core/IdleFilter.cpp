/*
 * Counts idle time for the screen lock through the shared IdleSeconds: the event filter zeroes it
 * on mouse movement, while IdleTick adds one and compares it with LockMinutes.
 */
#include "core/IdleFilter.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <limits>

#include "core/CurrentUser.h"

namespace {
IdleFilter* installed = nullptr;
}

void IdleFilter::Install() {
    if (installed || !qApp) return;
    installed = new IdleFilter(qApp);
    qApp->installEventFilter(installed);
    for (QWidget* w : QApplication::allWidgets()) w->setMouseTracking(true);
}

bool IdleFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            IdleSeconds = 0;
            break;
        case QEvent::Polish:
            // Every widget is polished once before it is first shown.
            if (watched->isWidgetType()) static_cast<QWidget*>(watched)->setMouseTracking(true);
            break;
        default:
            break;
    }
    // False passes the event on, so the filter only watches.
    return false;
}

bool IdleLimitReached(qint32 idleSeconds, qint32 lockMinutes) {
    // The 64-bit type keeps minutes * 60 from overflowing. A limit of 0 counts as 1, so it is
    // reached at 60 seconds.
    const qint64 minutes = lockMinutes < 1 ? 1 : lockMinutes;
    return static_cast<qint64>(idleSeconds) >= minutes * 60;
}

bool IdleTick() {
    if (IdleSeconds < std::numeric_limits<qint32>::max()) ++IdleSeconds;
    return IdleLimitReached(IdleSeconds, LockMinutes);
}
