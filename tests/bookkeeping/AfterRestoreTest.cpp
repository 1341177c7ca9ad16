// The open booking windows after the book changed under them: a restore of
// the safety copy (which closes every query of the main database), a booking
// or an undo in another window. Each window must show its chosen asset and
// its balances as they now are, keep what the user typed, and book at once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "ShowWindow.h"
#include "admin/DbRekey.h"
#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInComeFrm.h"
#include "bookkeeping/SeqFixedRetBorrFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqInvestInComeFrm.h"
#include "bookkeeping/SeqInvestSellFrm.h"
#include "bookkeeping/SeqMoneyOutFrm.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/MoneyFixture.h"
#include "tests/support/PickerAnswer.h"

namespace {

const QString kCash = "钱包";     // asset 1, balance 5000
const QString kCard = "工资卡";   // asset 2, balance 500
const QString kAdmin = "管理员";  // member 100000
const QString kConfirm = "?:确认要保存本次操作吗？";

// One kind of existing-asset window: how to open it, the asset it works on,
// what the user types for a booking and what the window answers.
struct WindowKind {
    const char* name;
    std::function<std::unique_ptr<TSeqExistAssetsForm>()> open;
    QString assetsId;
    QString assetsName;
    // Fills the inputs of one booking paid from or into 钱包.
    std::function<void(TSeqExistAssetsForm&)> fill;
    // The box the amount was typed into.
    const char* amountBox;
    QString success;
    QString nothingChosen;  // the first check's refusal
};

template <class W>
std::function<std::unique_ptr<TSeqExistAssetsForm>()> opener() {
    return [] { return std::unique_ptr<TSeqExistAssetsForm>(ShowActive<W>().release()); };
}

void chooseText(TAttachComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

void PrintTo(const WindowKind& k, std::ostream* os) { *os << k.name; }

template <class W>
W& as(TSeqExistAssetsForm& w) {
    return dynamic_cast<W&>(w);
}

const WindowKind kKinds[] = {
    {"fixed sale", opener<TSeqFixedSellForm>(), "201", "老房",
     [](TSeqExistAssetsForm& b) {
         auto& w = as<TSeqFixedSellForm>(b);
         w.ESellCount->setText("1");
         w.ESellValue->setText("120");
     },
     "ESellValue", "卖出录入成功!", "请选择要卖出的资产"},
    {"investment sale", opener<TSeqInvestSellForm>(), "401", "成长基金",
     [](TSeqExistAssetsForm& b) {
         auto& w = as<TSeqInvestSellForm>(b);
         w.ESellCount->setText("2");
         w.ESellValue->setText("30");
     },
     "ESellValue", "卖出录入成功!", "请选择要卖出的资产"},
    {"additional payment", opener<TSeqFixedAddPayForm>(), "201", "老房",
     [](TSeqExistAssetsForm& b) { as<TSeqFixedAddPayForm>(b).EBuyAddCharge->setText("200"); },
     "EBuyAddCharge", "实物类资产附加支付录入成功!", "请选择要卖出的资产"},
    {"repayment", opener<TSeqFixedRetBorrForm>(), "301", "新房",
     [](TSeqExistAssetsForm& b) { as<TSeqFixedRetBorrForm>(b).EReturnBorrow->setText("100"); },
     "EReturnBorrow", "实物类资产还贷款录入成功!", "请选择要还贷的资产"},
    {"fixed income", opener<TSeqFixedInComeForm>(), "201", "老房",
     [](TSeqExistAssetsForm& b) {
         auto& w = as<TSeqFixedInComeForm>(b);
         chooseText(w.CBInComeType, "租金收入");
         w.ESellValue->setText("50");
     },
     "ESellValue", "资产收益录入成功!", "请选择要收益的资产"},
    {"investment income", opener<TSeqInvestInComeForm>(), "401", "成长基金",
     [](TSeqExistAssetsForm& b) {
         auto& w = as<TSeqInvestInComeForm>(b);
         chooseText(w.CBInComeType, "分红");
         w.EInComeValue->setText("20");
     },
     "EInComeValue", "收益录入成功!", "请选择要收益的资产"},
};

class AfterRestoreFixture : public MoneyFixture {
protected:
    void SetUp() override {
        addAsset(1, kCash, 10, "5000");
        addAsset(2, kCard, 12, "500");
        // A house bought in full for 300 (3 units), a flat on a loan of 1000
        // with its loan asset, a fund of 10 units bought for 100, and a car
        // sold out.
        AssetRow h = fixed(201, "老房");
        h.countNow = h.buyCountAll = 3;
        h.priceNow = h.buyCostPrice = 100;
        h.balance = h.buyChargeAll = h.payFirst = 300;
        h.payAssetsId = "1";
        insert(h);
        AssetRow f = fixed(301, "新房");
        f.countNow = f.buyCountAll = 1;
        f.priceNow = f.balance = f.buyCostPrice = f.buyChargeAll = 1500;
        f.payType = "2";
        f.payFirst = 500;
        f.payAssetsId = "1";
        f.payBorrow = 1000;
        f.borrowAssetsId = "302";
        f.returnState = 1;
        insert(f);
        AssetRow l = fixed(302, "工行_购买新房贷款");
        l.acctbkItem = "11";
        l.countNow = 1;
        l.balance = -1000;
        l.payType = "0";
        l.bankId = "1";
        insert(l);
        AssetRow i = fixed(401, "成长基金");
        i.acctbkItem = "32";
        i.countNow = i.buyCountAll = 10;
        i.priceNow = i.buyCostPrice = 10;
        i.balance = i.buyChargeAll = i.payFirst = 100;
        i.payAssetsId = "1";
        insert(i);
        AssetRow c = fixed(501, "旧车");
        c.acctbkItem = "22";
        c.status = 2;
        c.buyCountAll = 1;
        insert(c);
        p.exec("update Seq set SeqId=600 where SeqType=3");
        p.exec("update Seq set SeqId=50 where SeqType=1");
    }

    static AssetRow fixed(int id, const QString& name) {
        AssetRow r;
        r.assetsId = id;
        r.assetsName = name;
        r.acctbkItem = "21";
        r.userId = "100000";
        r.createDate = "2024-01-01 08:00:00";
        r.payType = "1";
        return r;
    }
    void insert(const AssetRow& r) {
        QString err;
        ASSERT_TRUE(ExecSql(p.model().AdQuery, AssetInsertSql(), err, AssetInsertParams(r)))
            << err.toStdString();
    }
    void journal(int seqId, int kind, const QString& amount, int from, int to,
                 const QString& count = "0") {
        JournalRow r;
        r.seqId = seqId;
        r.seqDate = r.createDate = today();
        r.amount = amount;
        r.payType = "1";
        r.fromAssets = QString::number(from);
        r.toAssets = QString::number(to);
        r.seqType = kind;
        r.userId = "100000";
        r.currCount = count;
        QString err;
        ASSERT_TRUE(ExecSql(p.model().AdQuery, JournalInsertSql(r), err, JournalInsertParams(r)))
            << err.toStdString();
    }
    // A trigger of this connection only: the restore (which reopens it) drops it.
    void failOn(const QString& event) {
        p.exec("create temp trigger fail_once before " + event +
               " begin select raise(abort, '写入被拒绝'); end");
    }

    static void pick(QWidget& w, QAbstractButton* select, const QString& id) {
        PickAsset(w, select, id);
    }
    // The window with its asset chosen and a booking typed, paid from or into 钱包.
    std::unique_ptr<TSeqExistAssetsForm> typed(const WindowKind& k) {
        auto w = k.open();
        pick(*w, w->SpSelect, k.assetsId);
        k.fill(*w);
        choose(w->CBPayAssets, kCash);
        choose(w->CBOperator, kAdmin);
        return w;
    }
    static QString text(QWidget& w, const char* name) {
        auto* e = w.findChild<QLineEdit*>(name);
        return e ? e->text() : "(no " + QString(name) + ")";
    }
    // The name the detail dialog shows for the chosen asset.
    static QString detailName(TSeqExistAssetsForm& w) {
        QString name = "(no dialog)";
        // Gone with this function when no dialog came to answer it.
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&name] {
            auto* dlg = qobject_cast<TQueryAssetsDetailForm*>(QApplication::activeModalWidget());
            if (!dlg) return;
            name = text(*dlg, "DEName");
            dlg->reject();
        });
        answer.start(0);
        w.SpQryDetail->click();
        return name;
    }

