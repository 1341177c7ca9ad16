// Amounts of money in the asset booking windows: each amount a booking moves
// or checks is rounded to cents in its box before the checks, so that what is
// checked is what is stored. Quantities and unit prices keep their decimals.
// Every case runs through the real window, as a user would fill it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ShowWindow.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInComeFrm.h"
#include "bookkeeping/SeqFixedInFrm.h"
#include "bookkeeping/SeqFixedRetBorrFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqInvestInComeFrm.h"
#include "bookkeeping/SeqInvestInFrm.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "tests/support/MoneyFixture.h"
#include "tests/support/PickerAnswer.h"

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kCash = "钱包";  // asset 1; its balance is the case's
const QString kAdmin = "管理员";
const QString kConfirm = "?:确认要保存本次操作吗？";

class CentsFixture : public MoneyFixture {
public:
    using MoneyFixture::choose;  // for the cases' fill functions
    void SetUp() override {
        CurrentUserId = "100000";
        p.exec("update Seq set SeqId=100 where SeqType=3");
    }
    void TearDown() override { CurrentUserId.clear(); }

    // 201: a house bought outright, one unit for 1000.
    void house() {
        addRow(201, {{"assets_name", "老房"},
                     {"acctbk_item", "21"},
                     {"count_now", "1"},
                     {"price_now", "1000"},
                     {"balance", "1000"},
                     {"buy_count_all", "1"},
                     {"buy_cost_price", "1000"},
                     {"buy_charge_all", "1000"},
                     {"pay_type", "1"},
                     {"pay_first", "1000"},
                     {"pay_assets_id", "1"}});
    }
    // 202: a car, two units at 500 each.
    void car() {
        addRow(202, {{"assets_name", "小车"},
                     {"acctbk_item", "22"},
                     {"count_now", "2"},
                     {"price_now", "500"},
                     {"balance", "1000"},
                     {"buy_count_all", "2"},
                     {"buy_cost_price", "500"},
                     {"buy_charge_all", "1000"},
                     {"pay_type", "1"}});
    }
    // 301: a flat on a loan of 100000 (loan asset 302), 60000 repaid.
    void loanFlat() {
        addRow(301, {{"assets_name", "新房"},
                     {"acctbk_item", "21"},
                     {"count_now", "1"},
                     {"buy_count_all", "1"},
                     {"pay_type", "2"},
                     {"pay_borrow", "100000"},
                     {"borrow_assets_id", "302"},
                     {"return_borrow", "60000"},
                     {"return_state", "1"}});
        addRow(302, {{"assets_name", "工行_购买新房贷款"},
                     {"acctbk_item", "11"},
                     {"count_now", "1"},
                     {"balance", "-40000"},
                     {"bank_id", "1"}});
    }
    // 501: a fund, 100 units bought for 1000, at 2 now.
    void fund() {
        addRow(501, {{"assets_name", "成长基金"},
                     {"acctbk_item", "32"},
                     {"count_now", "100"},
                     {"price_now", "2"},
                     {"balance", "200"},
                     {"buy_count_all", "100"},
                     {"buy_cost_price", "10"},
                     {"buy_charge_all", "1000"},
                     {"pay_type", "1"},
                     {"pay_first", "1000"}});
    }

    // Chooses the asset through the picker; the window is made active again.
    template <class W>
    static void pick(W& w, int id) {
        PickAsset(w, w.SpSelect, QString::number(id));
    }

    // Clicks "确定", answering the confirmation with Yes. The box's text as the
    // checks left it: at the confirmation, or after a refusal.
    QString save(QAbstractButton* add, const QLineEdit* box) {
        beforeSave = dump();
        QString shown;
        bool asked = false;
        p.prompts().onNext([&](const ui::Prompt&) {
            asked = true;
            shown = box->text();
            return ui::Answer{true, {}};
        });
        add->click();
        return asked ? shown : box->text();
    }

