/*
 * Makes Tab move the focus out of multi-line text edits instead of typing a tab character. An
 * application-wide event filter sets this as each edit is polished; InstallMemoTabFocus also sets
 * it on the widgets existing at that moment.
 */
#include "core/MemoTabFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class MemoTabFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
                plain->setTabChangesFocus(true);
            else if (auto* rich = qobject_cast<QTextEdit*>(watched))
                rich->setTabChangesFocus(true);
        }
        return false;
    }
};

MemoTabFocus* installed = nullptr;

}  // namespace

void InstallMemoTabFocus() {
    // Without an application object nothing is installed, and a later call can still do it.
    if (installed || !qApp) return;
    installed = new MemoTabFocus(qApp);
    qApp->installEventFilter(installed);
    // Widgets polished before the filter came.
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setTabChangesFocus(true);
        if (auto* rich = qobject_cast<QTextEdit*>(w)) rich->setTabChangesFocus(true);
    }
}
