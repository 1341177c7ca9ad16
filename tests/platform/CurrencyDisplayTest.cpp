/*
 * Checks that a currency edit with a display format shows a rounded figure while it has no focus,
 * and that its text and value stay exactly as entered. The expected figures are compared three
 * ways: with fixed examples, with RoundTo2 over a long series of values, and pixel by pixel with a
 * second edit that holds the formatted text. Tests that depend on focus use a real window with two
 * edits, so that focus can move from one to the other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include "CommaLocale.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/ui/CurrencyEdit.h"

namespace {
const QString k2 = QStringLiteral("0.00");

// A window with two currency edits, shown and active, so that focus is real.
struct TwoEdits {
    QWidget window;
    // Created without a parent; the layout hands both edits to the window, which deletes them.
    TCurrencyEdit* a = new TCurrencyEdit;
    TCurrencyEdit* b = new TCurrencyEdit;
    TwoEdits() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(a);
        layout->addWidget(b);
        window.show();
        window.activateWindow();
        // A widget reports focus only while its window is active.
        QApplication::setActiveWindow(&window);
    }
};

QImage shot(QWidget* w) { return w->grab().toImage(); }
}  // namespace

TEST(CurrencyDisplay, UnfocusedShowsTwoDecimalsOfWhatWasEntered) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"3", "3.00"},
        {"2.5", "2.50"},
        {"", ""},
        {"3.456", "3.46"},
        {"0.125", "0.12"},  // halves to even
        {"0.375", "0.38"},
        {"0.0049", "0.00"},
        {"1.", "1.00"},
        {".5", "0.50"},
        {" 12.5 ", "12.50"},
        {"0", "0.00"},
        {"99999999999", "99999999999.00"},
        {"12345678901.25", "12345678901.25"},
        {".", "."},  // no number: shown as it stands
        {"abc", "abc"},
    };
    CommaLocale comma;  // digits never follow the locale
    for (const auto& c : cases) {
        TCurrencyEdit e;
        e.setText(c.text);
        EXPECT_EQ(e.shownText(), c.text) << "no format: " << c.text;
        e.setDisplayFormat(k2);
        EXPECT_EQ(e.shownText(), c.shown) << c.text;
        EXPECT_EQ(e.text(), c.text);
    }
    // The zeros behind the point in the format set the number of decimals. A negative result that
    // rounds to zero loses its minus sign, while -1.5 keeps it.
    EXPECT_EQ(TCurrencyEdit::formatted("2.5", "0"), "2");
    EXPECT_EQ(TCurrencyEdit::formatted("3.5", "0"), "4");
    EXPECT_EQ(TCurrencyEdit::formatted("2.5", "0.000"), "2.500");
    EXPECT_EQ(TCurrencyEdit::formatted("-0.001", k2), "0.00");
    EXPECT_EQ(TCurrencyEdit::formatted("-1.5", k2), "-1.50");
}

// The shown figure is the one the money rounding gives, ties and near-ties included.
TEST(CurrencyDisplay, AgreesWithTheMoneyRounding) {
    int differ = 0;
    for (int k = 0; k <= 20000; ++k) {
        // Steps of a thousandth hit ties and near-ties, and the second term adds up to six billion
        // to test large amounts as well. k = 1015 gives 1.015, which a double cannot hold exactly;
        // k = 125 gives 6000000000.125, an exact tie.
        const double v = k / 1000.0 + (k % 7) * 1e9;
        const QString text = db::FormatGeneral(v);
        const QString expect = QString::number(RoundTo2(v), 'f', 2);
        // differ counts every mismatch, but only the first four are printed.
        if (TCurrencyEdit::formatted(text, k2) != expect && ++differ < 5)
            ADD_FAILURE() << text.toStdString() << " shows "
                          << TCurrencyEdit::formatted(text, k2).toStdString() << ", rounding "
                          << expect.toStdString();
    }
    EXPECT_EQ(differ, 0);
}

TEST(CurrencyDisplay, FocusShowsTheTextAsEnteredAndTheTextNeverChanges) {
    TwoEdits w;
    w.a->setDisplayFormat(k2);
    w.a->setText("3.456");
    // The focus is put on the other edit first, so that a starts out unfocused.
    w.b->setFocus();
    ASSERT_TRUE(w.b->hasFocus());
    EXPECT_EQ(w.a->shownText(), "3.46");

    w.a->setFocus();
    ASSERT_TRUE(w.a->hasFocus());
    EXPECT_EQ(w.a->shownText(), "3.456");
    // Moves the cursor to the end without selecting, so the 7 is appended and replaces nothing.
    w.a->end(false);
    w.a->insert("7");  // edited while focused: the text, not the shown figure
    EXPECT_EQ(w.a->text(), "3.4567");

    w.b->setFocus();
    EXPECT_EQ(w.a->shownText(), "3.46");
    EXPECT_EQ(w.a->text(), "3.4567");
    // The value comes from the text 3.4567, not from the 3.46 on show.
    EXPECT_DOUBLE_EQ(w.a->value(), 3.4567);
}

// What is painted unfocused is exactly a plain edit holding the formatted
// text: same frame, same place, also under a style sheet and when disabled.
TEST(CurrencyDisplay, PaintsLikeAnEditHoldingTheFormattedText) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"3", "3.00"}, {"2.5", "2.50"}, {"12345678901.256", "12345678901.26"}};
    for (const QString& sheet : {QString(), QStringLiteral("TCurrencyEdit { background: #ffe0e0; "
                                                           "color: #2040a0; border: 2px solid "
                                                           "#808080; }")}) {
        for (const bool enabled : {true, false}) {
            for (const auto& c : cases) {
                TwoEdits w;
                w.window.setStyleSheet(sheet);
                w.a->setDisplayFormat(k2);
                w.a->setText(c.text);
                w.b->setText(c.shown);
                w.a->setEnabled(enabled);
                w.b->setEnabled(enabled);
                // Takes the focus away from both edits, so that neither paints a cursor or a focus
                // frame.
                w.window.setFocus();
                ASSERT_FALSE(w.a->hasFocus());
                ASSERT_EQ(w.a->size(), w.b->size());
                EXPECT_EQ(shot(w.a), shot(w.b))
                    << c.text << " enabled " << enabled << " sheet " << sheet.size();
                // The counter-check: with the unformatted text in b the pictures must differ,
                // otherwise two edits painting no text would pass as equal. Each case therefore
                // needs a text that differs from its shown form.
                w.b->setText(c.text);
                EXPECT_NE(shot(w.a), shot(w.b)) << c.text;
            }
        }
    }
}