    std::unique_ptr<TSeqUndoForm> undoWindow() {
        auto u = std::make_unique<TSeqUndoForm>();
        u->resize(900, 500);
        u->show();
        QApplication::processEvents();
        u->SpSelect->click();
        return u;
    }
    static QList<int> shownIds(const TSeqUndoForm& u) {
        QList<int> ids;
        const db::Query* q = u.DBGridSeq->query();
        if (!q || !q->active()) return ids;
        const int c = q->fieldIndex("seq_id");
        for (int v = 0; v < q->recordCount(); ++v)
            ids << db::Field(q->value(u.DBGridSeq->sourceRow(v), c)).asInteger();
        return ids;
    }
    static void pickRow(TSeqUndoForm& u, int seqId) {
        const int v = shownIds(u).indexOf(seqId);
        ASSERT_GE(v, 0) << seqId;
        u.DBGridSeq->setCurrentIndex(u.DBGridSeq->model()->index(v, 1));
    }
    static int currentSeqId(const TSeqUndoForm& u) {
        const db::Query* q = u.DBGridSeq->query();
        return q && q->active() && !q->eof() ? q->fieldByName("seq_id").asInteger() : -1;
    }
    // Undoes the row in a new undo window; the answers are the caller's.
    void undo(int seqId) {
        auto u = undoWindow();
        pickRow(*u, seqId);
        u->SpUndo->click();
    }
    // An expense of 10 from 工资卡 whose balance update is refused: the
    // journal row was written, so the safety copy is put back.
    void failedExpense() {
        auto out = ShowActive<TSeqMoneyOutForm>();
        out->EAmount->setText("10");
        choose(out->CBFromBook, kCard);
        choose(out->CBOperator, kAdmin);
        failOn("update on assets");
        p.prompts().answerYes();
        out->SpAdd->click();
    }
};

