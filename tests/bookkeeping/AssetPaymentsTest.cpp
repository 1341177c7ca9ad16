// The investment purchase, the additional payment, the loan repayment and the
// two income windows driven offscreen: the asset picker is answered by a
// timer, the prompts by the scripted prompter.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "ShowWindow.h"
#include "bookkeeping/AssetBookingWrites.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInComeFrm.h"
#include "bookkeeping/SeqFixedRetBorrFrm.h"
#include "bookkeeping/SeqInvestInComeFrm.h"
#include "bookkeeping/SeqInvestInFrm.h"
#include "core/AttachComboBox.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataEdit.h"
#include "tests/support/MoneyFixture.h"
#include "tests/support/PickerAnswer.h"

namespace {

const QString kCash = "钱包";     // asset 1, balance 100.1
const QString kAdmin = "管理员";  // member 100000
const QString kConfirm = "?:确认要保存本次操作吗？";

class AssetPaymentsTest : public MoneyFixture {
protected:
    void SetUp() override {
        addAsset(1, kCash, 10, "100.1", "6222");
        p.exec("update Seq set SeqId=100 where SeqType=3");
    }

    static void pickNext(const QString& id) { PickNextAsset(id); }
    template <class W>
    static void pick(W& w, const QString& id) {
        PickAsset(w, w.SpSelect, id);
    }
    // The ids the next picker offers; it is then cancelled.
    static void listNext(QStringList& ids) {
        QTimer::singleShot(0, [&ids] {
            auto* dlg = qobject_cast<TSelectAssetsForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            db::Query& q = QvModel->ADSelectAssets;
            for (int i = 0; i < q.recordCount(); ++i) {
                q.setRecNo(i);
                ids << q.fieldByName("assets_id").asString();
            }
            dlg->reject();
        });
    }

    QString col(int id, const QString& column) {
        return p.scalar(QString("select %1 from assets where assets_id=%2").arg(column).arg(id));
    }
    QStringList row(const QString& sql) {
        db::Query q(&p.model().ConnectQV);
        q.setSql(sql);
        QString err;
        EXPECT_TRUE(q.open(err)) << err.toStdString();
        QStringList out;
        for (; !q.eof(); q.next())
            for (int c = 0; c < q.fieldNames().size(); ++c)
                out << (q.field(c).isNull() ? QString("NULL") : q.field(c).asString());
        return out;
    }
    QStringList journalRow(int seqId) {
        return row(QString("select * from payment_seq where seq_id=%1").arg(seqId));
    }
    // Every row of the tables a booking writes, for "exactly as before".
    QStringList dump() {
        return row("select * from assets order by assets_id") +
               row("select * from payment_seq order by seq_id") +
               row("select * from Seq order by SeqType");
    }
    QString seqCounter() { return p.scalar("select SeqId from Seq where SeqType=1"); }
    QString journalCount() { return p.scalar("select count(*) from payment_seq"); }

