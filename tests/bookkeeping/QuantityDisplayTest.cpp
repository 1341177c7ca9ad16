// The unit counts of the purchase, sale and income windows show two decimals
// while they are not being edited, and keep the entered figure as their text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalBlocker>
#include <functional>
#include <memory>

#include "ShowWindow.h"
#include "bookkeeping/SeqFixedInFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqInvestInComeFrm.h"
#include "bookkeeping/SeqInvestInFrm.h"
#include "bookkeeping/SeqInvestSellFrm.h"
#include "core/CurrentUser.h"
#include "platform/ui/CurrencyEdit.h"
#include "tests/support/MoneyFixture.h"

namespace {

class QuantityDisplayTest : public MoneyFixture {
protected:
    void SetUp() override { CurrentUserId = "100000"; }
    void TearDown() override { CurrentUserId.clear(); }
};

template <class W>
std::unique_ptr<QWidget> openWindow() {
    return ShowActive<W>();
}

}  // namespace

TEST_F(QuantityDisplayTest, UnitCountsShowTwoDecimalsAndKeepTheEnteredText) {
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        const char* box;
    } cases[] = {
        {"physical purchase", openWindow<TSeqFixedInForm>, "EBuyCountAll"},
        {"investment purchase", openWindow<TSeqInvestInForm>, "EBuyCountAll"},
        {"physical sale", openWindow<TSeqFixedSellForm>, "ESellCount"},
        {"investment sale", openWindow<TSeqInvestSellForm>, "ESellCount"},
        {"investment income", openWindow<TSeqInvestInComeForm>, "EInComeCount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> w = c.open();
        auto* box = w->findChild<TCurrencyEdit*>(c.box);
        ASSERT_TRUE(box);
        // Without its change handler, which a sale with no asset chosen would
        // answer by clearing the box.
        const QSignalBlocker quiet(box);
        box->setText("3.456");
        w->setFocus();
        ASSERT_FALSE(box->hasFocus());
        EXPECT_EQ(box->shownText(), "3.46");
        EXPECT_EQ(box->text(), "3.456");
        EXPECT_DOUBLE_EQ(box->value(), 3.456);
        box->setText("3");
        EXPECT_EQ(box->shownText(), "3.00");
        if (box->isEnabled()) {
            box->setFocus();
            ASSERT_TRUE(box->hasFocus());
            EXPECT_EQ(box->shownText(), "3");
        }
        EXPECT_EQ(box->text(), "3");
    }
}
