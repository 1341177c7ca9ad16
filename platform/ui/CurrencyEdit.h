#pragma once
// The numeric edit of amounts, quantities and prices: the user types at most
// 11 characters, digits and one decimal point, so values stay within 0 to
// 99999999999 and no minus sign can be typed. The limit applies to typing and
// pasting only: text the program writes (setText, setValue) is never cut short.
// A display format changes only what the edit shows while it has not the focus;
// text() and value() are always what was typed or set.

#include <QLineEdit>
#include <QMenu>
#include <QPointer>

class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 11;
    static constexpr double kMaxValue = 99999999999.0;

    explicit TCurrencyEdit(QWidget* parent = nullptr);

    // The text read as a plain decimal number; 0 when it does not read as one.
    double value() const;
    // Writes the value clamped to 0 .. kMaxValue in the general format
    // (NaN counts as 0).
    void setValue(double v);
    // The trimmed text read the way typing could have left it: a plain
    // decimal (digits, at most one point) within 0 .. kMaxValue. False for an
    // empty text, a sign, an exponent, "inf", a larger value..., whoever set
    // the text: a check refuses it as it refuses a bad typed value.
    bool readPlain(double& v) const;

    // Whether `text` may result from typing into an edit that held `before`:
    // only digits and one '.', and longer than kMaxChars only when it does not
    // grow (so a longer text the program wrote can still be shortened) and
    // stays within kMaxValue.
    static bool acceptsTyped(const QString& before, const QString& text);

    // "0" or "0.00" and the like: while the edit has not the focus and its text
    // reads as a number, it shows that number with as many decimals, rounded
    // with halves to even as money is. An empty format (the default) shows the
    // text itself; so does a text that is no number, or an empty one.
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return format_; }
    // What the edit shows now.
    QString shownText() const;
    // `text` in `format`, or `text` itself where the format does not apply.
    static QString formatted(const QString& text, const QString& format);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The user's ways of changing the text; only they are held to the limits.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;       // middle-button paste
    void contextMenuEvent(QContextMenuEvent* event) override;  // the menu's paste

private:
    QString before_;        // the text before the change being validated
    int typing_ = 0;        // > 0 while a user action runs
    QPointer<QMenu> menu_;  // the open context menu
    QString format_;
    friend class CurrencyValidator;
};