    // A trigger of this connection only: the restore (which reopens the connection) drops it.
    void failOn(const QString& event, const QString& when = "1") {
        p.exec(QString("create temp trigger fail_once before %1 when %2 "
                       "begin select raise(abort, '写入被拒绝'); end")
                   .arg(event, when));
    }
    bool triggerAlive() {
        return p.scalar("select count(*) from sqlite_temp_master where name='fail_once'") == "1";
    }
};

// ---- Arithmetic of the bookings, with the figures worked by hand

TEST(AssetArithmetic, RecomputedCostEntersTheGainUnrounded) {
    struct Case {
        const char* name;
        double buyCount, buyCharge, sellCount, sellPrice, otherIncome, amount;
        double cost, diff;
        int type;
    } cases[] = {
        // 101 / 3 = 33.666...: (40 - 33.666...) * 3 = 19; the rounded 33.67 would give 18.99.
        {"all sold", 3, 100, 3, 40, 0, 1, 33.67, 19, 1},
        {"two of three sold", 3, 100, 2, 40, 0, 1, 33.67, 12.67, 1},
        {"nothing sold", 1, 1000, 0, 0, 0, 200, 1200, 0, 0},
        {"loss", 2, 100, 1, 40, 0, 20, 60, -20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetFigures old;
        old.buyCountAll = c.buyCount;
        old.buyChargeAll = c.buyCharge;
        old.sellCountAll = c.sellCount;
        old.sellPriceAll = c.sellPrice;
        old.otherIncome = c.otherIncome;
        const AddPayFigures f = ComputeFixedAddPay(old, c.amount);
        EXPECT_DOUBLE_EQ(f.buyChargeAll, c.buyCharge + c.amount);
        EXPECT_DOUBLE_EQ(f.buyCostPrice, c.cost);
        EXPECT_DOUBLE_EQ(f.gain.diffValue, c.diff);
        EXPECT_EQ(f.gain.diffType, c.type);
    }
}

TEST(AssetArithmetic, AdditionalPurchaseAndUnitIncome) {
    AssetFigures held;  // 10 units bought for 800, never sold
    held.countNow = 10;
    held.buyCountAll = 10;
    held.buyChargeAll = 800;
    InvestMoreFigures more = ComputeInvestMore(held, 10, 1000, 105);
    EXPECT_DOUBLE_EQ(more.countNow, 20);
    EXPECT_DOUBLE_EQ(more.balance, 2100);
    EXPECT_DOUBLE_EQ(more.buyCountAll, 20);
    EXPECT_DOUBLE_EQ(more.buyChargeAll, 1800);
    EXPECT_DOUBLE_EQ(more.buyCostPrice, 90);
    EXPECT_EQ(more.gain.diffType, 0);

    AssetFigures sold;  // 5 bought for 200, 3 sold at 50
    sold.countNow = 2;
    sold.buyCountAll = 5;
    sold.buyChargeAll = 200;
    sold.sellCountAll = 3;
    sold.sellPriceAll = 50;
    more = ComputeInvestMore(sold, 1, 60, 60);
    EXPECT_DOUBLE_EQ(more.buyCostPrice, 43.33);
    EXPECT_DOUBLE_EQ(more.gain.diffValue, 20);  // 43.33 would give 20.01
    EXPECT_EQ(more.gain.diffType, 1);

    AssetFigures fund;  // 100 units bought for 1000
    fund.countNow = 100;
    fund.buyCountAll = 100;
    fund.buyChargeAll = 1000;
    const UnitIncomeFigures u = ComputeUnitIncome(fund, 25, 10, 2.5);
    EXPECT_DOUBLE_EQ(u.countNow, 110);
    EXPECT_DOUBLE_EQ(u.balance, 275);
    EXPECT_DOUBLE_EQ(u.buyCountAll, 110);
    EXPECT_DOUBLE_EQ(u.buyChargeAll, 1025);
    EXPECT_DOUBLE_EQ(u.buyCostPrice, 9.32);
    EXPECT_DOUBLE_EQ(u.gain.diffValue, 25);
    EXPECT_EQ(u.gain.diffType, 1);
}

TEST(AssetArithmetic, IncomeGainIsRoundedBeforeItsSign) {
    AssetFigures a;
    a.otherIncome = 50;
    EXPECT_DOUBLE_EQ(IncomeGain(a, 100).diffValue, 150);
    EXPECT_EQ(IncomeGain(a, 100).diffType, 1);
    AssetFigures b;  // (10 - 10.004) * 1 + 0 = -0.004
    b.sellCountAll = 1;
    b.sellPriceAll = 10;
    b.buyCostPrice = 10.004;
    EXPECT_EQ(IncomeGain(b, 0).diffValue, 0);
    EXPECT_EQ(IncomeGain(b, 0).diffType, 0);
}

TEST(AssetArithmetic, MoneyIsComparedInCents) {
    EXPECT_TRUE(RepaymentCloses(60000.1, 40000.2, 100000.3));  // 100000.30000000002 in doubles
    EXPECT_TRUE(RepaymentCloses(100000, 0, 100000));
    EXPECT_FALSE(RepaymentCloses(60000, 39999.99, 100000));
    EXPECT_TRUE(RepaymentCloses(60000, 50000, 100000));  // interest above the total
    EXPECT_FALSE(ExceedsInCents(0.1 + 0.2, 0.3));
    EXPECT_FALSE(ExceedsInCents(100.1, 100.1));
    EXPECT_TRUE(ExceedsInCents(100.11, 100.1));
}

// ---- Additional payment

class AddPayTest : public AssetPaymentsTest {
protected:
    void SetUp() override {
        AssetPaymentsTest::SetUp();
        // A house bought for 100 as 3 units, 2 of them sold at 40 (80 in all).
        addRow(201, {{"assets_name", "老房"},
                     {"acctbk_item", "21"},
                     {"count_now", "1"},
                     {"price_now", "40"},
                     {"balance", "40"},
                     {"buy_count_all", "3"},
                     {"buy_cost_price", "33.33"},
                     {"buy_charge_all", "100"},
                     {"sell_count_all", "2"},
                     {"sell_price_all", "40"},
                     {"sell_value_all", "80"},
                     {"diff_type", "1"},
                     {"diff_value", "13.33"},
                     {"pay_type", "1"},
                     {"pay_first", "100"},
                     {"pay_assets_id", "1"}});
    }
    std::unique_ptr<TSeqFixedAddPayForm> chosen() {
        auto w = ShowActive<TSeqFixedAddPayForm>();
        pick(*w, "201");
        return w;
    }
    void fill(TSeqFixedAddPayForm& w, const QString& amount) {
        w.EBuyAddCharge->setText(amount);
        choose(w.CBOperator, kAdmin);
        choose(w.CBPayAssets, kCash);
    }
};

TEST_F(AddPayTest, PaymentRaisesTheCostPriceAndTheGain) {
    auto w = chosen();
    EXPECT_EQ(w->windowTitle(), "实物类资产记帐－附加支付");
    EXPECT_EQ(w->findChild<QLineEdit*>("DEName")->text(), "老房");
    EXPECT_TRUE(w->EBuyAddCharge->isEnabled());
    EXPECT_EQ(w->CBPayType->currentText(), "装修");
    fill(*w, "1");
    EXPECT_EQ(w->EPayAssetsBlc->text(), "100.1");
    w->TESqlDate->setDate(QDate(2024, 5, 6));
    w->MDesc->setPlainText("刷墙's");
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({kConfirm, "0:实物类资产附加支付录入成功!"}));
    EXPECT_EQ(row("select buy_add_charge, buy_charge_all, buy_cost_price, diff_value, diff_type,"
                  " count_now, price_now, balance from assets where assets_id=201"),
              QStringList({"1", "101", "33.67", "12.67", "1", "1", "40", "40"}));
    EXPECT_EQ(balance(1), "99.1");
    EXPECT_EQ(journalRow(1), QStringList({"1", "2024-05-06", "1", "1", "1", "201", "16", "100000",
                                          today(), "0", "0", "刷墙's", "0", "0", "0"}));
    EXPECT_EQ(seqCounter(), "2");
    // Reset: amount, member, description; the asset and the paying asset stay,
    // and the panel shows the new figures.
    EXPECT_EQ(w->EBuyAddCharge->text(), "0");
    EXPECT_EQ(w->CBOperator->currentIndex(), -1);
    EXPECT_EQ(w->MDesc->toPlainText(), "");
    EXPECT_EQ(w->CBPayAssets->currentText(), kCash);
    EXPECT_EQ(w->EPayAssetsBlc->text(), "99.1");
    EXPECT_EQ(w->findChild<QLineEdit*>("dxDBCurrencyEdit1")->text(), "1");
    EXPECT_EQ(w->findChild<QLineEdit*>("DEBuyCostPrice")->text(), "33.67");

    // A second payment adds up.
    fill(*w, "2");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(col(201, "buy_add_charge"), "3");
    EXPECT_EQ(col(201, "buy_charge_all"), "103");
    EXPECT_EQ(balance(1), "97.1");
}

TEST_F(AddPayTest, TheWholeBalanceIsAcceptedOneCentMoreIsNot) {
    auto w = chosen();
    fill(*w, "100.11");
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:支付资产金额不足,请重新选择支付资产"}));
    EXPECT_EQ(p.prompts().last().focused, "CBPayAssets");
    EXPECT_FALSE(safetyCopyTaken());

    p.prompts().clear();
    fill(*w, "100.1");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages().value(1), "0:实物类资产附加支付录入成功!");
    EXPECT_EQ(balance(1), "0");
}