// ---- Every kind of window after every kind of restore

enum class Restore { FailedElsewhere, FailedHere, UndoDeclined, UndoRefused };

struct RestoreCase {
    const char* name;
    Restore restore;
    QStringList shown;  // the prompts of the step that restored
};

const RestoreCase kRestores[] = {
    {"a failed expense", Restore::FailedElsewhere, {kConfirm, "2:更新支出资产错误,写入被拒绝"}},
    {"its own failed booking", Restore::FailedHere, {}},
    {"an undo answered No",
     Restore::UndoDeclined,
     {"?:确认要取消\"收入\"记帐流水吗？收入资产为[工资卡]"}},
    {"a refused undo", Restore::UndoRefused, {"2:资产状态为:已售完, 无法取消"}},
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class AfterRestoreTest : public AfterRestoreFixture,
                         public ::testing::WithParamInterface<std::tuple<WindowKind, RestoreCase>> {
};

TEST_P(AfterRestoreTest, TheWindowShowsItsAssetAgainKeepsTheInputsAndBooks) {
    const auto& [k, r] = GetParam();
    journal(1, codes::kSeqIncome, "20", 0, 2);        // undone and answered No
    journal(2, codes::kSeqFixedAddPay, "5", 1, 501);  // refused: the car is sold out
    auto w = typed(k);
    ASSERT_EQ(text(*w, "DEName"), k.assetsName);
    const QString amount = text(*w, k.amountBox);
    p.prompts().clear();

    switch (r.restore) {
        case Restore::FailedElsewhere:
            failedExpense();
            break;
        case Restore::FailedHere:
            failOn("insert on payment_seq");
            p.prompts().answerYes();
            w->SpAdd->click();
            break;
        case Restore::UndoDeclined:
            p.prompts().answerNo();
            undo(1);
            break;
        case Restore::UndoRefused:
            undo(2);
            break;
    }
    if (r.restore == Restore::FailedHere) {
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages()[0], kConfirm);
        EXPECT_TRUE(messages()[1].startsWith("2:")) << messages()[1].toStdString();
    } else {
        EXPECT_EQ(messages(), r.shown);  // the refresh itself says nothing
    }
    EXPECT_EQ(balance(2), "500");

    EXPECT_EQ(w->EAssetsId->text(), k.assetsId);
    EXPECT_EQ(text(*w, "DEName"), k.assetsName);
    EXPECT_EQ(text(*w, "EDCountNow"),
              p.scalar("select count_now from assets where assets_id=" + k.assetsId));
    EXPECT_EQ(w->EPayAssetsBlc->text(), "5000");
    EXPECT_EQ(text(*w, k.amountBox), amount);
    EXPECT_EQ(w->CBOperator->currentText(), kAdmin);
    EXPECT_EQ(detailName(*w), k.assetsName);

    // "确定" books what was typed, without choosing again.
    p.prompts().clear();
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:" + k.success}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, AfterRestoreTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kRestores)),
                         [](const auto& info) {
                             QString n = QString(std::get<0>(info.param).name) + " after " +
                                         std::get<1>(info.param).name;
                             n.replace(' ', '_').remove('\'');
                             return n.toStdString();
                         });

