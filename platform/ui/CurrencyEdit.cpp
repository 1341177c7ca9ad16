#include "platform/ui/CurrencyEdit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QValidator>
#include <cmath>

#include "platform/db/NumberText.h"

// A validator rather than maxLength: QLineEdit::setText cuts at maxLength, and
// the program's own texts must stay whole. Qt validates after applying a
// keystroke or paste, while the remembered text still holds the former one, so
// growing can be told from shortening. Program writes are always accepted:
// an Invalid answer to one would let the next keystroke through unchecked.
class CurrencyValidator : public QValidator {
public:
    explicit CurrencyValidator(TCurrencyEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override {
        if (edit_->typing_ == 0 && !edit_->menu_) return Acceptable;
        return TCurrencyEdit::acceptsTyped(edit_->before_, input) ? Acceptable : Invalid;
    }

private:
    TCurrencyEdit* edit_;
};

TCurrencyEdit::TCurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new CurrencyValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { before_ = t; });
}

namespace {
// Marks a user action for the validator while it runs.
struct Typing {
    explicit Typing(int& n) : n_(n) { ++n_; }
    ~Typing() { --n_; }
    int& n_;
};
}  // namespace

void TCurrencyEdit::keyPressEvent(QKeyEvent* event) {
    Typing t(typing_);
    QLineEdit::keyPressEvent(event);
}

void TCurrencyEdit::inputMethodEvent(QInputMethodEvent* event) {
    Typing t(typing_);
    QLineEdit::inputMethodEvent(event);
}

void TCurrencyEdit::dropEvent(QDropEvent* event) {
    Typing t(typing_);
    QLineEdit::dropEvent(event);
}

void TCurrencyEdit::mouseReleaseEvent(QMouseEvent* event) {
    Typing t(typing_);
    QLineEdit::mouseReleaseEvent(event);
}

void TCurrencyEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The standard menu pastes after this event has returned, and its actions
    // carry no names to find the paste by; so the open menu itself marks a user
    // action until it is gone.
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    menu_ = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool TCurrencyEdit::acceptsTyped(const QString& before, const QString& text) {
    if (text.size() > kMaxChars && text.size() > before.size()) return false;
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.') {
            if (++points > 1) return false;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    // Eleven characters never exceed the largest value; a longer text the
    // program wrote could, once its point is deleted or it is pasted over.
    return text.size() <= kMaxChars || text.toDouble() <= kMaxValue;
}

double TCurrencyEdit::value() const {
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

void TCurrencyEdit::setValue(double v) {
    if (std::isnan(v) || v < 0) v = 0;
    if (v > kMaxValue) v = kMaxValue;
    setText(db::FormatGeneral(v));
}