TEST_F(AddPayTest, OldFiguresAreReadAgainAtSaving) {
    auto w = chosen();
    // Meanwhile another window took the second sale back.
    p.exec(
        "update assets set count_now=2, sell_count_all=1, sell_value_all=40 "
        "where assets_id=201");
    fill(*w, "1");
    p.prompts().answerYes();
    w->SpAdd->click();
    // (40 - 33.666...) * 1 = 6.33, not the 12.67 of the panel's figures.
    EXPECT_EQ(col(201, "diff_value"), "6.33");
    EXPECT_EQ(col(201, "count_now"), "2");
}

TEST_F(AddPayTest, AnAssetGoneSinceTheChoiceIsRefusedWithoutWriting) {
    auto w = chosen();
    fill(*w, "1");
    p.exec("delete from assets where assets_id=201");
    const QStringList before = dump();
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "1:请选择要卖出的资产"}));
    EXPECT_EQ(dump(), before);
}

TEST_F(AddPayTest, Refusals) {
    struct Case {
        const char* name;
        std::function<void(TSeqFixedAddPayForm&)> input;
        QString message;
        QString focused;
    };
    const std::vector<Case> cases = {
        {"no payment type", [](auto& w) { w.CBPayType->setCurrentIndex(-1); }, "请选择支付类型",
         "CBPayType"},
        {"zero", [](auto& w) { w.EBuyAddCharge->setText("0"); }, "请输入支付金额", "EBuyAddCharge"},
        {"empty amount", [](auto& w) { w.EBuyAddCharge->setText(""); }, "请输入支付金额",
         "EBuyAddCharge"},
        {"no member", [](auto& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择操作成员",
         "CBOperator"},
        {"no paying asset", [](auto& w) { w.CBPayAssets->setCurrentIndex(-1); }, "请选择支付资产",
         "CBPayAssets"},
        {"above the balance", [](auto& w) { w.EBuyAddCharge->setText("200"); },
         "支付资产金额不足,请重新选择支付资产", "CBPayAssets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.prompts().clear();
        auto w = chosen();
        fill(*w, "1");
        c.input(*w);
        w->SpAdd->click();
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        EXPECT_EQ(p.prompts().last().level, 1);
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().focused, c.focused);
        EXPECT_EQ(journalCount(), "0");
        EXPECT_EQ(seqCounter(), "1");
        EXPECT_FALSE(safetyCopyTaken());
    }
    // Nothing chosen: the first check, without focus.
    p.prompts().clear();
    auto w = ShowActive<TSeqFixedAddPayForm>();
    fill(*w, "1");
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:请选择要卖出的资产"}));
}

TEST_F(AddPayTest, AFailureAfterTheFirstWriteLeavesEveryTableAsBefore) {
    auto w = chosen();
    fill(*w, "1");
    const QStringList before = dump();
    failOn("insert on payment_seq");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "2:生成付款流水错误,写入被拒绝"}));
    EXPECT_FALSE(triggerAlive());  // the safety copy was put back
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(w->EBuyAddCharge->text(), "1");  // the inputs stay
}

TEST_F(AddPayTest, APickerLeftWithoutChoiceChangesNothing) {
    auto w = chosen();
    w->EBuyAddCharge->setText("5");
    pick(*w, "");
    EXPECT_EQ(w->EAssetsId->text(), "201");
    EXPECT_EQ(w->EBuyAddCharge->text(), "5");
    // Choosing again puts the amount back to 0.
    pick(*w, "201");
    EXPECT_EQ(w->EBuyAddCharge->text(), "0");
    EXPECT_TRUE(w->EBuyAddCharge->isEnabled());
}

// ---- Loan repayment

class RetBorrTest : public AssetPaymentsTest {
protected:
    void SetUp() override {
        AssetPaymentsTest::SetUp();
        addAsset(2, "工资卡", 12, "50000", "6228");
        // A flat bought for 150000.3 with a loan of 100000.3, 60000.1 repaid.
        addRow(301, {{"assets_name", "新房"},
                     {"acctbk_item", "21"},
                     {"count_now", "1"},
                     {"price_now", "150000.3"},
                     {"balance", "150000.3"},
                     {"buy_count_all", "1"},
                     {"buy_cost_price", "150000.3"},
                     {"buy_charge_all", "150000.3"},
                     {"pay_type", "2"},
                     {"pay_first", "50000"},
                     {"pay_assets_id", "2"},
                     {"pay_borrow", "100000.3"},
                     {"borrow_assets_id", "302"},
                     {"return_borrow", "60000.1"},
                     {"return_state", "1"}});
        addRow(302, {{"assets_name", "工行_购买新房贷款"},
                     {"acctbk_item", "11"},
                     {"count_now", "1"},
                     {"balance", "-100000.3"},
                     {"bank_id", "1"}});
        // Repaid and closed: no longer offered.
        addRow(303, {{"assets_name", "旧车"},
                     {"acctbk_item", "22"},
                     {"pay_type", "2"},
                     {"buy_count_all", "1"},
                     {"return_state", "0"}});
    }
    std::unique_ptr<TSeqFixedRetBorrForm> chosen() {
        auto w = ShowActive<TSeqFixedRetBorrForm>();
        pick(*w, "301");
        return w;
    }
    void fill(TSeqFixedRetBorrForm& w, const QString& amount, bool all) {
        w.EReturnBorrow->setText(amount);
        w.CHBIsAll->setChecked(all);
        choose(w.CBOperator, kAdmin);
        choose(w.CBPayAssets, "工资卡");
    }
};