// ---- An asset deleted by an undo elsewhere

class AssetGoneTest : public AfterRestoreFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AssetGoneTest, TheUndoOfItsPurchaseEmptiesThePanelAndTheId) {
    const WindowKind& k = kKinds[GetParam()];
    // The purchase of the window's asset, paid from 钱包.
    const bool invest = k.assetsId == "401";
    const bool loan = k.assetsId == "301";
    journal(1, invest ? codes::kSeqInvestBuy : codes::kSeqFixedBuyPaid,
            invest ? "100"
            : loan ? "500"
                   : "300",
            1, k.assetsId.toInt(), invest ? "10" : "1");
    if (loan) journal(2, codes::kSeqFixedBuyLoan, "1000", 302, 301, "1");
    auto w = typed(k);
    const QString amount = text(*w, k.amountBox);
    p.prompts().clear();

    if (loan) p.prompts().answerYes();  // both rows of the purchase go together
    undo(1);
    ASSERT_EQ(messages().last(), "0:记帐取消成功");
    ASSERT_EQ(p.scalar("select count(*) from assets where assets_id=" + k.assetsId), "0");
    const QString refunded = invest ? "5100" : loan ? "5500" : "5300";

    EXPECT_EQ(w->EAssetsId->text(), "");
    EXPECT_EQ(text(*w, "DEName"), "");
    EXPECT_EQ(text(*w, "EDCountNow"), "");
    EXPECT_EQ(w->EPayAssetsBlc->text(), refunded);
    EXPECT_EQ(text(*w, k.amountBox), amount);
    EXPECT_EQ(detailName(*w), "(no dialog)");  // nothing chosen: no dialog

    p.prompts().clear();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({"1:" + k.nothingChosen}));
    EXPECT_EQ(balance(1), refunded);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AssetGoneTest, ::testing::Range(0, int(std::size(kKinds))), [](const auto& info) {
        return QString(kKinds[info.param].name).replace(' ', '_').toStdString();
    });

// ---- Balances after a payment booked here and undone elsewhere

