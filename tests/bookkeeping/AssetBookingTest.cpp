// The physical purchase and the two sale windows, driven offscreen through
// their controls, with worked figures.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>
#include <memory>

#include "ShowWindow.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "bookkeeping/SeqAssetsWrites.h"
#include "bookkeeping/SeqFixedInFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqInvestSellFrm.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/MoneyFixture.h"

namespace {

const QString kCash = "钱包";     // asset 1, balance 1000
const QString kCard = "工资卡";   // asset 2, balance 50
const QString kAdmin = "管理员";  // member 100000, the one logged in
const QString kFamily = "家庭";   // member 1

// Chooses the entry as the user does, so that its change handler runs.
void chooseEntry(TAttachComboBox* combo, const QString& text) {
    // A failed ASSERT returns from this helper only. The calling test goes on with the combo
    // unchanged, so a missing entry usually shows up as a second failure further down.
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand once the new index is in place.
    emit combo->activated(i);
}

// Shared ground for the window tests: two accounts, a fixed asset counter and whole-row readers. A
// test fills a window through its controls, queues the answer to the confirmation, clicks SpAdd,
// then compares prompts, rows, balances and counters. Rows are compared as lists of strings in
// column order, so a column added or moved in assets or payment_seq shifts the expected lists and
// the indexes used with mid().
class AssetBookingTest : public MoneyFixture {
protected:
    void SetUp() override {
        // The logged-in member is a global; TearDown clears it so that it does not carry over into
        // the next test.
        CurrentUserId = "100000";
        addAsset(1, kCash, 10, "1000", "6222");
        addAsset(2, kCard, 12, "50", "6223");
        // Counter 3 hands out asset ids and holds the next one to use. Starting at 10 makes the
        // first asset bought 10 and its loan 11, clear of the ids 1, 2 and 5 to 8 that the tests
        // insert directly.
        p.exec("update Seq set SeqId=10 where SeqType=3");
    }
    void TearDown() override { CurrentUserId.clear(); }

    // Reads the first matching row as text. NULL becomes the word NULL so that it differs from an
    // empty string, and no match gives an empty list, which is why some tests assert a size of 29
    // before they slice the row.
    QStringList rowOf(const QString& table, const QString& key, int id) {
        db::Query q(&p.model().ConnectQV);
        q.setSql(QString("select * from %1 where %2=%3").arg(table, key).arg(id));
        QString err;
        EXPECT_TRUE(q.open(err)) << err.toStdString();
        QStringList out;
        for (int c = 0; !q.eof() && c < q.fieldNames().size(); ++c)
            out << (q.field(c).isNull() ? QString("NULL") : q.field(c).asString());
        return out;
    }
    // The asset row with its creation time cut to the day.
    QStringList asset(int id) {
        QStringList r = rowOf("assets", "assets_id", id);
        if (r.size() > 5) {
            // 19 characters is the length of a full date and time such as 2024-01-01 00:00:00. The
            // length is checked before the cut, so a value stored as a bare date would still fail,
            // while the comparison with today() stays free of the clock time.
            EXPECT_EQ(r[5].size(), 19) << r[5].toStdString();
            r[5] = r[5].left(10);
        }
        return r;
    }
    QStringList journal(int id) { return rowOf("payment_seq", "seq_id", id); }
    QString counter(int type) {
        return p.scalar(QString("select SeqId from Seq where SeqType=%1").arg(type));
    }
    QString count(const QString& table) { return p.scalar("select count(*) from " + table); }
    // setText emits textChanged just as keystrokes do, so the live rules of the window run at once
    // and may already have rewritten other boxes when this returns.
    static void type(QLineEdit* e, const QString& text) { e->setText(text); }