TEST_F(RetBorrTest, ThePickerOffersOnlyOutstandingLoans) {
    auto w = ShowActive<TSeqFixedRetBorrForm>();
    EXPECT_EQ(w->windowTitle(), "实物类资产记帐－还贷款");
    QStringList ids;
    listNext(ids);
    w->SpSelect->click();
    EXPECT_EQ(ids, QStringList({"301"}));
}

TEST_F(RetBorrTest, ARepaymentThatReachesTheTotalInCentsClosesTheLoan) {
    auto w = chosen();
    EXPECT_EQ(w->findChild<QLineEdit*>("DEBorrName")->text(), "工行_购买新房贷款");
    fill(*w, "40000.2", true);
    w->TESqlDate->setDate(QDate(2024, 6, 1));
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({kConfirm, "0:实物类资产还贷款录入成功!"}));
    EXPECT_EQ(row("select return_borrow, return_state from assets where assets_id=301"),
              QStringList({"100000.3", "0"}));
    EXPECT_EQ(row("select balance, status from assets where assets_id=302"),
              QStringList({"-60000.1", "3"}));
    EXPECT_EQ(balance(2), "9999.8");
    EXPECT_EQ(journalRow(1), QStringList({"1", "2024-06-01", "40000.2", "1", "2", "301", "20",
                                          "100000", today(), "0", "0", "NULL", "0", "0", "0"}));
    // The closed loan drops out of the window.
    EXPECT_EQ(w->EAssetsId->text(), "-1");
    EXPECT_EQ(w->findChild<QLineEdit*>("DEName")->text(), "");
    EXPECT_FALSE(w->CHBIsAll->isChecked());
    EXPECT_TRUE(w->SpAdd->isEnabled());
    p.prompts().clear();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:请选择要还贷的资产"}));
}

TEST_F(RetBorrTest, RepaymentsWithoutClosingAndOfZero) {
    auto w = chosen();
    // One cent short of the total with the box ticked: refused.
    fill(*w, "40000.19", true);
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:本次还贷金额+已还贷金额必须大于总贷款金额"}));
    EXPECT_EQ(p.prompts().last().focused, "EReturnBorrow");

    // Without the box it is booked and the loan stays outstanding.
    p.prompts().clear();
    fill(*w, "40000.19", false);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages().value(1), "0:实物类资产还贷款录入成功!");
    EXPECT_EQ(col(301, "return_state"), "1");
    EXPECT_EQ(col(302, "status"), "0");
    EXPECT_EQ(w->EAssetsId->text(), "301");
    EXPECT_EQ(w->findChild<QLineEdit*>("EDReturnBorrow")->text(), "100000.29");

    // 0 without closing: success, no journal row, no money moved.
    p.prompts().clear();
    w->EReturnBorrow->setText("0");
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages().value(1), "0:实物类资产还贷款录入成功!");
    EXPECT_EQ(journalCount(), "1");
    EXPECT_EQ(balance(2), "9999.81");
}

TEST_F(RetBorrTest, ClosingWithZeroIsJournalledSoThatItCanBeUndone) {
    p.exec("update assets set return_borrow=100000.3 where assets_id=301");
    auto w = chosen();
    w->EReturnBorrow->setText("0");
    w->CHBIsAll->setChecked(true);
    choose(w->CBOperator, kAdmin);  // no paying asset needed
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages().value(1), "0:实物类资产还贷款录入成功!");
    EXPECT_EQ(col(301, "return_state"), "0");
    EXPECT_EQ(col(302, "status"), "3");
    EXPECT_EQ(col(302, "balance"), "-100000.3");
    EXPECT_EQ(balance(2), "50000");
    EXPECT_EQ(journalRow(1).mid(2, 5), QStringList({"0", "1", "0", "301", "20"}));
}

TEST_F(RetBorrTest, TheClosingRuleUsesTheFiguresReadAtSaving) {
    auto w = chosen();
    // Meanwhile an earlier repayment was taken back in another window.
    p.exec("update assets set return_borrow=0 where assets_id=301");
    fill(*w, "40000.2", true);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "1:本次还贷金额+已还贷金额必须大于总贷款金额"}));
    EXPECT_EQ(col(301, "return_state"), "1");
    EXPECT_EQ(journalCount(), "0");
}

TEST_F(RetBorrTest, Refusals) {
    struct Case {
        const char* name;
        std::function<void(TSeqFixedRetBorrForm&)> input;
        QString message;
        QString focused;
    };
    const std::vector<Case> cases = {
        {"no paying asset", [](auto& w) { w.CBPayAssets->setCurrentIndex(-1); }, "请选择支付资产",
         "CBPayAssets"},
        {"above the balance", [](auto& w) { w.EReturnBorrow->setText("50000.01"); },
         "支付资产金额不足,请重新选择支付资产", "CBPayAssets"},
        {"closing short", [](auto& w) { w.CHBIsAll->setChecked(true); },
         "本次还贷金额+已还贷金额必须大于总贷款金额", "EReturnBorrow"},
        {"no member", [](auto& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择操作成员",
         "CBOperator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.prompts().clear();
        auto w = chosen();
        fill(*w, "100", false);
        c.input(*w);
        w->SpAdd->click();
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        EXPECT_EQ(p.prompts().last().level, 1);
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().focused, c.focused);
        EXPECT_EQ(journalCount(), "0");
        EXPECT_FALSE(safetyCopyTaken());
    }
}

TEST_F(RetBorrTest, AFailedLoanStatusRestoresEverything) {
    auto w = chosen();
    fill(*w, "40000.2", true);
    const QStringList before = dump();
    failOn("update of status on assets");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "2:更新贷款资产状态错误,写入被拒绝"}));
    EXPECT_FALSE(triggerAlive());
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(w->EAssetsId->text(), "301");
}

// ---- Other income of a physical asset