    QStringList rows(const QString& sql) {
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
    // Every row of the tables a booking writes, the counters included.
    QStringList dump() {
        return rows("select * from assets order by assets_id") +
               rows("select * from payment_seq order by seq_id") +
               rows("select * from Seq order by SeqType");
    }

    QStringList beforeSave;  // dump() as save() found it
};

// ---- One booking per case, with the rows it stored

struct CentsCase {
    const char* name;
    QString cash;                                // balance of 钱包 before
    std::function<QString(CentsFixture&)> book;  // seeds, fills, saves: the box as checked
    QString shown;                               // that text
    bool refused;                                // refused: nothing may be written
    QString outcome;                             // the refusal or the success text
    std::vector<std::pair<QString, QStringList>> stored;
};

void PrintTo(const CentsCase& c, std::ostream* os) { *os << c.name; }

class AssetCentsTest : public CentsFixture, public ::testing::WithParamInterface<CentsCase> {};

QString addPay(CentsFixture& f, const QString& amount) {
    f.house();
    auto w = ShowActive<TSeqFixedAddPayForm>();
    CentsFixture::pick(*w, 201);
    w->EBuyAddCharge->setText(amount);
    CentsFixture::choose(w->CBOperator, kAdmin);
    CentsFixture::choose(w->CBPayAssets, kCash);
    return f.save(w->SpAdd, w->EBuyAddCharge);
}

QString repay(CentsFixture& f, const QString& amount, bool all) {
    f.loanFlat();
    auto w = ShowActive<TSeqFixedRetBorrForm>();
    CentsFixture::pick(*w, 301);
    w->EReturnBorrow->setText(amount);
    w->CHBIsAll->setChecked(all);
    CentsFixture::choose(w->CBOperator, kAdmin);
    CentsFixture::choose(w->CBPayAssets, kCash);
    return f.save(w->SpAdd, w->EReturnBorrow);
}

// A house of one unit for 100 on a commercial loan from 中国工商银行.
QString buyOnLoan(CentsFixture& f, const QString& first, bool payingAsset) {
    auto w = ShowActive<TSeqFixedInForm>();
    CentsFixture::choose(w->CBAccbkItem, "房产");
    w->EName->setText("小屋");
    CentsFixture::choose(w->CBOperator, kAdmin);
    w->EBuyCountAll->setText("1");
    w->EBuyChargeAll->setText("100");
    CentsFixture::choose(w->CBPayType, "商业贷款");
    w->EPayFirst->setText(first);
    if (payingAsset) CentsFixture::choose(w->CBPayAssets, kCash);
    CentsFixture::choose(w->CBBank, "中国工商银行");
    return f.save(w->SpAdd, w->EPayFirst);
}

// A new investment of one unit, paid from 钱包; the current price typed after
// the payment when one is given.
QString buyInvestment(CentsFixture& f, const QString& charge, const QString& price = {}) {
    auto w = ShowActive<TSeqInvestInForm>();
    CentsFixture::choose(w->CBOperator, kAdmin);
    w->EName->setText("新股");
    w->EBuyCountAll->setText("1");
    w->EBuyChargeAll->setText(charge);
    if (!price.isEmpty()) w->EPriceNow->setText(price);
    CentsFixture::choose(w->CBPayAssets, kCash);
    return f.save(w->SpAdd, w->EBuyChargeAll);
}

QString fixedIncome(CentsFixture& f, const QString& amount) {
    f.house();
    auto w = ShowActive<TSeqFixedInComeForm>();
    CentsFixture::pick(*w, 201);
    CentsFixture::choose(w->CBInComeType, "租金收入");
    CentsFixture::choose(w->CBOperator, kAdmin);
    CentsFixture::choose(w->CBPayAssets, kCash);
    w->ESellValue->setText(amount);
    return f.save(w->SpAdd, w->ESellValue);
}

const QString kLoanRows =
    "select seq_type, amount, from_assets, to_assets from payment_seq order by seq_id";
const QString kPurchaseSplit =
    "select pay_first, pay_assets_id, pay_borrow, borrow_assets_id, return_state"
    " from assets where assets_id=100";

const std::vector<CentsCase> kCases = {
    {"AdditionalPaymentOfSubCentsAboveThePayingAsset",
     "500",
     [](CentsFixture& f) { return addPay(f, "500.004"); },
     "500",
     false,
     "实物类资产附加支付录入成功!",
     {{"select buy_add_charge, buy_charge_all, buy_cost_price from assets where assets_id=201",
       {"500", "1500", "1500"}},
      {"select balance from assets where assets_id=1", {"0"}},
      {"select amount, from_assets, to_assets, seq_type from payment_seq",
       {"500", "1", "201", "16"}}}},
    {"AdditionalPaymentRoundingToZero",
     "500",
     [](CentsFixture& f) { return addPay(f, "0.004"); },
     "0",
     true,
     "请输入支付金额",
     {}},

    {"RepaymentOfSubCentsAboveThePayingAsset",
     "100",
     [](CentsFixture& f) { return repay(f, "100.004", false); },
     "100",
     false,
     "实物类资产还贷款录入成功!",
     {{"select return_borrow, return_state from assets where assets_id=301", {"60100", "1"}},
      {"select balance, status from assets where assets_id in (1, 302) order by assets_id",
       {"0", "0", "-39900", "0"}},
      {"select amount, from_assets, to_assets, seq_type from payment_seq",
       {"100", "1", "301", "20"}}}},
    {"ClosingRepaymentRoundedUpToTheLoan",
     "50000",
     [](CentsFixture& f) { return repay(f, "39999.996", true); },
     "40000",
     false,
     "实物类资产还贷款录入成功!",
     {{"select return_borrow, return_state from assets where assets_id=301", {"100000", "0"}},
      {"select balance, status from assets where assets_id in (1, 302) order by assets_id",
       {"10000", "0", "0", "3"}},
      {"select amount from payment_seq", {"40000"}}}},
    {"ClosingRepaymentRoundedDownStaysACentShort",
     "50000",
     [](CentsFixture& f) { return repay(f, "39999.994", true); },
     "39999.99",
     true,
     "本次还贷金额+已还贷金额必须大于总贷款金额",
     {}},
    {"RepaymentRoundingToZeroRepaysNothing",
     "100",
     [](CentsFixture& f) { return repay(f, "0.004", false); },
     "0",
     false,
     "实物类资产还贷款录入成功!",
     {{"select return_borrow, return_state from assets where assets_id=301", {"60000", "1"}},
      {"select balance from assets where assets_id in (1, 302) order by assets_id",
       {"100", "-40000"}},
      {"select count(*) from payment_seq", {"0"}}}},

    // A down payment that rounds to 0 is no down payment: no paying asset is
    // asked for, none is charged.
    {"DownPaymentRoundingToZeroWithoutAPayingAsset",
     "1000",
     [](CentsFixture& f) { return buyOnLoan(f, "0.004", false); },
     "0",
     false,
     "买入录入成功!",
     {{kPurchaseSplit, {"0", "0", "100", "101", "1"}},
      {"select balance from assets where assets_id=101", {"-100"}},
      {kLoanRows, {"14", "0", "0", "100", "15", "100", "101", "100"}}}},
    {"DownPaymentRoundingToZeroFromAPayingAssetOfZero",
     "0",
     [](CentsFixture& f) { return buyOnLoan(f, "0.004", true); },
     "0",
     false,
     "买入录入成功!",
     {{kPurchaseSplit, {"0", "0", "100", "101", "1"}},
      {"select balance from assets where assets_id in (1, 101) order by assets_id", {"0", "-100"}},
      {kLoanRows, {"14", "0", "0", "100", "15", "100", "101", "100"}}}},
    {"DownPaymentOfATenthIsStoredAsATenth",
     "1000",
     [](CentsFixture& f) { return buyOnLoan(f, "0.1", true); },
     "0.1",
     false,
     "买入录入成功!",
     {{kPurchaseSplit, {"0.1", "1", "99.9", "101", "1"}},
      {"select balance from assets where assets_id in (1, 101) order by assets_id",
       {"999.9", "-99.9"}},
      {kLoanRows, {"14", "0.1", "1", "100", "15", "99.9", "101", "100"}}}},
    // The total written back fires no live rule: the price typed after it stays.
    {"TotalWrittenBackKeepsTheTypedPrice",
     "1000",
     [](CentsFixture& f) {
         auto w = ShowActive<TSeqFixedInForm>();
         CentsFixture::choose(w->CBAccbkItem, "房产");
         w->EName->setText("小屋");
         CentsFixture::choose(w->CBOperator, kAdmin);
         w->EBuyCountAll->setText("1");
         w->EBuyChargeAll->setText("100.50");
         w->EPriceNow->setText("120");
         CentsFixture::choose(w->CBPayAssets, kCash);
         return f.save(w->SpAdd, w->EBuyChargeAll);
     },
     "100.5",
     false,
     "买入录入成功!",
     {{"select buy_charge_all, price_now, balance, pay_first from assets where assets_id=100",
       {"100.5", "120", "120", "100.5"}},
      {"select balance from assets where assets_id=1", {"899.5"}},
      {"select amount from payment_seq", {"100.5"}}}},
    {"FullPaymentRoundingToZero",
     "1000",
     [](CentsFixture& f) {
         auto w = ShowActive<TSeqFixedInForm>();
         CentsFixture::choose(w->CBAccbkItem, "房产");
         w->EName->setText("小屋");
         CentsFixture::choose(w->CBOperator, kAdmin);
         w->EBuyCountAll->setText("1");
         w->EBuyChargeAll->setText("0.004");
         w->EPriceNow->setText("10");
         CentsFixture::choose(w->CBPayAssets, kCash);
         f.save(w->SpAdd, w->EBuyChargeAll);
         return w->EPayFirst->text();
     },
     "0",
     true,
     "首付额必须大于0,请重新输入",
     {}},

    {"InvestmentPaymentOfSubCentsAboveThePayingAsset",
     "100",
     [](CentsFixture& f) { return buyInvestment(f, "100.004"); },
     "100",
     false,
     "买入录入成功!",
     {{"select buy_charge_all, pay_first, balance, price_now, buy_cost_price from assets"
       " where assets_id=100",
       {"100", "100", "100", "100", "100"}},
      {"select balance from assets where assets_id=1", {"0"}},
      {"select amount, from_assets from payment_seq", {"100", "1"}}}},
    {"InvestmentPaymentWrittenBackKeepsTheTypedPrice",
     "1000",
     [](CentsFixture& f) { return buyInvestment(f, "100.00", "40"); },
     "100",
     false,
     "买入录入成功!",
     {{"select buy_charge_all, price_now, balance from assets where assets_id=100",
       {"100", "40", "40"}}}},
    {"InvestmentPaymentRoundingToZero",
     "100",
     [](CentsFixture& f) { return buyInvestment(f, "0.004"); },
     "0",
     true,
     "买入支付必须大于0，请重新输入",
     {}},

    // The quantity sold keeps its decimals; the value received is in cents.
    {"SaleValueInCents",
     "100",
     [](CentsFixture& f) {
         f.car();
         auto w = ShowActive<TSeqFixedSellForm>();
         CentsFixture::pick(*w, 202);
         w->ESellCount->setText("0.5");
         w->ESellValue->setText("100.004");
         CentsFixture::choose(w->CBPayAssets, kCash);
         CentsFixture::choose(w->CBOperator, kAdmin);
         return f.save(w->SpAdd, w->ESellValue);
     },
     "100",
     false,
     "卖出录入成功!",
     {{"select count_now, price_now, balance, sell_count_all, sell_value_all, sell_price_all"
       " from assets where assets_id=202",
       {"1.5", "200", "300", "0.5", "100", "200"}},
      {"select balance from assets where assets_id=1", {"200"}},
      {"select amount, curr_count, curr_price from payment_seq", {"100", "0.5", "200"}}}},

    {"PhysicalIncomeInCents",
     "100",
     [](CentsFixture& f) { return fixedIncome(f, "0.126"); },
     "0.13",
     false,
     "资产收益录入成功!",
     {{"select other_income from assets where assets_id=201", {"0.13"}},
      {"select balance from assets where assets_id=1", {"100.13"}},
      {"select amount from payment_seq", {"0.13"}}}},
    {"PhysicalIncomeRoundingToZero",
     "100",
     [](CentsFixture& f) { return fixedIncome(f, "0.004"); },
     "0",
     true,
     "收益金额不正确,请重新输入",
     {}},
    {"InvestmentCashIncomeRoundingToZero",
     "100",
     [](CentsFixture& f) {
         f.fund();
         auto w = ShowActive<TSeqInvestInComeForm>();
         CentsFixture::pick(*w, 501);
         w->EInComeValue->setText("0.004");
         CentsFixture::choose(w->CBInComeType, "分红");
         CentsFixture::choose(w->CBPayAssets, kCash);
         CentsFixture::choose(w->CBOperator, kAdmin);
         return f.save(w->SpAdd, w->EInComeValue);
     },
     "0",
     true,
     "收益金额必须大于0,请重新输入",
     {}},
    // 2.345 units at 1.111: the value is 2.61, the count and price stay as typed.
    {"UnitIncomeKeepsTheDecimalsOfCountAndPrice",
     "100",
     [](CentsFixture& f) {
         f.fund();
         auto w = ShowActive<TSeqInvestInComeForm>();
         CentsFixture::choose(w->CBInComeMode, "追加份额");
         CentsFixture::pick(*w, 501);
         w->EInComeCount->setText("2.345");
         w->ECurrPrice->setText("1.111");
         CentsFixture::choose(w->CBInComeType, "红股");
         CentsFixture::choose(w->CBOperator, kAdmin);
         return f.save(w->SpAdd, w->EInComeValue);
     },
     "2.61",
     false,
     "收益录入成功!",
     {{"select count_now, price_now, balance, buy_charge_all from assets where assets_id=501",
       {"102.345", "1.111", "113.71", "1002.61"}},
      {"select amount, curr_count, curr_price from payment_seq", {"2.61", "2.345", "1.111"}}}},
};

TEST_P(AssetCentsTest, TheAmountIsTakenInCentsBeforeTheChecks) {
    const CentsCase& c = GetParam();
    addAsset(1, kCash, 10, c.cash, "6222");
    const QString shown = c.book(*this);
    EXPECT_EQ(shown, c.shown);
    if (c.refused) {
        // No counter drawn, no safety copy, no row.
        EXPECT_EQ(messages(), QStringList{"1:" + c.outcome});
        EXPECT_FALSE(safetyCopyTaken());
        EXPECT_EQ(dump(), beforeSave);
        return;
    }
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:" + c.outcome}));
    for (const auto& [sql, want] : c.stored) EXPECT_EQ(rows(sql), want) << sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Amounts, AssetCentsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CentsCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- The live rules of the purchases derive amounts in cents

TEST_F(CentsFixture, TheSplitOfALoanStaysInCents) {
    struct Split {
        QString total;
        bool typedFirst;  // else the loan is typed
        QString typed, first, loan;
    };
    const Split splits[] = {
        {"100", true, "0.1", "0.1", "99.9"},          {"100", true, "0.3", "0.3", "99.7"},
        {"50", true, "0.7", "0.7", "49.3"},           {"100", false, "99.7", "0.3", "99.7"},
        {"100", false, "0.1", "99.9", "0.1"},         {"100.004", true, "0.1", "0.1", "99.9"},
        {"2000.3", true, "500.1", "500.1", "1500.2"},
    };
    for (const Split& s : splits) {
        SCOPED_TRACE((s.total + " / " + s.typed).toStdString());
        auto w = ShowActive<TSeqFixedInForm>();
        w->EBuyCountAll->setText("1");
        choose(w->CBPayType, "商业贷款");
        w->EBuyChargeAll->setText(s.total);
        (s.typedFirst ? w->EPayFirst : w->EPayBorrow)->setText(s.typed);
        EXPECT_EQ(w->EPayFirst->text(), s.first);
        EXPECT_EQ(w->EPayBorrow->text(), s.loan);
    }
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(CentsFixture, DerivedAmountsShowCentsWhilePricesKeepTheirs) {
    auto in = ShowActive<TSeqFixedInForm>();
    in->EBuyCountAll->setText("3");
    in->EBuyChargeAll->setText("100.004");
    EXPECT_EQ(in->EBalance->text(), "100");
    EXPECT_EQ(in->EPayFirst->text(), "100");  // full payment: the total
    EXPECT_EQ(in->EBuyCostPrice->text(), "33.33");
    in->EPriceNow->setText("33.3333");
    EXPECT_EQ(in->EPriceNow->text(), "33.3333");
    EXPECT_EQ(in->EBalance->text(), "100");

    auto invest = ShowActive<TSeqInvestInForm>();
    invest->EBuyCountAll->setText("0.5");
    invest->EBuyChargeAll->setText("10.006");
    EXPECT_EQ(invest->EBalance->text(), "10.01");
    EXPECT_EQ(invest->EBuyCostPrice->text(), "20.02");
    EXPECT_EQ(invest->EBuyCountAll->text(), "0.5");
}

}  // namespace