    // A physical asset (item 22, car) or investment, as a purchase would leave it.
    void registered(int id, const QString& name, int item, const QString& count,
                    const QString& cost, int payType = 1, const QString& sold = "0",
                    const QString& soldValue = "0", const QString& income = "0") {
        // The row has 29 values. Price, balance and purchase total come from count and cost: 4 and
        // 30 give a balance of 120. The one-argument arg() fills the lowest marker left wherever
        // it occurs, so the id also lands in the asset number, and the calls must keep this order.
        // The name goes between quotes as it is, so it must hold no apostrophe.
        p.exec(QString("insert into assets values (%1, '%2', %3, 100000, 0, "
                       "'2024-01-01 00:00:00', 1, %4, %5, %4*%5, 'R%1', %4, 0, %5, %4*%5, %7, 0, "
                       "%8, 0, 0, %6, 0, 0, 0, 0, 0, 0, 0, %9)")
                   .arg(id)
                   .arg(name)
                   .arg(item)
                   .arg(count, cost)
                   .arg(payType)
                   .arg(sold, soldValue, income));
    }
};

// ---- Purchase

void fillPurchase(TSeqFixedInForm& w, const QString& name, const QString& count,
                  const QString& total) {
    // The item is chosen first and the total typed last, because the cost and the current price
    // are derived from quantity and total. Fields a test wants to differ, such as the price, must
    // be set after this call.
    chooseEntry(w.CBAccbkItem, "房产");
    w.EName->setText(name);
    w.EAssetsNbr->setText("F-1");
    chooseEntry(w.CBOperator, kFamily);
    w.EBuyCountAll->setText(count);
    w.EBuyChargeAll->setText(total);
}

TEST_F(AssetBookingTest, PurchaseWindowOpensWithItsDefaults) {
    auto w = ShowActive<TSeqFixedInForm>();
    EXPECT_EQ(w->windowTitle(), "实物类资产记帐－买入");
    EXPECT_EQ(w->CBAccbkItem->currentText(), "房产");
    EXPECT_EQ(w->CBUnit->currentText(), "套");
    EXPECT_EQ(w->CBPayType->currentText(), "全额付款");
    EXPECT_EQ(w->CBOperator->currentIndex(), -1);
    EXPECT_EQ(w->CBPayAssets->currentIndex(), -1);
    EXPECT_EQ(w->CBBank->currentIndex(), -1);
    // Only the two accounts from SetUp are offered for payment, in id order.
    EXPECT_EQ(w->CBPayAssets->Items(), QStringList({kCash, kCard}));
    for (TCurrencyEdit* e : {w->EBuyCountAll, w->EBuyCostPrice, w->EBuyChargeAll, w->EPriceNow,
                             w->EBalance, w->EPayFirst, w->EPayBorrow, w->EPayAssetsBlc})
        EXPECT_EQ(e->text(), "0") << e->objectName().toStdString();
    // Full payment: the down payment holds the total and cannot be typed.
    EXPECT_TRUE(w->EPayFirst->isEnabled());
    // Read-only and disabled are different states here: with full payment the box stays enabled
    // but follows the total, while the loan boxes are disabled outright.
    EXPECT_TRUE(w->EPayFirst->isReadOnly());
    EXPECT_FALSE(w->EPayBorrow->isEnabled());
    EXPECT_FALSE(w->CBBank->isEnabled());
    EXPECT_FALSE(w->EBorrAssetsName->isEnabled());
    EXPECT_TRUE(w->EBorrAssetsLink->isEnabled());
    EXPECT_EQ(w->EName->maxLength(), 128);
    EXPECT_EQ(w->EAssetsNbr->maxLength(), 50);
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(AssetBookingTest, LiveRulesOfThePurchase) {
    auto w = ShowActive<TSeqFixedInForm>();
    // Quantity 3 and total 100: cost 33.33, price 33.33, value 100; then price 40: 120.
    type(w->EBuyCountAll, "3");
    type(w->EBuyChargeAll, "100");
    EXPECT_EQ(w->EBuyCostPrice->text(), "33.33");
    EXPECT_EQ(w->EPriceNow->text(), "33.33");
    // The value is 100 and not 99.99, so it does not come from the rounded price of 33.33 times 3.
    // Once a price is typed, the value is quantity times that price: 3 x 40 = 120.
    EXPECT_EQ(w->EBalance->text(), "100");
    EXPECT_EQ(w->EPayFirst->text(), "100") << "full payment follows the total";
    type(w->EPriceNow, "40");
    EXPECT_EQ(w->EBalance->text(), "120");
    // Halves to the even neighbour.
    type(w->EBuyCountAll, "1");
    // 0.125 and 0.375 have exact binary forms, so they are true ties and show the rounding rule
    // itself: 0.12 and 0.38, where rounding halves up would give 0.13 for the first.
    type(w->EBuyChargeAll, "0.125");
    EXPECT_EQ(w->EBuyCostPrice->text(), "0.12");
    type(w->EBuyChargeAll, "0.375");
    EXPECT_EQ(w->EBuyCostPrice->text(), "0.38");
    // Quantity 0: the derived figures are 0.
    type(w->EBuyCountAll, "0");
    EXPECT_EQ(w->EBuyCostPrice->text(), "0");
    EXPECT_EQ(w->EBalance->text(), "0");
    // A negative quantity is made positive on leaving the box.
    {
        // With signals blocked the live rules do not see the -2, so the correction can only come
        // from the exit handler called next.
        QSignalBlocker b(w->EBuyCountAll);
        w->EBuyCountAll->setText("-2");
    }
    w->EBuyCountAllExit();
    EXPECT_EQ(w->EBuyCountAll->text(), "2");

    // Loan mode: the split follows either box; the name follows bank and asset name.
    choose(w->CBPayType, "商业贷款");
    EXPECT_TRUE(w->EPayBorrow->isEnabled());
    EXPECT_FALSE(w->EPayFirst->isReadOnly());
    type(w->EBuyChargeAll, "2000");
    // Each box of the split fills the other with the rest of the total: 500 of 2000 leaves 1500,
    // and a loan of 1200 leaves 800. Tests that need a split that does not add up have to block
    // the signals of both boxes.
    type(w->EPayFirst, "500");
    EXPECT_EQ(w->EPayBorrow->text(), "1500");
    type(w->EPayBorrow, "1200");
    EXPECT_EQ(w->EPayFirst->text(), "800");
    w->EName->setText("  小房  ");
    // The loan name needs a bank as well as an asset name, so it stays empty until the bank is
    // chosen. The derived name then uses the asset name without its surrounding spaces.
    EXPECT_EQ(w->EBorrAssetsName->text(), "");
    choose(w->CBBank, "招商银行");
    EXPECT_EQ(w->EBorrAssetsName->text(), "招商银行_购买小房贷款");
    w->EName->setText("大房");
    EXPECT_EQ(w->EBorrAssetsName->text(), "招商银行_购买大房贷款");
    w->EBorrAssetsLink->setText("6225");
    w->CBBank->setCurrentIndex(-1);
    // Changing the index in code does not send activated, so the handler is called directly.
    // Taking the bank away clears the loan name and also the typed account.
    w->CBBankChange();
    EXPECT_EQ(w->EBorrAssetsName->text(), "");
    EXPECT_EQ(w->EBorrAssetsLink->text(), "");
    EXPECT_TRUE(p.prompts().shown().empty());

    // A down payment above the total: warning, total and no loan.
    type(w->EPayFirst, "2500");
    // A message reads as level and text: 0 for success, 1 for a warning, 2 for an error, and a
    // question mark for the confirmation. The live check warns while typing, before any save, and
    // puts the offending box at the total and the other at 0.
    EXPECT_EQ(messages(), QStringList({"1:[首付额]不可以大于[买入支付]金额"}));
    EXPECT_EQ(w->EPayFirst->text(), "2000");
    EXPECT_EQ(w->EPayBorrow->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), w->EPayFirst);
    p.prompts().clear();
    type(w->EPayBorrow, "2500");
    EXPECT_EQ(messages(), QStringList({"1:[贷款额]不可以大于[买入支付]金额"}));
    EXPECT_EQ(w->EPayBorrow->text(), "2000");
    EXPECT_EQ(w->EPayFirst->text(), "0");

    // Owned before: nothing paid, nothing borrowed.
    choose(w->CBPayType, "系统初始");
    EXPECT_FALSE(w->EPayFirst->isEnabled());
    EXPECT_FALSE(w->CBPayAssets->isEnabled());
    EXPECT_FALSE(w->SpAddPay->isEnabled());
    EXPECT_EQ(w->EPayFirst->text(), "0");
    EXPECT_EQ(w->EPayBorrow->text(), "0");
}

// Guards the difference between deriving an empty loan name, which must keep a typed account, and
// removing the bank, which clears it. The last steps save the purchase and read the account from
// asset 11, the loan, to show that the typed value reaches the table.
TEST_F(AssetBookingTest, ATypedLoanAccountSurvivesTheLoanNamesDerivation) {
    auto w = ShowActive<TSeqFixedInForm>();
    fillPurchase(*w, "小房", "1", "2000");
    choose(w->CBPayType, "商业贷款");
    type(w->EPayFirst, "500");
    choose(w->CBPayAssets, kCash);
    // No bank yet: editing the name or number derives the (empty) name again
    // and keeps the account.
    w->EBorrAssetsLink->setText("6222");
    w->EName->setText("小房子");
    EXPECT_EQ(w->EBorrAssetsLink->text(), "6222");
    w->EAssetsNbr->setText("F-2");
    EXPECT_EQ(w->EBorrAssetsLink->text(), "6222");
    choose(w->CBPayType, "公积金贷款");
    EXPECT_EQ(w->EBorrAssetsLink->text(), "6222");
    choose(w->CBBank, "招商银行");
    w->EName->setText("大房");
    EXPECT_EQ(w->EBorrAssetsName->text(), "招商银行_购买大房贷款");
    EXPECT_EQ(w->EBorrAssetsLink->text(), "6222");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:买入录入成功!"}));
    EXPECT_EQ(p.scalar("select assets_nbr from assets where assets_id=11"), "6222");
}

TEST_F(AssetBookingTest, PurchaseOutright) {
    auto w = ShowActive<TSeqFixedInForm>();
    w->TESqlDate->setDate(QDate(2024, 3, 5));
    fillPurchase(*w, " 汽车 ", "1", "300");
    choose(w->CBPayAssets, kCash);
    EXPECT_EQ(w->EPayAssetsBlc->text(), "1000");
    w->MDesc->setPlainText("it's mine");
    // The answer is queued before the click, because the question comes up inside the click and
    // has to be answered there.
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:买入录入成功!"}));
    // The name is stored trimmed. The creation time is the day of the run, while the chosen date
    // of 2024-03-05 goes into the journal row only.
    EXPECT_EQ(asset(10), QStringList({"10", "汽车", "21", "1", "0", today(), "1", "1", "300",
                                      "300", "F-1", "1", "0", "300", "300", "0", "0", "0", "0",
                                      "0", "1", "300", "1", "0", "0", "0", "0", "0", "0"}));
    // The row reads from asset 1 to asset 10, kind 14, with quantity 1 and price 300 at the end.
    // The apostrophe in the note has to come through the write unchanged.
    EXPECT_EQ(journal(1), QStringList({"1", "2024-03-05", "300", "1", "1", "10", "14", "1",
                                       today(), "0", "0", "it's mine", "0", "1", "300"}));
    EXPECT_EQ(count("payment_seq"), "1");
    EXPECT_EQ(balance(1), "700");
    // One journal row was written, so its counter moved from 1 to 2, and one asset id was drawn,
    // from 10 to 11.
    EXPECT_EQ(counter(1), "2");
    EXPECT_EQ(counter(3), "11");
    EXPECT_TRUE(safetyCopyTaken());
    // Reset: inputs back, the date kept.
    EXPECT_EQ(w->EName->text(), "");
    EXPECT_EQ(w->EBuyChargeAll->text(), "0");
    EXPECT_EQ(w->CBPayAssets->currentIndex(), -1);
    EXPECT_EQ(w->TESqlDate->date(), QDate(2024, 3, 5));
}

TEST_F(AssetBookingTest, PurchaseWithADownPaymentAndALoan) {
    auto w = ShowActive<TSeqFixedInForm>();
    w->TESqlDate->setDate(QDate(2024, 3, 5));
    fillPurchase(*w, "房子", "1", "2000.3");
    choose(w->CBPayType, "商业贷款");
    type(w->EPayFirst, "500.1");
    EXPECT_EQ(w->EPayBorrow->text(), "1500.2");
    choose(w->CBPayAssets, kCash);
    choose(w->CBBank, "中国工商银行");
    w->EBorrAssetsLink->setText("L-9");
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:买入录入成功!"}));
    // From column 20 on, the purchase records how it was paid: pay type 2, down payment 500.1 from
    // asset 1, loan 1500.2 held by asset 11. This ties the two new rows together, so both ids must
    // be drawn before the first is written.
    EXPECT_EQ(asset(10), QStringList({"10", "房子", "21", "1", "0", today(), "1", "1", "2000.3",
                                      "2000.3", "F-1", "1", "0", "2000.3", "2000.3", "0", "0",
                                      "0", "0", "0", "2", "500.1", "1", "1500.2", "11", "0", "1",
                                      "0", "0"}));
    // The loan carries the member logged in, not the one chosen for the purchase.
    EXPECT_EQ(asset(11), QStringList({"11", "中国工商银行_购买房子贷款", "11", "100000", "0",
                                      today(), "1", "1", "0", "-1500.2", "L-9", "0", "0", "0",
                                      "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                      "0", "1", "0"}));
    // The purchase is split into two rows that both point at asset 10: kind 14 from the paying
    // account and kind 15 from the loan asset. Both carry the full quantity and unit price, so
    // those two columns must not be summed over the rows. An empty note is stored as NULL.
    EXPECT_EQ(journal(1), QStringList({"1", "2024-03-05", "500.1", "1", "1", "10", "14", "1",
                                       today(), "0", "0", "NULL", "0", "1", "2000.3"}));
    EXPECT_EQ(journal(2), QStringList({"2", "2024-03-05", "1500.2", "1", "11", "10", "15", "1",
                                       today(), "0", "0", "NULL", "0", "1", "2000.3"}));
    // Only the down payment leaves the account: 1000 - 500.1 = 499.9. The borrowed part stands as
    // the negative balance of the loan asset.
    EXPECT_EQ(balance(1), "499.9");
    EXPECT_EQ(counter(1), "3");
    EXPECT_EQ(counter(3), "12");
}

TEST_F(AssetBookingTest, PurchaseOwnedBeforeAndALoanWithoutADownPayment) {
    auto w = ShowActive<TSeqFixedInForm>();
    fillPurchase(*w, "老房", "1", "0");
    // A total of 0 derives a price of 0, which would be refused, so the actual price is typed
    // after it. The asset is then worth 5000 though nothing was paid.
    type(w->EPriceNow, "5000");
    choose(w->CBPayType, "系统初始");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:买入录入成功!"}));
    QStringList a = asset(10);
    ASSERT_EQ(a.size(), 29);
    EXPECT_EQ(a.mid(7, 3), QStringList({"1", "5000", "5000"}));
    EXPECT_EQ(a.mid(20, 7), QStringList({"5", "0", "0", "0", "0", "0", "0"}));
    // The kind-14 row is written even when nothing is paid, with amount 0 and 0 in place of a
    // paying asset.
    EXPECT_EQ(journal(1).mid(2, 5), QStringList({"0", "1", "0", "10", "14"}));
    EXPECT_EQ(balance(1), "1000");

    // A loan with no down payment: no paying asset needed, no balance change.
    p.prompts().clear();
    // The same window is used again after its reset, so the new asset is 11, its loan 12, and the
    // journal goes on with rows 2 and 3.
    fillPurchase(*w, "车位", "1", "100");
    choose(w->CBPayType, "公积金贷款");
    type(w->EPayFirst, "0");
    EXPECT_EQ(w->EPayBorrow->text(), "100");
    choose(w->CBBank, "中国银行");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:买入录入成功!"}));
    EXPECT_EQ(journal(2).mid(2, 5), QStringList({"0", "1", "0", "11", "14"}));
    EXPECT_EQ(journal(3).mid(2, 5), QStringList({"100", "1", "12", "11", "15"}));
    EXPECT_EQ(asset(11).mid(20, 7), QStringList({"3", "0", "0", "100", "12", "0", "1"}));
    EXPECT_EQ(asset(12)[9], "-100");
    EXPECT_EQ(balance(1), "1000");
}

TEST_F(AssetBookingTest, PurchaseRefusals) {
    using W = TSeqFixedInForm;
    // Each case starts from a purchase that would be accepted, 1 for 1000 paid from an account
    // holding exactly 1000, and spoils it. The cases thus also fix which check answers first when
    // the spoiled input breaks more than one rule.
    const struct {
        const char* name;
        std::function<void(W&)> input;
        QString message;
        QString focused;
    } cases[] = {
        {"no item", [](W& w) { w.CBAccbkItem->setCurrentIndex(-1); }, "请选择资产科目",
         "CBAccbkItem"},
        {"no name", [](W& w) { w.EName->clear(); }, "请输入资产名称", "EName"},
        {"no member", [](W& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择家庭成员",
         "CBOperator"},
        {"no unit", [](W& w) { w.CBUnit->setCurrentIndex(-1); }, "请选择买入单位", "CBUnit"},
        {"no quantity", [](W& w) { w.EBuyCountAll->setText(""); }, "请输入买入数量",
         "EBuyCountAll"},
        {"quantity 0", [](W& w) { w.EBuyCountAll->setText("0"); w.EPriceNow->setText("5"); },
         "买入数量必须大于0,请重新输入", "EBuyCountAll"},
        {"no price", [](W& w) { w.EPriceNow->setText(""); }, "请输入当前实际单价", "EPriceNow"},
        {"price 0", [](W& w) { w.EPriceNow->setText("0"); }, "当前实际单价必须大于0,请重新输入",
         "EPriceNow"},
        {"no pay type", [](W& w) { w.CBPayType->setCurrentIndex(-1); }, "请选择付款方式",
         "CBPayType"},
        {"full payment of 0",
         [](W& w) {
             w.EBuyChargeAll->setText("0");
             // A total of 0 also pulls the derived price to 0. Typing 5 again keeps the price
             // check from answering before the one on the down payment.
             w.EPriceNow->setText("5");
         },
         "首付额必须大于0,请重新输入", "EPayFirst"},
        {"full payment without a paying asset", [](W& w) { w.CBPayAssets->setCurrentIndex(-1); },
         "请选择首付资产", "CBPayAssets"},
        {"full payment above the balance: one cent",
         [](W& w) { w.EBuyChargeAll->setText("1000.01"); },
         "首付资产金额不足,请重新选择首付资产", "CBPayAssets"},
        {"loan without a paying asset",
         [](W& w) {
             chooseEntry(w.CBPayType, "商业贷款");
             w.EPayFirst->setText("400");
             w.CBPayAssets->setCurrentIndex(-1);
             chooseEntry(w.CBBank, "中国银行");
         },
         "请选择首付资产", "CBPayAssets"},
        {"loan of 0",
         [](W& w) {
             chooseEntry(w.CBPayType, "商业贷款");
             // A down payment equal to the total is allowed while typing and leaves a loan of 0,
             // so this is caught only on saving.
             w.EPayFirst->setText("1000");
         },
         "贷款额必须大于0,请重新输入", "EPayBorrow"},
        {"no bank",
         [](W& w) {
             chooseEntry(w.CBPayType, "商业贷款");
             w.EPayFirst->setText("400");
         },
         "请选择贷款银行", "CBBank"},
        {"split one cent off the total",
         [](W& w) {
             chooseEntry(w.CBPayType, "商业贷款");
             chooseEntry(w.CBBank, "中国银行");
             w.EBuyChargeAll->setText("100");
             // Without the blockers the second box would rewrite the first and the sum would be
             // right again. 30 + 70.01 misses the total of 100 by a single cent, which must be
             // enough for a refusal.
             QSignalBlocker a(w.EPayFirst), b(w.EPayBorrow);
             w.EPayFirst->setText("30");
             w.EPayBorrow->setText("70.01");
         },
         "[首付额]+[贷款额]与[买入总需支付]不相等，请重新输入[首付额]或[贷款额]", "EPayBorrow"},
        {"no loan name",
         [](W& w) {
             chooseEntry(w.CBPayType, "商业贷款");
             chooseEntry(w.CBBank, "中国银行");
             w.EPayFirst->setText("400");
             // Choosing the bank and typing the asset name derive the loan name, so it has to be
             // cleared as the last step.
             w.EBorrAssetsName->clear();
         },
         "请输入贷款名称", "EBorrAssetsName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = ShowActive<W>();
        fillPurchase(*w, "房子", "1", "1000");
        choose(w->CBPayAssets, kCash);
        p.prompts().clear();
        c.input(*w);
        // The input step may raise live warnings of its own; they are dropped so that exactly one
        // prompt, the refusal, is counted after the click.
        p.prompts().clear();
        w->SpAdd->click();
        ASSERT_EQ(p.prompts().shown().size(), 1u) << messages().join('|').toStdString();
        EXPECT_EQ(p.prompts().last().level, 1);
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().focused, c.focused);
        // All cases share one database, so the untouched counters, rows and missing safety copy
        // show that a refusal comes before ids are drawn and before the copy is made. The 3 assets
        // are the state before any purchase.
        EXPECT_EQ(counter(1), "1");
        EXPECT_EQ(counter(3), "10");
        EXPECT_EQ(count("payment_seq"), "0");
        EXPECT_EQ(count("assets"), "3");
        EXPECT_FALSE(safetyCopyTaken());
    }
    // The exact split in cents is accepted (500.1 + 1500.2 = 2000.3 as doubles differs).
    auto w = ShowActive<W>();
    fillPurchase(*w, "房子", "1", "2000.3");
    choose(w->CBPayType, "商业贷款");
    choose(w->CBBank, "中国银行");
    choose(w->CBPayAssets, kCash);
    {
        QSignalBlocker a(w->EPayFirst), b(w->EPayBorrow);
        w->EPayFirst->setText("500.1");
        w->EPayBorrow->setText("1500.2");
    }
    p.prompts().clear();
    // Reaching the question proves that the checks were passed; the No then stops the save before
    // an asset id is drawn.
    p.prompts().answerNo();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？"}));
    EXPECT_EQ(counter(3), "10") << "No draws nothing";
}

class AssetFailureTest : public AssetBookingTest {
protected:
    // Makes SQLite reject a chosen write with a known text, which the window appends to its own
    // message. The condition may use new.column to pick one of several writes to the same table.
    // The trigger fires on each matching statement until it is dropped, and the tests drop it at
    // the end of each round.
    void failOn(const QString& event, const QString& when = "1") {
        p.exec(QString("create temp trigger fail_once before %1 when %2 "
                       "begin select raise(abort, '写入被拒绝'); end")
                   .arg(event, when));
    }
};

TEST_F(AssetFailureTest, PurchaseFailures) {
    // The cases follow the order of the writes: purchased asset, kind-14 row, paying balance,
    // kind-15 row, loan asset. Adding or moving a write changes which step a trigger hits and may
    // change the counters expected after it.
    const struct {
        const char* name;
        QString event;
        QString message;
        QString seqAfter;     // journal counter
        QString assetsAfter;  // asset counter
    } cases[] = {
        // The first write: nothing restored, the asset ids drawn stay used.
        {"new asset", "insert on assets", "2:新建资产错误,写入被拒绝", "1", "12"},
        // After it: the safety copy comes back with the counters of before the draws.
        {"kind-14 row", "insert on payment_seq", "2:生成首付流水错误,写入被拒绝", "1", "10"},
        {"paying balance", "update on assets", "2:更新首付资产错误,写入被拒绝", "1", "10"},
        {"kind-15 row", "insert on payment_seq when new.seq_type=15",
         "2:生成贷款流水错误,写入被拒绝", "1", "10"},
        {"loan asset", "insert on assets when new.acctbk_item=11", "2:新增贷款资产错误,写入被拒绝",
         "1", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = ShowActive<TSeqFixedInForm>();
        fillPurchase(*w, "房子", "1", "2000");
        choose(w->CBPayType, "商业贷款");
        type(w->EPayFirst, "500");
        choose(w->CBPayAssets, kCash);
        choose(w->CBBank, "中国银行");
        // The first case leaves the asset counter at 12, since the ids for purchase and loan were
        // both drawn and nothing was restored, so each round sets it back to 10.
        p.exec("update Seq set SeqId=10 where SeqType=3");
        // The condition is split from the event because failOn adds its own when clause. An event
        // without one gets the condition 1, which is true for every row.
        failOn(c.event.section(" when ", 0, 0),
               c.event.contains(" when ") ? c.event.section(" when ", 1) : "1");
        p.prompts().clear();
        p.prompts().answerYes();
        w->SpAdd->click();
        EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", c.message}));
        EXPECT_EQ(count("assets"), "3");
        EXPECT_EQ(count("payment_seq"), "0");
        EXPECT_EQ(balance(1), "1000");
        EXPECT_EQ(counter(1), c.seqAfter);
        EXPECT_EQ(counter(3), c.assetsAfter);
        EXPECT_EQ(w->EName->text(), "房子") << "inputs stay after a failure";
        p.exec("drop trigger if exists fail_once");
    }
}

// ---- Sales

// Answers the picker: confirms the row with that id (empty: leaves it).
void pickWhenShown(const QString& id, QStringList* offered = nullptr) {
    // The click on SpSelect does not return while the picker is open, so this must be called
    // before it. The zero timer waits for the event loop, which is the picker's own once it is
    // shown, and the lambda then acts on the active modal window. A list passed as offered must
    // outlive that moment.
    QTimer::singleShot(0, [id, offered] {
        auto* d = qobject_cast<TSelectAssetsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        db::Query& q = QvModel->ADSelectAssets;
        if (offered) offered->clear();
        for (int r = 0; r < q.recordCount(); ++r) {
            const QString rowId = db::Field(q.value(r, q.fieldIndex("assets_id"))).asString();
            if (offered) *offered << rowId;
            if (rowId == id) d->dxDBGrid1->selectRow(r);
        }
        (id.isEmpty() ? d->SpOut : d->SpOk)->click();
    });
}

template <class W>
void chooseAsset(W& w, const QString& id, QStringList* offered = nullptr) {
    pickWhenShown(id, offered);
    // Blocks until the queued timer has closed the picker.
    w.SpSelect->click();
    // The window is active again after the modal picker, so focus changes are real.
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
}

TEST_F(AssetBookingTest, SaleWithAGainThenASellOutWithALoss) {
    registered(5, "汽车", 22, "4", "30");
    auto w = ShowActive<TSeqFixedSellForm>();
    EXPECT_EQ(w->windowTitle(), "实物类资产记帐－卖出");
    EXPECT_EQ(w->SpSelect->text(), "选择要卖出的实物类资产");
    EXPECT_FALSE(w->ESellCount->isEnabled());
    EXPECT_FALSE(w->ESellValue->isEnabled());
    chooseAsset(*w, "5");
    EXPECT_EQ(w->findChild<QLineEdit*>("DEName")->text(), "汽车");
    EXPECT_EQ(w->findChild<QLineEdit*>("EDCountNow")->text(), "4");
    EXPECT_EQ(w->findChild<QLineEdit*>("EDUnitSell")->text(), "套");
    EXPECT_TRUE(w->ESellCount->isEnabled());

    w->TESqlDate->setDate(QDate(2024, 6, 1));
    type(w->ESellCount, "3");
    type(w->ESellValue, "100");
    EXPECT_EQ(w->ESellPrice->text(), "33.33");
    choose(w->CBPayAssets, kCash);
    choose(w->CBOperator, kAdmin);
    w->MDesc->setPlainText("卖给'老王'");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:卖出录入成功!"}));
    // The gain from the unrounded average 33.333...: 10, not 9.99.
    QStringList a = asset(5);
    ASSERT_EQ(a.size(), 29);
    EXPECT_EQ(a.mid(7, 3), QStringList({"1", "33.33", "33.33"}));  // count, price, balance
    EXPECT_EQ(a.mid(15, 6), QStringList({"3", "33.33", "100", "1", "10", "1"}));
    EXPECT_EQ(a[4], "0");
    EXPECT_EQ(a[13], "30") << "cost price unchanged";
    // A sale runs the other way round from a purchase: from the sold asset 5 to the receiving
    // account 1, here as kind 17.
    EXPECT_EQ(journal(1), QStringList({"1", "2024-06-01", "100", "1", "5", "1", "17", "100000",
                                       today(), "0", "0", "卖给'老王'", "0", "3", "33.33"}));
    EXPECT_EQ(balance(1), "1100");
    EXPECT_EQ(counter(1), "2");
    // The panel shows the asset as the sale left it; the inputs are reset.
    EXPECT_EQ(w->findChild<QLineEdit*>("EDCountNow")->text(), "1");
    EXPECT_EQ(w->ESellCount->text(), "0");
    EXPECT_EQ(w->CBOperator->currentIndex(), -1);
    EXPECT_EQ(w->CBPayAssets->currentText(), kCash);
    EXPECT_EQ(w->EPayAssetsBlc->text(), "1100");

    // The rest for 10: sold out with a loss.
    p.prompts().clear();
    type(w->ESellCount, "1");
    type(w->ESellValue, "10");
    // The reset after a sale clears the member but keeps the asset and the receiving account, so
    // only the member is chosen again.
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:卖出录入成功!"}));
    a = asset(5);
    EXPECT_EQ(a.mid(7, 3), QStringList({"0", "10", "0"}));
    // The totals span both sales: 4 sold for 110, average 27.5, gain 110 - 4 x 30 = -10. Type 2
    // marks the loss where type 1 marked the gain.
    EXPECT_EQ(a.mid(15, 6), QStringList({"4", "27.5", "110", "2", "-10", "1"}));
    EXPECT_EQ(a[4], "2") << "sold out";
    EXPECT_EQ(balance(1), "1110");
    // A further sale is refused, and the picker no longer offers the asset.
    p.prompts().clear();
    w->SpAdd->click();
    // The quantity box is back at 0 as well, yet the message is about the stock, so the check on
    // the current quantity comes first.
    EXPECT_EQ(messages(), QStringList({"1:当前数量必须大于0"}));
    QStringList offered;
    chooseAsset(*w, "", &offered);
    EXPECT_FALSE(offered.contains("5"));
}

TEST_F(AssetBookingTest, SaleFigures) {
    // Two sales add up: 2 for 50 then 1 for 40 give N 3, V 90, average 30.
    SaleOld old;
    old.countNow = 5;
    old.buyCostPrice = 20;
    SaleFigures f = ComputeSale(old, 2, 50, 25);
    // The result of the first sale is carried into the old state by hand, as a stored row would
    // carry it. The gain is then 90 - 3 x 20 = 30, and the status stays 0 because 2 of the 5 are
    // left.
    old.countNow = f.countNow;
    old.sellValueAll = f.sellValueAll;
    old.sellCountAll = f.sellCountAll;
    f = ComputeSale(old, 1, 40, 40);
    EXPECT_EQ(f.sellCountAll, 3);
    EXPECT_EQ(f.sellValueAll, 90);
    EXPECT_EQ(f.sellPriceAll, 30);
    EXPECT_EQ(f.gain.diffValue, 30);
    EXPECT_EQ(f.status, 0);
    // A sale value of 0: price and balance 0, the gain falls.
    SaleOld o2;
    o2.countNow = 2;
    o2.buyCostPrice = 10;
    o2.otherIncome = 5;
    f = ComputeSale(o2, 1, 0, 0);
    EXPECT_EQ(f.priceNow, 0);
    EXPECT_EQ(f.balance, 0);
    // The gain counts other income: 0 received + 5 income - 1 x 10 cost = -5.
    EXPECT_EQ(f.gain.diffValue, -5);
    EXPECT_EQ(f.gain.diffType, 2);
}

TEST_F(AssetBookingTest, SaleReadsTheRowAgainWhenSaving) {
    registered(5, "汽车", 22, "3", "30");
    auto w = ShowActive<TSeqFixedSellForm>();
    chooseAsset(*w, "5");
    type(w->ESellCount, "2");
    type(w->ESellValue, "80");
    choose(w->CBPayAssets, kCash);
    choose(w->CBOperator, kAdmin);
    // Another window sold two meanwhile.
    p.exec("update assets set count_now=1, sell_count_all=2, sell_value_all=70 where assets_id=5");
    p.prompts().answerYes();
    w->SpAdd->click();
    // The window still showed 3, so selling 2 passed the checks before the question. The row read
    // after the Yes holds only 1, and the sale stops as a warning with no id drawn.
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "1:卖出数量不能超过当前数量"}));
    EXPECT_EQ(asset(5)[7], "1");
    EXPECT_EQ(count("payment_seq"), "0");
    EXPECT_EQ(counter(1), "1");
    EXPECT_EQ(balance(1), "1000");
}

TEST_F(AssetBookingTest, SaleRefusalsAndTheLiveQuantityLimit) {
    registered(5, "汽车", 22, "3", "30");
    registered(6, "旧车", 22, "0", "30");
    using W = TSeqFixedSellForm;
    const struct {
        const char* name;
        std::function<void(W&)> input;
        QString message;
        QString focused;
    } cases[] = {
        {"no asset (focus unchanged)", [](W&) {}, "请选择要卖出的资产", "SpSelect"},
        {"nothing left", [](W& w) { chooseAsset(w, "6"); }, "当前数量必须大于0", "EDCountNow"},
        {"quantity 0", [](W& w) { chooseAsset(w, "5"); }, "卖出数量必须大于0,请重新输入",
         "ESellCount"},
        {"quantity above",
         [](W& w) {
             chooseAsset(w, "5");
             // Blocked signals let a 4 stand in the box; otherwise the live limit would cut it to
             // 3 at once and the check on saving would not be reached.
             QSignalBlocker b(w.ESellCount);
             w.ESellCount->setText("4");
         },
         "卖出数量不能超过当前数量", "ESellCount"},
        {"no receiving asset",
         [](W& w) {
             chooseAsset(w, "5");
             // The sale value stays at 0 here, and the refusal is still about the receiving asset:
             // a sale for nothing is allowed.
             w.ESellCount->setText("1");
             w.CBPayAssets->setCurrentIndex(-1);
         },
         "请选择收入资产", "CBPayAssets"},
        {"no member",
         [](W& w) {
             chooseAsset(w, "5");
             w.ESellCount->setText("1");
             w.CBOperator->setCurrentIndex(-1);
         },
         "请选择家庭成员", "CBOperator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = ShowActive<W>();
        choose(w->CBPayAssets, kCash);
        choose(w->CBOperator, kAdmin);
        c.input(*w);
        p.prompts().clear();
        w->SpAdd->click();
        ASSERT_EQ(p.prompts().shown().size(), 1u) << messages().join('|').toStdString();
        EXPECT_EQ(p.prompts().last().level, 1);
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().focused, c.focused);
        EXPECT_EQ(counter(1), "1");
        EXPECT_EQ(count("payment_seq"), "0");
        EXPECT_EQ(asset(5)[7], "3");
        EXPECT_FALSE(safetyCopyTaken());
    }
    // Typing more than is held: the warning at once and the current quantity.
    auto w = ShowActive<W>();
    chooseAsset(*w, "5");
    EXPECT_FALSE(w->findChild<QWidget*>("EDPayBorrow")->isEnabled()) << "paid in full";
    p.prompts().clear();
    type(w->ESellCount, "5");
    EXPECT_EQ(messages(), QStringList({"1:卖出数量不能超过当前数量"}));
    EXPECT_EQ(w->ESellCount->text(), "3");
    EXPECT_EQ(QApplication::focusWidget(), w->ESellCount);
    // A nothing-left asset can be chosen, but its boxes stay disabled.
    chooseAsset(*w, "6");
    EXPECT_FALSE(w->ESellCount->isEnabled());
    // No at the question changes nothing.
    chooseAsset(*w, "5");
    type(w->ESellCount, "1");
    choose(w->CBPayAssets, kCash);
    choose(w->CBOperator, kAdmin);
    p.prompts().clear();
    p.prompts().answerNo();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？"}));
    EXPECT_EQ(asset(5)[7], "3");
    EXPECT_EQ(counter(1), "1");
}

TEST_F(AssetBookingTest, LoanControlsFollowThePayTypeOfTheChosenAsset) {
    registered(5, "房子", 21, "1", "100", 2);
    registered(6, "汽车", 22, "1", "100", 1);
    auto w = ShowActive<TSeqFixedSellForm>();
    const QStringList loan = {"LPayBorrow",    "EDPayBorrow",  "LReturnBorrow",
                              "EDReturnBorrow", "LReturnState", "EDReturnState"};
    // Counts how many of the six loan controls are enabled, so 6 means all of them and 0 none; a
    // value in between would show a control left out of the switch.
    auto enabled = [&] {
        int n = 0;
        for (const QString& name : loan) n += w->findChild<QWidget*>(name)->isEnabled();
        return n;
    };
    EXPECT_EQ(enabled(), 6) << "enabled before any choice";
    chooseAsset(*w, "6");
    EXPECT_EQ(enabled(), 0);
    chooseAsset(*w, "5");
    EXPECT_EQ(enabled(), 6);
    EXPECT_EQ(w->findChild<QLineEdit*>("EDPayType")->text(), "商业贷款");
}

TEST_F(AssetBookingTest, InvestmentOfItem33IsSoldWhole) {
    registered(7, "理财A", 33, "1", "10000");
    registered(8, "股票B", 31, "100", "10");
    auto w = ShowActive<TSeqInvestSellForm>();
    EXPECT_EQ(w->windowTitle(), "投资类资产记帐－卖出");
    EXPECT_EQ(w->SpSelect->text(), "选择要卖出的投资类资产");
    EXPECT_EQ(w->findChild<QWidget*>("EDPayBorrow"), nullptr);
    chooseAsset(*w, "7");
    // An asset of item 33 is sold in one piece: the quantity is filled with what is held and the
    // box locked, leaving only the value to type. Item 31 below keeps its quantity open.
    EXPECT_EQ(w->ESellCount->text(), "1");
    EXPECT_FALSE(w->ESellCount->isEnabled());
    EXPECT_TRUE(w->ESellValue->isEnabled());
    // The cancel applies the rule again.
    w->SpCancel->click();
    EXPECT_EQ(w->ESellCount->text(), "1");
    EXPECT_FALSE(w->ESellCount->isEnabled());
    // Another investment enables the box again.
    chooseAsset(*w, "8");
    EXPECT_TRUE(w->ESellCount->isEnabled());
    chooseAsset(*w, "7");
    type(w->ESellValue, "10300");
    choose(w->CBPayAssets, kCard);
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:卖出录入成功!"}));
    // An investment sale is journal kind 19, where a physical one is kind 17. The gain is 10300 -
    // 10000 = 300, and the card rises from 50 to 10350.
    EXPECT_EQ(journal(1).mid(2, 5), QStringList({"10300", "1", "7", "2", "19"}));
    QStringList a = asset(7);
    EXPECT_EQ(a[4], "2");
    EXPECT_EQ(a.mid(18, 2), QStringList({"1", "300"}));
    EXPECT_EQ(balance(2), "10350");
}

TEST_F(AssetFailureTest, SaleFailuresRestoreAndShowTheStepOnce) {
    // Two of the steps update the assets table, so the condition on new.assets_id tells the sold
    // asset 5 from the receiving account 1.
    const struct {
        const char* name;
        QString event, when;
        QString message;
    } cases[] = {
        {"asset update (first write)", "update on assets", "new.assets_id=5",
         "2:更新资产错误,写入被拒绝"},
        {"journal row", "insert on payment_seq", "1", "2:生成付款流水错误,写入被拒绝"},
        {"receiving balance", "update on assets", "new.assets_id=1", "2:更新付款资产错误,写入被拒绝"},
    };
    // Registered once for all rounds: if one failure did not put the row back, the next round
    // would start from a wrong quantity and fail too.
    registered(5, "汽车", 22, "3", "30");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = ShowActive<TSeqFixedSellForm>();
        chooseAsset(*w, "5");
        type(w->ESellCount, "1");
        type(w->ESellValue, "40");
        choose(w->CBPayAssets, kCash);
        choose(w->CBOperator, kAdmin);
        failOn(c.event, c.when);
        p.prompts().clear();
        p.prompts().answerYes();
        w->SpAdd->click();
        EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", c.message}));
        EXPECT_EQ(asset(5)[7], "3");
        EXPECT_EQ(asset(5)[15], "0");
        EXPECT_EQ(count("payment_seq"), "0");
        EXPECT_EQ(counter(1), "1");
        EXPECT_EQ(balance(1), "1000");
        p.exec("drop trigger if exists fail_once");
    }
    // A receiving asset that cannot be read: its text once, everything back.
    auto w = ShowActive<TSeqFixedSellForm>();
    chooseAsset(*w, "5");
    type(w->ESellCount, "1");
    choose(w->CBPayAssets, kCash);
    choose(w->CBOperator, kAdmin);
    // SQLite accepts text in a numeric column, so the balance becomes unreadable. This happens
    // after the account was chosen, so the error comes from the read made while saving. It stands
    // last because the account stays in this state.
    p.exec("update assets set balance='x' where assets_id=1");
    p.prompts().clear();
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "2:该资产的金额错误"}));
    EXPECT_EQ(asset(5)[7], "3");
    EXPECT_EQ(count("payment_seq"), "0");
}

}  // namespace