class FixedInComeTest : public AssetPaymentsTest {
protected:
    void SetUp() override {
        AssetPaymentsTest::SetUp();
        addRow(401, {{"assets_name", "铺面"},
                     {"acctbk_item", "21"},
                     {"count_now", "1"},
                     {"price_now", "5000"},
                     {"balance", "5000"},
                     {"buy_count_all", "1"},
                     {"buy_cost_price", "5000"},
                     {"buy_charge_all", "5000"},
                     {"pay_type", "1"},
                     {"other_income", "50"},
                     {"diff_type", "1"},
                     {"diff_value", "50"}});
        addRow(402, {{"assets_name", "贷款车"},
                     {"acctbk_item", "22"},
                     {"count_now", "1"},
                     {"buy_count_all", "1"},
                     {"pay_type", "3"}});
    }
};

TEST_F(FixedInComeTest, IncomeRaisesOtherIncomeGainAndTheMoneyAsset) {
    auto w = ShowActive<TSeqFixedInComeForm>();
    EXPECT_EQ(w->windowTitle(), "实物类资产记帐－其他收益");
    EXPECT_FALSE(w->GbIn->isEnabled());
    pick(*w, "402");
    EXPECT_TRUE(w->GbIn->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget*>("EDPayBorrow")->isEnabled());  // bought on a loan
    pick(*w, "401");
    EXPECT_FALSE(w->findChild<QWidget*>("EDPayBorrow")->isEnabled());
    EXPECT_FALSE(w->findChild<QWidget*>("LReturnState")->isEnabled());

    choose(w->CBInComeType, "租金收入");
    choose(w->CBOperator, kAdmin);
    choose(w->CBPayAssets, kCash);
    w->ESellValue->setText("100");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:资产收益录入成功!"}));
    EXPECT_EQ(row("select other_income, diff_value, diff_type from assets where assets_id=401"),
              QStringList({"150", "150", "1"}));
    EXPECT_EQ(balance(1), "200.1");
    EXPECT_EQ(journalRow(1).mid(2, 5), QStringList({"100", "1", "401", "1", "21"}));
    EXPECT_EQ(journalRow(1).mid(12), QStringList({"0", "0", "0"}));
    // Reset keeps the asset, the receiving asset and the inputs' group.
    EXPECT_EQ(w->ESellValue->text(), "0");
    EXPECT_EQ(w->CBInComeType->currentIndex(), -1);
    EXPECT_EQ(w->CBPayAssets->currentText(), kCash);
    EXPECT_EQ(w->findChild<QLineEdit*>("EDOtherIncome")->text(), "150");
}

TEST_F(FixedInComeTest, Refusals) {
    struct Case {
        const char* name;
        std::function<void(TSeqFixedInComeForm&)> input;
        QString message;
        QString focused;
    };
    const std::vector<Case> cases = {
        {"no income type", [](auto& w) { w.CBInComeType->setCurrentIndex(-1); }, "请选择收益类型",
         "CBInComeType"},
        {"no member", [](auto& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择家庭成员",
         "CBOperator"},
        {"zero", [](auto& w) { w.ESellValue->setText("0"); }, "收益金额不正确,请重新输入",
         "ESellValue"},
        {"no receiving asset", [](auto& w) { w.CBPayAssets->setCurrentIndex(-1); },
         "请选择收入资产", "CBPayAssets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.prompts().clear();
        auto w = ShowActive<TSeqFixedInComeForm>();
        pick(*w, "401");
        choose(w->CBInComeType, "租金收入");
        choose(w->CBOperator, kAdmin);
        choose(w->CBPayAssets, kCash);
        w->ESellValue->setText("100");
        c.input(*w);
        w->SpAdd->click();
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().focused, c.focused);
        EXPECT_FALSE(safetyCopyTaken());
    }
    // Sold out: the current quantity is refused.
    p.prompts().clear();
    p.exec("update assets set count_now=0 where assets_id=401");
    auto w = ShowActive<TSeqFixedInComeForm>();
    pick(*w, "401");
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:当前数量必须大于0"}));
    EXPECT_EQ(p.prompts().last().focused, "EDCountNow");
}

TEST_F(FixedInComeTest, AFailedReceivingBalanceRestoresEverything) {
    auto w = ShowActive<TSeqFixedInComeForm>();
    pick(*w, "401");
    choose(w->CBInComeType, "租金收入");
    choose(w->CBOperator, kAdmin);
    choose(w->CBPayAssets, kCash);
    w->ESellValue->setText("100");
    const QStringList before = dump();
    failOn("update of balance on assets");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "2:更新收入资产错误,写入被拒绝"}));
    EXPECT_FALSE(triggerAlive());
    EXPECT_EQ(dump(), before);
}

// ---- Income of an investment

class InvestInComeTest : public AssetPaymentsTest {
protected:
    void SetUp() override {
        AssetPaymentsTest::SetUp();
        addRow(501, {{"assets_name", "成长基金"},
                     {"acctbk_item", "32"},
                     {"unit", "2"},
                     {"count_now", "100"},
                     {"price_now", "2"},
                     {"balance", "200"},
                     {"buy_count_all", "100"},
                     {"buy_cost_price", "10"},
                     {"buy_charge_all", "1000"},
                     {"pay_type", "1"},
                     {"pay_first", "1000"}});
        addRow(502, {{"assets_name", "红利股"},
                     {"acctbk_item", "31"},
                     {"count_now", "10"},
                     {"price_now", "5"},
                     {"buy_count_all", "10"},
                     {"buy_charge_all", "50"},
                     {"pay_type", "1"}});
    }
};