TEST_F(AfterRestoreFixture, APaymentUndoneElsewhereGivesItsBalanceBack) {
    auto w = ShowActive<TSeqFixedAddPayForm>();
    pick(*w, w->SpSelect, "201");
    auto sale = ShowActive<TSeqFixedSellForm>();
    pick(*sale, sale->SpSelect, "201");
    choose(sale->CBPayAssets, kCash);
    auto out = ShowActive<TSeqMoneyOutForm>();
    choose(out->CBFromBook, kCash);
    out->EAmount->setText("7");
    ASSERT_EQ(out->EFromBook->text(), "5000");

    w->EBuyAddCharge->setText("200");
    choose(w->CBPayAssets, kCash);
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    ASSERT_EQ(messages().last(), "0:实物类资产附加支付录入成功!");
    EXPECT_EQ(text(*w, "dxDBCurrencyEdit1"), "200");
    EXPECT_EQ(w->EPayAssetsBlc->text(), "4800");
    // The other windows heard of the booking.
    EXPECT_EQ(text(*sale, "DEBuyCostPrice"), "166.67");
    EXPECT_EQ(sale->EPayAssetsBlc->text(), "4800");
    EXPECT_EQ(out->EFromBook->text(), "4800");

    p.prompts().clear();
    undo(50);
    ASSERT_EQ(messages(), QStringList({"0:记帐取消成功"}));
    ASSERT_EQ(balance(1), "5000");
    EXPECT_EQ(text(*w, "dxDBCurrencyEdit1"), "0");
    EXPECT_EQ(text(*w, "DEBuyCostPrice"), "100");
    EXPECT_EQ(w->EPayAssetsBlc->text(), "5000");
    EXPECT_EQ(text(*sale, "DEBuyCostPrice"), "100");
    EXPECT_EQ(sale->EPayAssetsBlc->text(), "5000");
    EXPECT_EQ(out->EFromBook->text(), "5000");
    EXPECT_EQ(out->EAmount->text(), "7");

    // A payment the true balance covers is taken.
    p.prompts().clear();
    w->EBuyAddCharge->setText("4900");
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:实物类资产附加支付录入成功!"}));
    EXPECT_EQ(balance(1), "100");
}

// ---- A new database password reopens the connection too

TEST_F(AfterRestoreFixture, ANewDatabasePasswordLeavesThePanelShown) {
    auto w = typed(kKinds[2]);  // the additional payment
    QString err;
    ASSERT_TRUE(RekeyInstallation(p.model(), p.password(), "n3wPw", err)) << err.toStdString();
    EXPECT_EQ(w->EAssetsId->text(), "201");
    EXPECT_EQ(text(*w, "DEName"), "老房");
    EXPECT_EQ(w->EPayAssetsBlc->text(), "5000");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(), QStringList({kConfirm, "0:实物类资产附加支付录入成功!"}));
}

// ---- The undo window's list

TEST_F(AfterRestoreFixture, TheUndoListComesBackOnTheRowChosen) {
    journal(1, codes::kSeqIncome, "20", 0, 2);
    journal(2, codes::kSeqIncome, "30", 0, 2);
    journal(3, codes::kSeqIncome, "40", 0, 2);
    auto u = undoWindow();
    ASSERT_EQ(shownIds(*u), QList<int>({3, 2, 1}));
    pickRow(*u, 2);

    // A restore closes the list; it is run again on the same row.
    failedExpense();
    EXPECT_EQ(shownIds(*u), QList<int>({3, 2, 1}));
    EXPECT_EQ(currentSeqId(*u), 2);
    EXPECT_TRUE(u->SpUndo->isEnabled());

    // A booking elsewhere is listed (the failed expense used id 50, drawn
    // before its safety copy); the row chosen stays chosen.
    auto w = typed(kKinds[2]);  // the additional payment
    p.prompts().answerYes();
    w->SpAdd->click();
    ASSERT_EQ(messages().last(), "0:实物类资产附加支付录入成功!");
    EXPECT_EQ(shownIds(*u), QList<int>({51, 3, 2, 1}));
    EXPECT_EQ(currentSeqId(*u), 2);

    // And its undo takes the row chosen.
    p.prompts().clear();
    p.prompts().answerYes();
    u->SpUndo->click();
    EXPECT_EQ(messages(), QStringList({"?:确认要取消\"收入\"记帐流水吗？收入资产为[工资卡]",
                                       "0:记帐取消成功"}));
    EXPECT_EQ(shownIds(*u), QList<int>({51, 3, 1}));
}

}  // namespace
