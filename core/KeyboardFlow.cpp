#include "core/KeyboardFlow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include "platform/ui/CurrencyEdit.h"

namespace {

// The focus policy a box had before it became read-only.
constexpr char kTabPolicy[] = "ledgoraTabPolicy";

// A line edit that is part of a spin box or a combo follows its owner.
bool standsAlone(const QWidget* w) {
    if (qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (!qobject_cast<const QLineEdit*>(w)) return false;
    const QWidget* p = w->parentWidget();
    return !(qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p));
}

bool isReadOnly(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->isReadOnly();
    return false;
}

void followReadOnly(QWidget* w) {
    if (!standsAlone(w)) return;
    const QVariant saved = w->property(kTabPolicy);
    if (isReadOnly(w)) {
        if (saved.isValid() || !(w->focusPolicy() & Qt::TabFocus)) return;
        w->setProperty(kTabPolicy, static_cast<int>(w->focusPolicy()));
        w->setFocusPolicy(Qt::ClickFocus);
    } else if (saved.isValid()) {
        w->setFocusPolicy(static_cast<Qt::FocusPolicy>(saved.toInt()));
        w->setProperty(kTabPolicy, QVariant());
    }
}

bool isEnter(const QKeyEvent* k) {
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    const Qt::KeyboardModifiers m = k->modifiers();
    return m == Qt::NoModifier || m == Qt::KeypadModifier;
}

bool pressButton(QObject* watched, const QKeyEvent* k) {
    if (!isEnter(k)) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
        return false;
    if (!button->isEnabled() || !button->isVisible()) return false;
    // A held key presses once.
    if (!k->isAutoRepeat()) button->click();
    return true;
}

// Tab leaves the date box as it leaves any other control: the step is taken
// by its parent, whose Tab handling is Qt's focus chain of the window.
bool leaveDateBox(QDateTimeEdit* date, const QKeyEvent* k) {
    const bool back = k->key() == Qt::Key_Backtab ||
                      (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
    if (!back && k->key() != Qt::Key_Tab) return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    QWidget* parent = date->parentWidget();
    if (!parent) return false;
    QKeyEvent step(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                   back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(parent, &step);
    return true;
}

// Left and Right choose the previous or next part of the date, selected so
// that typing replaces it; at either end the part stays.
bool moveInDateBox(QDateTimeEdit* date, const QKeyEvent* k) {
    if (k->key() != Qt::Key_Left && k->key() != Qt::Key_Right) return false;
    if (k->modifiers() != Qt::NoModifier && k->modifiers() != Qt::KeypadModifier) return false;
    const bool forward =
        (k->key() == Qt::Key_Right) != (date->layoutDirection() == Qt::RightToLeft);
    int part = date->currentSectionIndex() + (forward ? 1 : -1);
    if (part < 0) part = 0;
    if (part >= date->sectionCount()) part = date->sectionCount() - 1;
    date->setCurrentSectionIndex(part);
    date->setSelectedSection(date->sectionAt(part));
    return true;
}

class KeyboardFlow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Polish:
            case QEvent::ReadOnlyChange:
                if (watched->isWidgetType()) followReadOnly(static_cast<QWidget*>(watched));
                break;
            case QEvent::KeyPress: {
                const auto* k = static_cast<QKeyEvent*>(event);
                if (pressButton(watched, k)) return true;
                if (auto* date = qobject_cast<QDateTimeEdit*>(watched))
                    return leaveDateBox(date, k) || moveInDateBox(date, k);
                break;
            }
            case QEvent::FocusIn:
                // Tab, Shift+Tab and short cuts select by themselves; a click
                // places the cursor.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::OtherFocusReason) {
                    auto* number = qobject_cast<TCurrencyEdit*>(watched);
                    if (number && !number->isReadOnly()) number->selectAll();
                }
                break;
            default:
                break;
        }
        return false;
    }
};

KeyboardFlow* installed = nullptr;

}  // namespace

void InstallKeyboardFlow() {
    if (installed || !qApp) return;
    installed = new KeyboardFlow(qApp);
    qApp->installEventFilter(installed);
    // Widgets polished before the filter came.
    for (QWidget* w : QApplication::allWidgets()) followReadOnly(w);
}