TEST_F(InvestInComeTest, UnitIncomeRevaluesTheHoldingAtThePriceOfTheAssetChosen) {
    auto w = ShowActive<TSeqInvestInComeForm>();
    EXPECT_EQ(w->windowTitle(), "投资类资产记帐－其他收益");
    choose(w->CBInComeMode, "追加份额");
    EXPECT_TRUE(w->EInComeValue->isReadOnly());
    EXPECT_FALSE(w->CBPayAssets->isVisibleTo(w.get()));
    EXPECT_TRUE(w->EInComeCount->isVisibleTo(w.get()));
    EXPECT_EQ(w->ECurrPrice->text(), "0");  // no asset yet
    pick(*w, "502");
    EXPECT_EQ(w->ECurrPrice->text(), "5");
    pick(*w, "501");
    EXPECT_EQ(w->ECurrPrice->text(), "2");  // follows the asset now chosen
    EXPECT_EQ(w->EInComeUnit->text(), "份");

    w->EInComeCount->setText("10");
    w->ECurrPrice->setText("2.5");
    EXPECT_EQ(w->EInComeValue->text(), "25");
    choose(w->CBInComeType, "红股");
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:收益录入成功!"}));
    EXPECT_EQ(row("select count_now, price_now, balance, buy_count_all, buy_charge_all,"
                  " buy_cost_price, other_income, pay_first, diff_value, diff_type"
                  " from assets where assets_id=501"),
              QStringList({"110", "2.5", "275", "110", "1025", "9.32", "25", "1025", "25", "1"}));
    EXPECT_EQ(journalRow(1).mid(2, 5), QStringList({"25", "3", "501", "501", "22"}));
    EXPECT_EQ(journalRow(1).mid(13), QStringList({"10", "2.5"}));
    EXPECT_EQ(balance(1), "100.1");
    EXPECT_EQ(w->EInComeCount->text(), "0");
    EXPECT_EQ(w->EInComeValue->text(), "0");
}

TEST_F(InvestInComeTest, CashIncomeGoesIntoTheMoneyAsset) {
    auto w = ShowActive<TSeqInvestInComeForm>();
    EXPECT_EQ(w->CBInComeMode->currentText(), "现金收益");
    EXPECT_FALSE(w->EInComeValue->isReadOnly());
    pick(*w, "501");
    w->EInComeValue->setText("12.5");
    choose(w->CBInComeType, "分红");
    choose(w->CBPayAssets, kCash);
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:收益录入成功!"}));
    EXPECT_EQ(row("select other_income, diff_value, diff_type, count_now, pay_first"
                  " from assets where assets_id=501"),
              QStringList({"12.5", "12.5", "1", "100", "1000"}));
    EXPECT_EQ(balance(1), "112.6");
    EXPECT_EQ(journalRow(1).mid(2, 5), QStringList({"12.5", "1", "501", "1", "22"}));
}

TEST_F(InvestInComeTest, Refusals) {
    struct Case {
        const char* name;
        std::function<void(TSeqInvestInComeForm&)> input;
        QString message;
        QString focused;
    };
    const std::vector<Case> cases = {
        {"no income type", [](auto& w) { w.CBInComeType->setCurrentIndex(-1); }, "请选择收益类型",
         "CBInComeType"},
        {"no mode", [](auto& w) { w.CBInComeMode->setCurrentIndex(-1); }, "请选择收益方式",
         "CBInComeMode"},
        {"zero value", [](auto& w) { w.EInComeValue->setText("0"); },
         "收益金额必须大于0,请重新输入", "EInComeValue"},
        {"no receiving asset", [](auto& w) { w.CBPayAssets->setCurrentIndex(-1); },
         "请选择收入资产", "CBPayAssets"},
        {"no member", [](auto& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择家庭成员",
         "CBOperator"},
        {"units at price 0",
         [](auto& w) {
             w.ECurrPrice->setText("0");
             choose(w.CBInComeMode, "追加份额");
             w.ECurrPrice->setText("0");
             w.EInComeCount->setText("10");
         },
         "收益金额必须大于0,请重新输入", "EInComeValue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.prompts().clear();
        auto w = ShowActive<TSeqInvestInComeForm>();
        pick(*w, "501");
        w->EInComeValue->setText("10");
        choose(w->CBInComeType, "分红");
        choose(w->CBPayAssets, kCash);
        choose(w->CBOperator, kAdmin);
        c.input(*w);
        w->SpAdd->click();
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().focused, c.focused);
        EXPECT_FALSE(safetyCopyTaken());
    }
}

TEST_F(InvestInComeTest, ASingleUnitInvestmentTakesNoUnitsButCash) {
    // Item 33 holds investments of a fixed quantity of one.
    addRow(503, {{"assets_name", "理财A"},
                 {"acctbk_item", "33"},
                 {"count_now", "1"},
                 {"price_now", "1000"},
                 {"balance", "1000"},
                 {"buy_count_all", "1"},
                 {"buy_cost_price", "1000"},
                 {"buy_charge_all", "1000"},
                 {"pay_type", "1"},
                 {"pay_first", "1000"}});
    auto w = ShowActive<TSeqInvestInComeForm>();
    pick(*w, "503");
    choose(w->CBInComeMode, "追加份额");
    EXPECT_EQ(w->ECurrPrice->text(), "1000");
    w->EInComeCount->setText("2");
    choose(w->CBInComeType, "红股");
    choose(w->CBOperator, kAdmin);
    const QStringList before = dump();
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:该资产的数量固定为1,不能按份额收益"}));
    EXPECT_EQ(p.prompts().last().focused, "CBInComeMode");
    EXPECT_FALSE(safetyCopyTaken());
    EXPECT_EQ(dump(), before);

    // In cash it earns as any investment does.
    p.prompts().clear();
    choose(w->CBInComeMode, "现金收益");
    w->EInComeValue->setText("30");
    choose(w->CBPayAssets, kCash);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:收益录入成功!"}));
    EXPECT_EQ(row("select count_now, balance, other_income from assets where assets_id=503"),
              QStringList({"1", "1000", "30"}));
    EXPECT_EQ(balance(1), "130.1");
}

TEST_F(InvestInComeTest, AModeOtherThanCashAndUnitsEndsWithoutWriting) {
    p.exec("insert into dict_def values (1001, '投资资产收益方式', 3, '其他方式', 3, 0)");
    auto w = ShowActive<TSeqInvestInComeForm>();
    pick(*w, "501");
    choose(w->CBInComeMode, "其他方式");
    EXPECT_FALSE(w->CBPayAssets->isVisibleTo(w.get()));
    EXPECT_FALSE(w->EInComeCount->isVisibleTo(w.get()));
    w->EInComeValue->setText("10");
    choose(w->CBInComeType, "分红");
    choose(w->CBOperator, kAdmin);
    const QStringList before = dump();
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm}));
    EXPECT_TRUE(safetyCopyTaken());
    EXPECT_EQ(dump(), before);
}

