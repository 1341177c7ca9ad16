// The booking frame: the journal counter drawn as a committed step of its own,
// and the named controls every booking window must find in its layout.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

#include "bookkeeping/SeqBaseFrm.h"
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
#include "core/AttachComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "tests/support/MoneyFixture.h"

namespace {

// Each test starts with one money asset, which gives the money windows an account to book on. The
// helpers read the journal counter from two places, the live database and the safety copy, so that
// a test can tell when the counter was stored.
class FrameTest : public MoneyFixture {
protected:
    void SetUp() override { addAsset(1, "钱包", 10, "100", "6222"); }

    QString counter() { return p.scalar("select SeqId from Seq where SeqType=1"); }
    // The journal counter as the safety copy holds it.
    QString counterInCopy() {
        // The copy is a database file of its own, so it is opened through a separate connection
        // and leaves the program's connection alone.
        db::Connection c;
        QString err;
        EXPECT_TRUE(c.open(p.folder() + "data/bakdb/system/Ledgora.mdb", p.password(), err))
            << err.toStdString();
        db::Query q(&c);
        q.setSql("select SeqId from Seq where SeqType=1");
        EXPECT_TRUE(q.open(err)) << err.toStdString();
        // A missing counter row gives a null text, which cannot equal the number a test expects.
        return q.eof() ? QString() : q.field(0).asString();
    }
};

// Income and expense draw the id before the question: the counter is stored
// at once, so the safety copy holds it after the draw and a No leaves it used.
TEST_F(FrameTest, TheJournalIdIsCommittedBeforeTheQuestion) {
    // Both answers run through the same steps, because the counter has to move by one whichever
    // way the question is answered.
    for (const bool yes : {true, false}) {
        TestProgram& prog = p;
        const QString before = counter();
        auto w = std::make_unique<TSeqMoneyInForm>();
        // The amount and the operator are all the test has to fill in for the window to get as far
        // as its question.
        w->EAmount->setText("5");
        choose(w->CBOperator, "管理员");
        QString atQuestion;
        // The callback runs while the question is open and so catches the counter at that moment.
        // A read after the click could not tell a draw before the question from one made after it.
        prog.prompts().onNext([&](const ui::Prompt&) {
            atQuestion = counter();
            return ui::Answer{yes, {}};
        });
        w->SpAdd->click();
        // With a counter of 7 beforehand, the value seen during the question must already be 8,
        // and it must still be 8 once the click has returned.
        EXPECT_EQ(atQuestion, QString::number(before.toInt() + 1)) << yes;
        EXPECT_EQ(counter(), QString::number(before.toInt() + 1)) << yes;
        if (yes) {
            // Finding the raised number in the copy proves that the draw was committed before the
            // copy was made. An open transaction would have left the old number there.
            EXPECT_EQ(counterInCopy(), QString::number(before.toInt() + 1));
        }
        // Drop the recorded prompts so that the second round starts with an empty record.
        prog.prompts().clear();
    }
    // Two numbers were drawn but one journal row exists: the round answered No uses up its number
    // without writing.
    EXPECT_EQ(p.scalar("select count(*) from payment_seq"), "1");
}

// A counter that cannot be drawn is reported by GetNextSeqId alone, before
// any question, in each money window.
TEST_F(FrameTest, AFailedDrawIsReportedBeforeTheQuestion) {
    p.exec("delete from Seq where SeqType=1");
    // Each entry builds its window, fills what the checks before the draw ask for, and clicks. The
    // window is local to the function, so it is gone before the next entry runs.
    const std::vector<std::pair<const char*, std::function<void()>>> windows = {
        {"income",
         [this] {
             TSeqMoneyInForm w;
             w.EAmount->setText("5");
             choose(w.CBOperator, "管理员");
             w.SpAdd->click();
         }},
        {"expense",
         [this] {
             TSeqMoneyOutForm w;
             w.EAmount->setText("5");
             choose(w.CBOperator, "管理员");
             w.SpAdd->click();
         }},
    };
    for (const auto& [name, book] : windows) {
        p.prompts().clear();
        book();
        const QStringList shown = messages();
        // A question would show up as a second message. The size is asserted and not just
        // expected, because the next line reads the first element.
        ASSERT_EQ(shown.size(), 1) << name << shown.join('|').toStdString();
        // The part before the colon is the prompt's level.
        EXPECT_TRUE(shown[0].startsWith("0:")) << name;
        // The draw failed before anything was to be written, so no copy was made either.
        EXPECT_FALSE(safetyCopyTaken()) << name;
    }
    EXPECT_EQ(p.scalar("select count(*) from payment_seq"), "0");
}

// Every booking window finds each control its frame and its own code name.
TEST_F(FrameTest, EveryBookingWindowFindsItsNamedControls) {
    // These names belong to the frame that the booking windows share; the list in each entry below
    // adds the controls of that window's own code. Renaming a control in a layout means changing
    // the code that looks it up, and this table with it.
    const char* const common[] = {"TESqlDate", "ECreateDate", "CBOperator", "MDesc",
                                  "SpAdd",     "SpCancel",    "SpOut",      "Pan_Info"};
    struct Window {
        const char* name;
        // A function and not a finished window, so that each one is created in its own turn of the
        // loop and destroyed before the next.
        std::function<TSeqBaseForm*()> make;
        std::vector<const char*> own;
    };
    const std::vector<Window> windows = {
        {"income", [] { return new TSeqMoneyInForm; },
         {"EAmount", "CBPayType", "CBToBook", "EToBook", "CBStatType", "SpeedButton1"}},
        {"expense", [] { return new TSeqMoneyOutForm; },
         {"EAmount", "CBPayType", "CBFromBook", "EFromBook", "CBStatType", "SpeedButton1"}},
        {"transfer", [] { return new TSeqMoneyChgForm; },
         {"EAmount", "CBPayType", "CBFromBook", "EFromBook", "CBToBook", "EToBook",
          "SpeedButton1", "SpeedButton3"}},
        {"physical purchase", [] { return new TSeqFixedInForm; },
         {"CBAccbkItem", "EName", "EAssetsNbr", "CBUnit", "EBuyCountAll", "EBuyCostPrice",
          "EPriceNow", "EBuyChargeAll", "EBalance", "CBPayType", "EPayFirst", "CBPayAssets",
          "EPayAssetsBlc", "SpAddPay", "EPayBorrow", "CBBank", "EBorrAssetsLink",
          "EBorrAssetsName"}},
        {"physical sale", [] { return new TSeqFixedSellForm; },
         {"SpSelect", "EAssetsId", "SpQryDetail", "DEName", "DEAssetsNbr", "DEAcctBkItemName",
          "EDOtherIncome", "EDCountNow", "EDUnit", "DEBuyCostPrice", "EDPriceNow", "EDBalance",
          "EDPayType", "LPayBorrow", "EDPayBorrow", "LReturnBorrow", "EDReturnBorrow",
          "LReturnState", "EDReturnState", "ESellCount", "EDUnitSell", "ESellValue", "ESellPrice",
          "CBPayAssets", "EPayAssetsBlc", "SpAddPay"}},
        {"investment sale", [] { return new TSeqInvestSellForm; },
         {"SpSelect", "EAssetsId", "SpQryDetail", "DEName", "DEAssetsNbr", "DEAcctBkItemName",
          "EDOtherIncome", "EDCountNow", "EDUnit", "DEBuyCostPrice", "EDPriceNow", "EDBalance",
          "ESellCount", "EDUnitSell", "ESellValue", "ESellPrice", "CBPayAssets", "EPayAssetsBlc",
          "SpAddPay"}},
        {"investment purchase", [] { return new TSeqInvestInForm; },
         {"CBAccbkItem", "CBPayType", "SpSelect", "EName", "EAssetsNbr", "EAssetsId", "CBUnit",
          "EBuyCountAll", "EBuyCostPrice", "EPriceNow", "EBuyChargeAll", "EBalance",
          "CBPayAssets", "EPayAssetsBlc", "SpAddPay"}},
        {"additional payment", [] { return new TSeqFixedAddPayForm; },
         {"SpSelect", "EAssetsId", "SpQryDetail", "DEName", "dxDBCurrencyEdit1", "EDCountNow",
          "CBPayType", "EBuyAddCharge", "CBPayAssets", "EPayAssetsBlc", "SpAddPay"}},
        {"loan repayment", [] { return new TSeqFixedRetBorrForm; },
         {"SpSelect", "EAssetsId", "SpQryDetail", "DEName", "EReturnBorrow", "CBPayAssets",
          "EPayAssetsBlc", "SpAddPay"}},
        {"physical income", [] { return new TSeqFixedInComeForm; },
         {"SpSelect", "EAssetsId", "SpQryDetail", "DEName", "CBInComeType", "ESellValue",
          "CBPayAssets", "EPayAssetsBlc", "SpAddPay"}},
        {"investment income", [] { return new TSeqInvestInComeForm; },
         {"SpSelect", "EAssetsId", "SpQryDetail", "DEName", "CBInComeType", "CBInComeMode",
          "EInComeValue", "EInComeCount", "EInComeUnit", "ECurrPrice", "CBPayAssets",
          "EPayAssetsBlc", "SpAddPay"}},
    };
    for (const Window& win : windows) {
        std::unique_ptr<TSeqBaseForm> w(win.make());
        // FrameOk tells whether the window's own lookups succeeded. The name checks that follow
        // are expectations, so one run lists each missing control of each window.
        EXPECT_TRUE(w->FrameOk()) << win.name;
        for (const char* c : common)
            EXPECT_NE(w->findChild<QWidget*>(c), nullptr) << win.name << " " << c;
        for (const char* c : win.own)
            EXPECT_NE(w->findChild<QWidget*>(c), nullptr) << win.name << " " << c;
        // Beyond being present in the layout, the controls must also have been stored in the
        // members that the code works with.
        EXPECT_NE(w->SpAdd, nullptr) << win.name;
        EXPECT_NE(w->Pan_Info, nullptr) << win.name;
    }
    // A failed lookup shows an error, so a silent run confirms that no window missed a control
    // while it was being built.
    EXPECT_TRUE(p.prompts().shown().empty()) << messages().join('|').toStdString();
}

// A layout without one of the frame's controls: one clear error, and the
// window is not shown, in every build type.
class BrokenForm : public TSeqBaseForm {
public:
    // The date edit has the type of a control the frame needs, but lookups go by object name, so
    // it does not count as found.
    BrokenForm() {
        new QDateEdit(this);  // no names at all
        FrameCreate();
    }
    void SpAddClick() override {}
    void SpCancelClick() override {}
};

TEST_F(FrameTest, AMissingControlIsAnErrorAndNoWindow) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // A window whose frame is not complete is given up, and the caller gets null in place of a
    // window.
    EXPECT_EQ(ShowBookingChild<BrokenForm>(&area), nullptr);
    QApplication::processEvents();
    // One message although each named control is absent: the search stops at the first name it
    // misses, TESqlDate, which spares the user a row of errors.
    EXPECT_EQ(messages(), QStringList({"2:窗体缺少控件：TESqlDate"}));
    // The rejected window goes by deferred deletion, which processEvents does not carry out
    // outside a running event loop, so those events are sent by hand. Several passes are made
    // because one deletion can queue another.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // A sound window opens.
    p.prompts().clear();
    // The same area still takes a window after it has turned one down.
    EXPECT_NE(ShowBookingChild<TSeqMoneyInForm>(&area), nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_TRUE(p.prompts().shown().empty());
}

}  // namespace
