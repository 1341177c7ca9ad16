// A window opened in the main window's MDI area starts on the first control
// of its Tab order, and Tab walks the order its layout shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/QTest>
#include <functional>

#include "bookkeeping/AssetsMoneyMgrFrm.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInComeFrm.h"
#include "bookkeeping/SeqFixedInFrm.h"
#include "bookkeeping/SeqFixedRetBorrFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqInvestInComeFrm.h"
#include "bookkeeping/SeqInvestInFrm.h"
#include "bookkeeping/SeqInvestSellFrm.h"
#include "bookkeeping/SeqMoneyChgFrm.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "bookkeeping/SeqMoneyOutFrm.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "core/PubFun.h"
#include "tests/support/MoneyFixture.h"

namespace {

class FirstFocusTest : public MoneyFixture {
protected:
    void SetUp() override {
        addAsset(1, "钱包", 10, "100", "6222");
        main.setCentralWidget(area = new QMdiArea);
        main.resize(1300, 740);
        main.show();
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        QApplication::processEvents();
    }
    void TearDown() override { closeAll(); }
    void closeAll() {
        area->closeAllSubWindows();
        QApplication::processEvents();
    }
    static std::string focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : "(none)";
    }

    QMainWindow main;
    QMdiArea* area = nullptr;
};

using Open = std::function<void(QMdiArea*)>;

template <class T>
Open opener() {
    return [](QMdiArea* a) { ShowMdiChild<T>(a); };
}

const struct {
    const char* window;
    Open open;
    const char* first;  // the first control of the window's Tab order
} kWindows[] = {
    {"income", opener<TSeqMoneyInForm>(), "TESqlDate"},
    {"expense", opener<TSeqMoneyOutForm>(), "TESqlDate"},
    {"transfer", opener<TSeqMoneyChgForm>(), "TESqlDate"},
    {"physical purchase", opener<TSeqFixedInForm>(), "CBAccbkItem"},
    {"additional payment", opener<TSeqFixedAddPayForm>(), "SpSelect"},
    {"loan repayment", opener<TSeqFixedRetBorrForm>(), "SpSelect"},
    {"physical income", opener<TSeqFixedInComeForm>(), "SpSelect"},
    {"physical sale", opener<TSeqFixedSellForm>(), "SpSelect"},
    {"investment purchase", opener<TSeqInvestInForm>(), "CBAccbkItem"},
    {"investment income", opener<TSeqInvestInComeForm>(), "SpSelect"},
    {"investment sale", opener<TSeqInvestSellForm>(), "SpSelect"},
    {"undo", opener<TSeqUndoForm>(), "DTBeginDate"},
    {"money assets", opener<TAssetsMoneyMgrForm>(), "RbAll"},
};

TEST_F(FirstFocusTest, ANewWindowStartsOnItsFirstControl) {
    for (const auto& c : kWindows) {
        SCOPED_TRACE(c.window);
        c.open(area);
        QApplication::processEvents();
        ASSERT_TRUE(area->activeSubWindow());
        EXPECT_EQ(focused(), c.first);
        closeAll();
    }
}

// Opened over a maximised window, the new one is of normal size and still
// starts on its first control.
TEST_F(FirstFocusTest, OverAMaximisedWindowToo) {
    ShowMdiChild<TSeqUndoForm>(area);
    area->activeSubWindow()->showMaximized();
    QApplication::processEvents();
    for (const auto& c : kWindows) {
        if (std::string(c.window) == "undo") continue;
        SCOPED_TRACE(c.window);
        c.open(area);
        QApplication::processEvents();
        ASSERT_TRUE(area->activeSubWindow());
        EXPECT_FALSE(area->activeSubWindow()->isMaximized());
        EXPECT_EQ(focused(), c.first);
        area->activeSubWindow()->close();
        QApplication::processEvents();
    }
}

// The filter row, its second row of check boxes, then 查询 at the right end,
// the grid and the buttons below it; an unchecked filter's own control is
// reached once its radio button is chosen.
TEST_F(FirstFocusTest, MoneyAssetRegisterTabsAlongItsLayout) {
    ShowMdiChild<TAssetsMoneyMgrForm>(area);
    QApplication::processEvents();
    const auto walk = [](int presses) {
        std::string names = focused();
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names += " " + focused();
        }
        return names;
    };
    EXPECT_EQ(walk(5), "RbAll EName CBLimit CBLimitState SpSelect AcctbkSg");

    QWidget* form = area->activeSubWindow()->widget();
    form->findChild<QWidget*>("RbAcctbk_Item")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(walk(3), "RbAcctbk_Item CBInAcctbkItem CBLimit CBLimitState");
}

}  // namespace