TEST_F(InvestInComeTest, AFailedJournalRowRestoresEverything) {
    auto w = ShowActive<TSeqInvestInComeForm>();
    pick(*w, "501");
    w->EInComeValue->setText("10");
    choose(w->CBInComeType, "分红");
    choose(w->CBPayAssets, kCash);
    choose(w->CBOperator, kAdmin);
    const QStringList before = dump();
    failOn("insert on payment_seq");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "2:生成付款流水错误,写入被拒绝"}));
    EXPECT_FALSE(triggerAlive());
    EXPECT_EQ(dump(), before);
}

// ---- Investment purchase

class InvestInTest : public AssetPaymentsTest {
protected:
    void SetUp() override {
        AssetPaymentsTest::SetUp();
        // 10 units bought for 800, never sold.
        addRow(601, {{"assets_name", "蓝筹股"},
                     {"assets_nbr", "600000"},
                     {"acctbk_item", "31"},
                     {"unit", "1"},
                     {"count_now", "10"},
                     {"price_now", "80"},
                     {"balance", "800"},
                     {"buy_count_all", "10"},
                     {"buy_cost_price", "80"},
                     {"buy_charge_all", "800"},
                     {"pay_type", "1"},
                     {"pay_first", "800"},
                     {"pay_assets_id", "1"}});
        addAsset(2, "证券账户", 15, "5000", "8888");
    }
    std::unique_ptr<TSeqInvestInForm> opened() {
        auto w = ShowActive<TSeqInvestInForm>();
        choose(w->CBOperator, kAdmin);
        return w;
    }
};

TEST_F(InvestInTest, NewInvestmentPaidWithMoney) {
    auto w = opened();
    EXPECT_EQ(w->windowTitle(), "投资类资产记帐－买入");
    EXPECT_EQ(w->CBAccbkItem->currentText(), "股票");
    EXPECT_EQ(w->CBPayType->currentText(), "新增投资");
    EXPECT_FALSE(w->SpSelect->isEnabled());
    w->EName->setText(" 新股 ");
    w->EAssetsNbr->setText("000001");
    w->EBuyCountAll->setText("3");
    w->EBuyChargeAll->setText("100");
    EXPECT_EQ(w->EBuyCostPrice->text(), "33.33");
    EXPECT_EQ(w->EPriceNow->text(), "33.33");
    EXPECT_EQ(w->EBalance->text(), "100");
    w->EPriceNow->setText("40");
    EXPECT_EQ(w->EBalance->text(), "120");
    choose(w->CBPayAssets, "证券账户");
    EXPECT_EQ(w->EPayAssetsBlc->text(), "5000");
    w->TESqlDate->setDate(QDate(2024, 2, 3));
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({kConfirm, "0:买入录入成功!"}));
    QStringList asset = row("select * from assets where assets_id=100");
    ASSERT_EQ(asset.size(), 29);
    asset[5] = asset[5].left(10);  // the time of saving
    EXPECT_EQ(asset,
              QStringList({"100",    "新股", "31", "100000", "0",   today(), "1", "3", "40", "120",
                           "000001", "3",    "0",  "33.33",  "100", "0",     "0", "0", "0",  "0",
                           "1",      "100",  "2",  "0",      "0",   "0",     "0", "0", "0"}));
    EXPECT_EQ(journalRow(1), QStringList({"1", "2024-02-03", "100", "1", "2", "100", "18", "100000",
                                          today(), "0", "0", "NULL", "0", "3", "33.33"}));
    EXPECT_EQ(balance(2), "4900");
    EXPECT_EQ(p.scalar("select SeqId from Seq where SeqType=3"), "101");
    EXPECT_EQ(seqCounter(), "2");
    // Reset: the item stays, everything else back to its start.
    EXPECT_EQ(w->EName->text(), "");
    EXPECT_EQ(w->EBuyCountAll->text(), "0");
    EXPECT_EQ(w->CBPayAssets->currentIndex(), -1);
}

TEST_F(InvestInTest, AdditionalPurchaseUpdatesTheInvestmentHeld) {
    auto w = opened();
    pickNext("601");
    choose(w->CBPayType, "追加投资");  // opens the picker at once
    EXPECT_EQ(w->EAssetsId->text(), "601");
    EXPECT_EQ(w->EName->text(), "蓝筹股");
    EXPECT_FALSE(w->EName->isEnabled());
    EXPECT_FALSE(w->CBUnit->isEnabled());
    EXPECT_EQ(w->ECountNow->text(), "10");
    EXPECT_TRUE(w->SpSelect->isEnabled());
    w->EBuyCountAll->setText("10");
    w->EBuyChargeAll->setText("1000");
    w->EPriceNow->setText("105");
    choose(w->CBPayAssets, "证券账户");
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({kConfirm, "0:买入录入成功!"}));
    EXPECT_EQ(row("select count_now, price_now, balance, buy_count_all, buy_charge_all,"
                  " buy_cost_price, diff_value, diff_type, pay_first, assets_name"
                  " from assets where assets_id=601"),
              QStringList({"20", "105", "2100", "20", "1800", "90", "0", "0", "1800", "蓝筹股"}));
    EXPECT_EQ(journalRow(1).mid(2, 5), QStringList({"1000", "1", "2", "601", "18"}));
    EXPECT_EQ(journalRow(1).mid(13), QStringList({"10", "100"}));  // this purchase's cost price
    EXPECT_EQ(balance(2), "4000");
    EXPECT_EQ(p.scalar("select SeqId from Seq where SeqType=3"), "100");  // no asset drawn
}

