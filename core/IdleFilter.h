#pragma once
// Idle counting for the automatic screen lock. One application-wide filter
// sets IdleSeconds to 0 on every mouse movement over any window of the
// program and switches mouse tracking on for every widget, so that movement
// without a pressed button is seen too. Key strokes do not count.

#include <QObject>
#include <QtGlobal>

class IdleFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs one filter on the application (a second call does nothing) and
    // turns tracking on for the widgets that exist already. GUI thread only.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// True when `idleSeconds` has reached `lockMinutes` minutes; no overflow for
// any value (minutes below 1 count as 1).
bool IdleLimitReached(qint32 idleSeconds, qint32 lockMinutes);

// The main window's one-second tick: IdleSeconds + 1 (it stops at the largest
// value), then whether the automatic lock is due.
bool IdleTick();
