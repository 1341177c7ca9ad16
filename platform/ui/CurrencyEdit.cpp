#include "platform/ui/CurrencyEdit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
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

namespace {

// Digits and at most one point, nothing else.
bool plainDecimal(const QString& text) {
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.') {
            if (++points > 1) return false;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool TCurrencyEdit::acceptsTyped(const QString& before, const QString& text) {
    if (text.size() > kMaxChars && text.size() > before.size()) return false;
    if (!plainDecimal(text)) return false;
    // Eleven characters never exceed the largest value; a longer text the
    // program wrote could, once its point is deleted or it is pasted over.
    return text.size() <= kMaxChars || text.toDouble() <= kMaxValue;
}

double TCurrencyEdit::value() const {
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

bool TCurrencyEdit::readPlain(double& v) const {
    v = 0;
    const QString t = text().trimmed();
    if (t.isEmpty() || t == u".") return false;
    if (!plainDecimal(t)) return false;
    bool ok = false;
    const double read = t.toDouble(&ok);
    if (!ok || !(read <= kMaxValue)) return false;
    v = read;
    return true;
}

void TCurrencyEdit::setValue(double v) {
    if (std::isnan(v) || v < 0) v = 0;
    if (v > kMaxValue) v = kMaxValue;
    setText(db::FormatGeneral(v));
}

namespace {
// The decimals of a format "0" or "0.0…0"; -1 for any other format.
int formatDecimals(const QString& format) {
    if (format == u"0") return 0;
    if (format.size() < 3 || !format.startsWith(u"0.")) return -1;
    for (qsizetype i = 2; i < format.size(); ++i)
        if (format[i] != u'0') return -1;
    return int(format.size() - 2);
}
}  // namespace

QString TCurrencyEdit::formatted(const QString& text, const QString& format) {
    const int decimals = formatDecimals(format);
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (decimals < 0 || decimals > 9 || !ok || !std::isfinite(v)) return text;
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // The same rule as the money rounding: extended precision, halves to even
    // under the default rounding mode; the digits come from the integer, so no
    // locale can change them.
    const long double units = nearbyintl(static_cast<long double>(v) * scale);
    if (fabsl(units) >= 1e18L) return text;
    const qint64 n = static_cast<qint64>(units);
    QString digits = QString::number(n < 0 ? -n : n);
    if (decimals > 0) {
        digits = digits.rightJustified(decimals + 1, u'0');
        digits.insert(digits.size() - decimals, u'.');
    }
    return n < 0 ? u'-' + digits : digits;
}

void TCurrencyEdit::setDisplayFormat(const QString& format) {
    format_ = format;
    update();
}

QString TCurrencyEdit::shownText() const {
    if (format_.isEmpty() || hasFocus()) return displayText();
    return formatted(text(), format_);
}

// Unfocused with a format, the text is drawn here in place of the control's:
// the frame still comes from the style (and so from the style sheet), and the
// text sits where QLineEdit would put it, so focusing moves nothing but digits.
void TCurrencyEdit::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    if (shown == displayText()) return QLineEdit::paintEvent(event);

    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);

    // QLineEdit's own margins around its text line.
    constexpr int kHorizontalMargin = 2;
    constexpr int kVerticalMargin = 1;
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins());
    p.setClipRect(r);

    const QFontMetrics fm = fontMetrics();
    QTextLayout layout(shown, font());
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;

    const Qt::Alignment va = QStyle::visualAlignment(layoutDirection(), alignment());
    int top;
    switch (va & Qt::AlignVertical_Mask) {
        case Qt::AlignBottom:
            top = r.y() + r.height() - fm.height() - kVerticalMargin;
            break;
        case Qt::AlignTop:
            top = r.y() + kVerticalMargin;
            break;
        default:
            top = r.y() + (r.height() - fm.height() + 1) / 2;
            break;
    }
    const QRect lineRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin,
                         fm.height());
    const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    const int widthUsed = qRound(line.naturalTextWidth()) + cursorWidth;
    int hscroll = 0;
    if (widthUsed <= lineRect.width()) {
        switch (va & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)) {
            case Qt::AlignRight:
                hscroll = widthUsed - lineRect.width() + 1;
                break;
            case Qt::AlignHCenter:
                hscroll = (widthUsed - lineRect.width()) / 2;
                break;
            default:
                break;
        }
    }
    line.setPosition(QPointF(0, 0));
    p.setPen(palette().text().color());
    layout.draw(&p,
                QPoint(lineRect.x() - hscroll, lineRect.y() + fm.ascent() - qRound(line.ascent())));
}