TEST_F(InvestInTest, OwnedBeforeWritesNoPayment) {
    auto w = opened();
    choose(w->CBPayType, "系统初始");
    EXPECT_FALSE(w->CBPayAssets->isEnabled());
    EXPECT_FALSE(w->SpAddPay->isEnabled());
    w->EName->setText("老基金");
    w->EBuyCountAll->setText("5");
    w->EBuyChargeAll->setText("50");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:买入录入成功!"}));
    EXPECT_EQ(row("select pay_type, pay_first, pay_assets_id from assets where assets_id=100"),
              QStringList({"3", "0", "0"}));
    EXPECT_EQ(journalRow(1).mid(2, 5), QStringList({"0", "1", "0", "100", "18"}));
    EXPECT_EQ(balance(1), "100.1");
    EXPECT_EQ(balance(2), "5000");
}

TEST_F(InvestInTest, ItemThirtyThreeHoldsOneUnit) {
    addRow(602, {{"assets_name", "理财A"},
                 {"acctbk_item", "33"},
                 {"count_now", "1"},
                 {"buy_count_all", "1"},
                 {"buy_charge_all", "1000"},
                 {"pay_type", "1"}});
    auto w = opened();
    // The second method (an additional purchase) is the default: the picker opens.
    QStringList offered;
    listNext(offered);
    choose(w->CBAccbkItem, "银行理财");
    EXPECT_EQ(offered, QStringList({"602"}));
    EXPECT_EQ(w->CBPayType->currentText(), "追加投资");
    EXPECT_FALSE(w->EBuyCountAll->isEnabled());
    EXPECT_EQ(w->EBuyCountAll->text(), "1");
    choose(w->CBPayType, "新增投资");
    EXPECT_FALSE(w->EBuyCountAll->isEnabled());
    EXPECT_EQ(w->EBuyCountAll->text(), "1");
    choose(w->CBPayType, "系统初始");
    EXPECT_TRUE(w->EBuyCountAll->isEnabled());
    EXPECT_EQ(w->EBuyCountAll->text(), "0");
    // Cancelling the picker leaves no investment chosen.
    pickNext("");
    choose(w->CBPayType, "追加投资");
    w->EBuyChargeAll->setText("10");
    p.prompts().clear();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:请选择追加的资产"}));
}

TEST_F(InvestInTest, Refusals) {
    struct Case {
        const char* name;
        std::function<void(TSeqInvestInForm&)> input;
        QString message;
        QString focused;
    };
    const std::vector<Case> cases = {
        {"no method", [](auto& w) { w.CBPayType->setCurrentIndex(-1); }, "买入方式", "CBPayType"},
        {"no name", [](auto& w) { w.EName->setText("  "); }, "请输入资产名称", "EName"},
        {"no member", [](auto& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择家庭成员",
         "CBOperator"},
        {"no unit", [](auto& w) { w.CBUnit->setCurrentIndex(-1); }, "请选择买入单位", "CBUnit"},
        {"no quantity", [](auto& w) { w.EBuyCountAll->setText("0"); },
         "买入数量必须大于0,请重新输入", "EBuyCountAll"},
        {"empty payment", [](auto& w) { w.EBuyChargeAll->setText(""); }, "请输入买入支付",
         "EBuyChargeAll"},
        {"empty price", [](auto& w) { w.EPriceNow->setText(""); }, "请输入当前实际单价",
         "EPriceNow"},
        {"no paying asset", [](auto& w) { w.CBPayAssets->setCurrentIndex(-1); }, "请选择支付资产",
         "CBPayAssets"},
        {"a cent above the balance", [](auto& w) { w.EBuyChargeAll->setText("5000.01"); },
         "支付资产金额不足，请重新选择", "CBPayAssets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.prompts().clear();
        auto w = opened();
        w->EName->setText("新股");
        w->EBuyCountAll->setText("3");
        w->EBuyChargeAll->setText("100");
        choose(w->CBPayAssets, "证券账户");
        c.input(*w);
        w->SpAdd->click();
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        EXPECT_EQ(p.prompts().last().level, 1);
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().focused, c.focused);
        EXPECT_EQ(p.scalar("select SeqId from Seq where SeqType=3"), "100");
        EXPECT_FALSE(safetyCopyTaken());
    }
    // The payment equal to the whole balance passes.
    p.prompts().clear();
    auto w = opened();
    w->EName->setText("新股");
    w->EBuyCountAll->setText("1");
    w->EBuyChargeAll->setText("5000");
    choose(w->CBPayAssets, "证券账户");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages().value(1), "0:买入录入成功!");
    EXPECT_EQ(balance(2), "0");
}

TEST_F(InvestInTest, AFailedNewRowRestoresNothingAndTheAssetIdStaysUsed) {
    auto w = opened();
    w->EName->setText("新股");
    w->EBuyCountAll->setText("3");
    w->EBuyChargeAll->setText("100");
    choose(w->CBPayAssets, "证券账户");
    failOn("insert on assets");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "2:新建资产错误,写入被拒绝"}));
    EXPECT_TRUE(triggerAlive());  // nothing written, so nothing put back
    EXPECT_EQ(p.scalar("select SeqId from Seq where SeqType=3"), "101");
    EXPECT_EQ(p.scalar("select count(*) from assets where assets_id=100"), "0");
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(seqCounter(), "1");
    EXPECT_EQ(w->EName->text(), "新股");  // the inputs stay
}

TEST_F(InvestInTest, AFailureAfterTheNewRowLeavesEveryTableAsBefore) {
    auto w = opened();
    w->EName->setText("新股");
    w->EBuyCountAll->setText("3");
    w->EBuyChargeAll->setText("100");
    choose(w->CBPayAssets, "证券账户");
    const QStringList before = dump();
    failOn("update of balance on assets");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "2:更新付款资产错误,写入被拒绝"}));
    EXPECT_FALSE(triggerAlive());
    // The asset id was drawn after the safety copy: it is handed out again.
    EXPECT_EQ(dump(), before);
}

}  // namespace
