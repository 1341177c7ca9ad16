// The undo window driven offscreen: bookings written by the booking functions,
// listed and undone through the window's buttons, prompts answered by the
// scripted prompter.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <memory>

#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "bookkeeping/SeqUndoFun.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/QuvanFun.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/MoneyFixture.h"

namespace {

const QString kCash = "钱包";    // asset 1
const QString kCard = "工资卡";  // asset 2

class UndoTest : public MoneyFixture {
protected:
    // Every test starts from these two balances, 150 in asset 1 and 30.7 in asset 2, and the
    // figures expected further down are worked out from them.
    void SetUp() override {
        addAsset(1, kCash, 10, "150");
        addAsset(2, kCard, 12, "30.7");
    }

    // Books income (11, into `to`), expense (12, from `from`) or transfer (13)
    // as the booking windows write it; returns the row's id.
    int book(int kind, const QString& amount, int from, int to, const QString& desc = {},
             const QString& date = {}) {
        MoneyBooking b;
        b.seqId = GetNextSeqId(p.model().AdQuery, codes::kCounterJournal);
        // Only the booking date can be chosen; the creation date stays today. The range filter
        // therefore has to go by seqDate for a row booked on 2020-02-29 to be found under that
        // day.
        b.seqDate = date.isEmpty() ? today() : date;
        b.createDate = today();
        b.amount = amount;
        b.payType = "1";
        b.fromAssets = QString::number(from);
        b.toAssets = QString::number(to);
        b.userId = "100000";
        b.desc = desc;
        const double a = amount.toDouble();
        // The writers receive the finished balance, not a difference, so it is computed here from
        // the stored one. An asset id of 0 means that side does not exist and its balance is left
        // alone. From the starting balances, a transfer of 20 from 1 to 2 passes 130 and 50.7.
        if (from) b.fromNewBalance = balance(from).toDouble() - a;
        if (to) b.toNewBalance = balance(to).toDouble() + a;
        bool restore = false;
        // Any kind other than income and expense is written as a transfer, so a test needing
        // another kind has to extend this choice first.
        const QString err = kind == codes::kSeqIncome    ? WriteMoneyIn(p.model(), b, restore)
                            : kind == codes::kSeqExpense ? WriteMoneyOut(p.model(), b, restore)
                                                         : WriteMoneyChg(p.model(), b, restore);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which does not compile in
        // a function returning int.
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return b.seqId;
    }

    // Shows the window without running the query; a test has to click SpSelect before there is a
    // list. The caller owns the window, so it is destroyed at the end of the test or of the loop
    // pass.
    std::unique_ptr<TSeqUndoForm> open() {
        auto w = std::make_unique<TSeqUndoForm>();
        w->resize(900, 500);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // The listed seq_ids in the order the grid shows them.
    static QList<int> shownIds(const TSeqUndoForm& w) {
        QList<int> ids;
        const db::Query* q = w.DBGridSeq->query();
        // A closed list and an open one without rows both give an empty result here. Tests that
        // care about the difference check active() on the query as well.
        if (!q || !q->active()) return ids;
        const int c = q->fieldIndex("seq_id");
        // v counts rows as displayed, and sourceRow() maps each to its row in the query. Reading
        // the query by v directly would miss any sorting done in the grid.
        for (int v = 0; v < q->recordCount(); ++v)
            ids << db::Field(q->value(w.DBGridSeq->sourceRow(v), c)).asInteger();
        return ids;
    }

    // Makes the row seqId the grid's current row, as a click on it does.
    static void pick(TSeqUndoForm& w, int seqId) {
        const int v = shownIds(w).indexOf(seqId);
        // A failed ASSERT leaves only this helper. The calling test goes on with whatever row was
        // current before.
        ASSERT_GE(v, 0) << seqId;
        w.DBGridSeq->setCurrentIndex(w.DBGridSeq->model()->index(v, 1));
    }

    bool rowExists(int seqId) {
        return p.scalar(QString("select count(*) from payment_seq where seq_id=%1").arg(seqId)) ==
               "1";
    }
    // The balance as the file on disk holds it, read over a second connection:
    // what a process dying at this moment would leave.
    QString balanceOnDisk(int id) {
        // A separate connection sees committed data only, so an update still inside the main
        // connection's transaction does not show up in the result.
        db::Connection c;
        QString err;
        EXPECT_TRUE(c.open(p.model().MainDbPath(), p.password(), err)) << err.toStdString();
        db::Query q(&c);
        q.setSql(QString("select balance from assets where assets_id=%1").arg(id));
        EXPECT_TRUE(q.open(err)) << err.toStdString();
        return q.field(0).asString();
    }
};

// ---- Opening, combos, list

TEST_F(UndoTest, OpensWithoutAList) {
    // With a booking of today in the database, the empty grid below proves that no query has run,
    // not that there was nothing to find.
    book(codes::kSeqIncome, "10", 0, 1);
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "记帐流水取消");
    // The leading empty entry stands for no restriction on the kind and is the one selected at the
    // start.
    QStringList kinds = {""};
    kinds << "收入"
          << "支出"
          << "转帐"
          << "实物资产买入(首付)"
          << "实物资产买入(贷款)"
          << "实物资产附加支付"
          << "实物资产卖出"
          << "投资资产买入"
          << "投资资产卖出"
          << "偿还贷款"
          << "实物资产收益"
          << "投资资产收益";
    EXPECT_EQ(w->CBSeqType->Items(), kinds);
    EXPECT_EQ(w->CBSeqType->currentIndex(), 0);
    EXPECT_EQ(w->CBPayType->count(), 0);
    EXPECT_FALSE(w->CBPayType->isEnabled());
    const QDate d = QDate::currentDate();
    // The default range runs from the first of the current month to today.
    EXPECT_EQ(w->DTBeginDate->date(), QDate(d.year(), d.month(), 1));
    EXPECT_EQ(w->DTEndDate->date(), d);
    EXPECT_FALSE(w->SpUndo->isEnabled());
    EXPECT_FALSE(p.model().ADUndoPaymentSeq.active());
    EXPECT_EQ(w->DBGridSeq->model()->rowCount(), 0);
    EXPECT_TRUE(w->CbStat->isChecked());
    EXPECT_FALSE(w->CbStat->isVisible());
    EXPECT_EQ(w->SpSelect->text(), "查询记帐流水");
    EXPECT_EQ(w->SpUndo->text(), "记帐取消");
    EXPECT_EQ(w->SpOut->text(), "返回");
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(UndoTest, KindChoosesTheDetailTypes) {
    auto w = open();
    choose(w->CBSeqType, "转帐");
    EXPECT_TRUE(w->CBPayType->isEnabled());
    EXPECT_EQ(w->CBPayType->Items(),
              QStringList({"", "存款", "取款", "转帐", "还信用卡", "其他转帐"}));
    // Items and Data run in parallel: index 2 pairs 取款 with code 2, while index 5 pairs 其他转帐 with
    // 999999. The code cannot be derived from the position.
    EXPECT_EQ(w->CBPayType->Data(), QStringList({"", "1", "2", "3", "4", "999999"}));
    EXPECT_EQ(w->CBPayType->currentIndex(), 0);
    // A detail type other than the first is selected before the kind changes, so index 0
    // afterwards shows that refilling the list also resets the selection.
    choose(w->CBPayType, "取款");
    choose(w->CBSeqType, "收入");
    EXPECT_EQ(w->CBPayType->currentIndex(), 0);
    EXPECT_EQ(w->CBPayType->Items().value(1), "工资");
    choose(w->CBSeqType, "");
    EXPECT_EQ(w->CBPayType->count(), 0);
    EXPECT_TRUE(w->CBPayType->Data().isEmpty());
    // An emptied combo box has no current entry, hence -1 here, against 0 when the list is filled
    // and its blank entry is selected.
    EXPECT_EQ(w->CBPayType->currentIndex(), -1);
    EXPECT_FALSE(w->CBPayType->isEnabled());
}

TEST_F(UndoTest, FiltersByRangeKindAndDetailType) {
    const int wage = book(codes::kSeqIncome, "10", 0, 1);
    const int bonus = book(codes::kSeqIncome, "20", 0, 1);
    // book() gives every row detail type 1. Changing this one to 2 lets the case with a detail
    // type separate wage from bonus.
    p.exec(QString("update payment_seq set pay_type=2 where seq_id=%1").arg(bonus));
    const int meal = book(codes::kSeqExpense, "5", 1, 0);
    const int move = book(codes::kSeqTransfer, "7", 1, 2);
    const int old = book(codes::kSeqIncome, "1", 0, 1, {}, "2020-02-29");
    // Every statistics type is listed; only status 0 is.
    p.exec(QString("update payment_seq set stat_type=1 where seq_id=%1").arg(wage));
    const int hidden = book(codes::kSeqIncome, "3", 0, 1);
    p.exec(QString("update payment_seq set status=1 where seq_id=%1").arg(hidden));

    auto w = open();
    struct Case {
        const char* name;
        QDate from, to;
        QString kind, detail;
        QList<int> ids;  // newest first
    };
    const QDate d = QDate::currentDate();
    const QDate first(d.year(), d.month(), 1);
    // The order of the cases matters. The third one picks a detail type, and the fourth changes
    // the kind, which resets that choice; the cases after it pick none.
    const std::vector<Case> cases = {
        {"this month, every kind", first, d, "", "", {move, meal, bonus, wage}},
        {"income, every detail type", first, d, "收入", "", {bonus, wage}},
        {"income of detail type 1", first, d, "收入", "工资", {wage}},
        {"transfer", first, d, "转帐", "", {move}},
        {"both ends included", QDate(2020, 2, 29), QDate(2020, 2, 29), "", "", {old}},
        {"first day after the last", d, d.addDays(-1), "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->DTBeginDate->setDate(c.from);
        w->DTEndDate->setDate(c.to);
        choose(w->CBSeqType, c.kind);
        if (!c.detail.isEmpty()) choose(w->CBPayType, c.detail);
        w->SpSelect->click();
        EXPECT_EQ(shownIds(*w), c.ids);
        // Undo is available exactly when the query returned rows, including the step back to
        // disabled for the reversed range at the end.
        EXPECT_EQ(w->SpUndo->isEnabled(), !c.ids.isEmpty());
    }
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(UndoTest, AFailedListIsShownOnceAndKeepsUndoAndDescription) {
    book(codes::kSeqIncome, "10", 0, 1, "奖金");
    auto w = open();
    w->SpSelect->click();
    ASSERT_TRUE(w->SpUndo->isEnabled());
    // No row was picked: running the query makes the top row current, and its description appears
    // at once.
    ASSERT_EQ(w->PDesc->text(), "备注:奖金");
    // A temporary table of the same name hides the members on this connection.
    p.exec("create temp table operator (x)");
    w->SpSelect->click();
    EXPECT_EQ(messages(), QStringList({"2:查询记帐流水错误,no such column: o.name"}));
    EXPECT_FALSE(p.model().ADUndoPaymentSeq.active());
    EXPECT_EQ(w->DBGridSeq->model()->rowCount(), 0);
    // The button keeps its state from the earlier successful query although the list is now
    // closed. The command itself must therefore cope with a closed list, which the click further
    // down checks.
    EXPECT_TRUE(w->SpUndo->isEnabled());
    EXPECT_EQ(w->PDesc->text(), "备注:奖金");
    // With the list closed the command does nothing.
    p.prompts().clear();
    w->SpUndo->click();
    EXPECT_TRUE(p.prompts().shown().empty());
    // The temp prefix ties the drop to the temporary table, so the real table of the same name
    // cannot be hit.
    p.exec("drop table temp.operator");
}

TEST_F(UndoTest, GridShowsNewestFirstSortsByTitleAndSumsTheAmounts) {
    const int a = book(codes::kSeqIncome, "100", 0, 1);
    const int b = book(codes::kSeqExpense, "0.5", 1, 0, "午饭");
    const int c = book(codes::kSeqIncome, "50.25", 0, 1);
    auto w = open();
    w->SpSelect->click();
    // All three rows carry the same booking date, so this order shows that rows within one day are
    // sorted newest first too.
    EXPECT_EQ(shownIds(*w), QList<int>({c, b, a}));

    TDataGrid* g = w->DBGridSeq;
    const db::Query& q = p.model().ADUndoPaymentSeq;
    EXPECT_TRUE(g->isColumnHidden(q.fieldIndex("seq_id")));
    EXPECT_EQ(g->model()->headerData(q.fieldIndex("seq_id"), Qt::Horizontal), "记帐流水号");
    QStringList captions;
    // The loop walks the visual positions and translates each to its logical column, so the
    // captions are compared in the order seen on screen, with hidden columns left out.
    for (int v = 0; v < g->horizontalHeader()->count(); ++v) {
        const int logical = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(logical))
            captions << g->model()->headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(captions,
              QStringList({"记帐类型", "类型明细", "金额", "流水时间", "输出资产", "输入资产",
                           "操作员", "操作数量", "操作单价", "录入时间", "备注"}));
    // The footer adds plain amounts whatever the direction: 100 + 0.5 + 50.25 = 150.75, with the
    // expense counted as positive.
    EXPECT_EQ(g->footerText(), "合计:￥150.75");
    // The top row is the current one; the amount reads as money.
    EXPECT_EQ(g->currentSourceRow(), q.recNo());
    EXPECT_EQ(q.fieldByName("seq_id").asInteger(), c);
    const int amount = q.fieldIndex("amount");
    const auto* money = qobject_cast<QStyledItemDelegate*>(g->itemDelegateForColumn(amount));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->displayText(QVariant(1234.5), QLocale()), "￥1,234.50");

    // A click on "金额" sorts by amount; the sum stays the whole list's.
    g->horizontalHeader()->setSortIndicator(amount, Qt::AscendingOrder);
    EXPECT_EQ(shownIds(*w), QList<int>({b, c, a}));
    EXPECT_EQ(g->footerText(), "合计:￥150.75");

    // The description line follows the current row.
    pick(*w, b);
    EXPECT_EQ(w->PDesc->text(), "备注:午饭");
    pick(*w, a);
    // Without a description the whole line is blank; the 备注 prefix is not shown on its own.
    EXPECT_EQ(w->PDesc->text(), "");
}

TEST_F(UndoTest, DescriptionLineShowsTheTextAsTyped) {
    const QString typed = "<b>午饭</b><br>&amp;";
    book(codes::kSeqExpense, "5", 1, 0, typed);
    auto w = open();
    w->SpSelect->click();
    EXPECT_EQ(w->PDesc->text(), "备注:" + typed);
    // text() returns the string as it was set even when a label renders it as markup, so the
    // comparison above is not enough. Only the plain text format guarantees that the tags and the
    // entity appear literally.
    EXPECT_EQ(w->PDesc->textFormat(), Qt::PlainText);
}

// ---- The undo of each money booking

TEST_F(UndoTest, UndoTakesEachMoneyBookingBack) {
    struct Case {
        const char* name;
        int kind;
        QString amount;
        int from, to;
        QString question;
    };
    const std::vector<Case> cases = {
        {"income", codes::kSeqIncome, "100", 0, 1,
         "确认要取消\"收入\"记帐流水吗？收入资产为[钱包]"},
        {"expense", codes::kSeqExpense, "30.5", 2, 0,
         "确认要取消\"支出\"记帐流水吗？支出资产为[工资卡]"},
        {"transfer", codes::kSeqTransfer, "20", 1, 2,
         "确认要取消\"转帐\"记帐流水吗？转出资产为[钱包], 转入资产为[工资卡]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The card balance is read before the booking under test. The cash balance is read after
        // the extra income of 1 but before that booking, since this income is meant to survive.
        // Cash therefore ends the three passes at 151, 152 and 153.
        const QString card = balance(2);
        const int keep = book(codes::kSeqIncome, "1", 0, 1);
        const QString cashBefore = balance(1);
        const int seq = book(c.kind, c.amount, c.from, c.to);
        auto w = open();
        w->SpSelect->click();
        pick(*w, seq);
        p.prompts().clear();
        // A copy left by the previous pass would satisfy the check below, so it is deleted first.
        // Only a copy made by this undo can then count.
        QFile::remove(p.folder() + "data/bakdb/system/Ledgora.mdb");
        bool copiedFirst = false;
        // The callback runs while the question is on display, so it records whether the safety
        // copy already existed before the user decided anything.
        p.prompts().onNext([&](const ui::Prompt&) {
            copiedFirst = safetyCopyTaken();
            return ui::Answer{true, {}};
        });
        w->SpUndo->click();
        EXPECT_TRUE(copiedFirst);
        // The exact list also rules out extra prompts: one question, then one success message.
        EXPECT_EQ(messages(), QStringList({"?:" + c.question, "0:记帐取消成功"}));
        EXPECT_EQ(balance(1), cashBefore);
        EXPECT_EQ(balance(2), card);
        EXPECT_FALSE(rowExists(seq));
        // The list ran again: the undone row is gone, the others stay.
        EXPECT_EQ(shownIds(*w).indexOf(seq), -1);
        EXPECT_GE(shownIds(*w).indexOf(keep), 0);
        EXPECT_TRUE(w->SpUndo->isEnabled());
    }
}

TEST_F(UndoTest, UndoIgnoresLaterBookingsAndNegativeBalances) {
    // Income of 100 into 150, then 220 spent: taking the income back leaves -70.
    const int income = book(codes::kSeqIncome, "100", 0, 1);
    book(codes::kSeqExpense, "220", 1, 0);
    EXPECT_EQ(balance(1), "30");
    // An expense of 30.5 from a balance of 0.2 gives back 30.7.
    const int expense = book(codes::kSeqExpense, "30.5", 2, 0);
    // Sets the balance to exactly 0.2, whatever the booking's floating-point subtraction left, so
    // that adding 30.5 has a definite result.
    p.exec("update assets set balance=0.2 where assets_id=2");
    auto w = open();
    w->SpSelect->click();
    for (int seq : {income, expense}) {
        pick(*w, seq);
        // The answer has to be queued before the click, because the question is asked and answered
        // while click() is still running. Each undo uses up one answer.
        p.prompts().answerYes();
        w->SpUndo->click();
    }
    EXPECT_EQ(balance(1), "-70");
    EXPECT_EQ(balance(2), "30.7");
    EXPECT_FALSE(rowExists(income));
    EXPECT_FALSE(rowExists(expense));
}

TEST_F(UndoTest, UndoOfTheLastRowLeavesAnEmptyListAndDisablesUndo) {
    const int seq = book(codes::kSeqIncome, "10", 0, 1);
    auto w = open();
    w->SpSelect->click();
    p.prompts().answerYes();
    w->SpUndo->click();
    EXPECT_FALSE(rowExists(seq));
    // The list was run again and is open with no rows, which is a different state from the closed
    // list after a failed query.
    EXPECT_TRUE(p.model().ADUndoPaymentSeq.active());
    EXPECT_TRUE(shownIds(*w).isEmpty());
    EXPECT_FALSE(w->SpUndo->isEnabled());
    EXPECT_EQ(w->DBGridSeq->footerText(), "合计:￥0");
    // Without a row the command does nothing.
    p.prompts().clear();
    // QAbstractButton::click() does nothing on a disabled button. Enabling it by force lets the
    // click reach the command, so its own check for a missing row is tested.
    w->SpUndo->setEnabled(true);
    w->SpUndo->click();
    EXPECT_TRUE(p.prompts().shown().empty());
}

// ---- No, refusals and failures: the database as it was

TEST_F(UndoTest, NoLeavesEverythingAndShowsNothingFurther) {
    const int seq = book(codes::kSeqTransfer, "20", 1, 2);
    const QString cash = balance(1), card = balance(2);
    auto w = open();
    w->SpSelect->click();
    p.prompts().clear();
    p.prompts().answerNo();
    w->SpUndo->click();
    // A size of one means that no message follows the No. The ASSERT also stops the test before
    // last() is called on an empty record.
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Question);
    EXPECT_EQ(balance(1), cash);
    EXPECT_EQ(balance(2), card);
    EXPECT_TRUE(rowExists(seq));
    // The restore closed the list; it was run again.
    EXPECT_EQ(shownIds(*w), QList<int>({seq}));
    EXPECT_TRUE(w->SpUndo->isEnabled());
}

TEST_F(UndoTest, AFailedStepWritesNothingEvenBeforeTheRestore) {
    struct Case {
        const char* name;
        QString setup;  // run on the main connection before the undo
        bool asked;     // the question was reached
        QString message;
    };
    const std::vector<Case> cases = {
        {"target balance unreadable", "update assets set balance='abc' where assets_id=2", false,
         "2:查询资产错误,该资产的金额错误"},
        // Temporary triggers live on the connection only; the restore reopens
        // it and so drops them.
        {"second update fails",
         "create temp trigger fail_to before update on main.assets when new.assets_id=2 "
         "begin select raise(abort, 'boom'); end",
         true, "2:更新转入资产错误,boom"},
        {"delete of the row fails",
         "create temp trigger fail_del before delete on main.payment_seq "
         "begin select raise(abort, 'boom'); end",
         true, "2:记帐取消失败，删除记帐流水错误,boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The booking comes before the setup: a trigger blocking updates of asset 2 would make the
        // booking itself fail, and 'abc' would be read as 0 when its new balance is computed.
        const int seq = book(codes::kSeqTransfer, "20", 1, 2);
        p.exec(c.setup);
        // Read after the setup, so in the first case the expected card balance is the text 'abc'
        // itself: the undo must not repair or overwrite it.
        const QString cash = balance(1), card = balance(2);
        auto w = open();
        w->SpSelect->click();
        pick(*w, seq);
        p.prompts().clear();
        if (c.asked) p.prompts().answerYes();
        QString cashOnDisk;
        // The callback reads the file while the failure message is displayed. In the second case
        // cash stands at 110 after two transfers of 20, so a source update that had reached the
        // file would read 130.
        p.prompts().onNextMessage([&](const ui::Prompt&) { cashOnDisk = balanceOnDisk(1); });
        w->SpUndo->click();
        QStringList expected;
        if (c.asked)
            expected << "?:确认要取消\"转帐\"记帐流水吗？转出资产为[钱包], 转入资产为[工资卡]";
        expected << c.message;
        EXPECT_EQ(messages(), expected);
        // When the failure is shown, the source's update is not in the file.
        EXPECT_EQ(cashOnDisk, cash);
        EXPECT_EQ(balance(1), cash);
        EXPECT_EQ(balance(2), card);
        EXPECT_TRUE(rowExists(seq));
        // value(0) yields 0 on an empty list instead of asserting, so a list that was not run
        // again shows up as an ordinary failed comparison.
        EXPECT_EQ(shownIds(*w).value(0), seq);
        EXPECT_FALSE(p.model().ConnectQV.inTransaction());
        // Gives asset 2 a number again for the next pass. After the second case this works only
        // because the reopened connection no longer has fail_to, which would reject the update.
        p.exec("update assets set balance=10 where assets_id=2");
    }
}

TEST_F(UndoTest, AFailedRestoreIsShownAndTheHalfUndoIsStillNotWritten) {
    const int seq = book(codes::kSeqTransfer, "20", 1, 2);
    const QString cash = balance(1), card = balance(2);
    p.exec(
        "create temp trigger fail_to before update on main.assets when new.assets_id=2 "
        "begin select raise(abort, 'boom'); end");
    auto w = open();
    w->SpSelect->click();
    p.prompts().clear();
    p.prompts().answerYes();
    // The copy goes missing between the copy and the restore.
    p.prompts().onNextMessage(
        [&](const ui::Prompt&) { QFile::remove(p.folder() + "data/bakdb/system/Ledgora.mdb"); });
    w->SpUndo->click();
    EXPECT_EQ(messages().mid(1), QStringList({"2:更新转入资产错误,boom", "2:备份数据不存在"}));
    // With no copy to put back, unchanged balances show that the half-finished update is discarded
    // without help from the restore.
    EXPECT_EQ(balance(1), cash);
    EXPECT_EQ(balance(2), card);
    EXPECT_TRUE(rowExists(seq));
    // The failed restore did not reopen the connection, so the trigger is still there and has to
    // be dropped by hand.
    p.exec("drop trigger fail_to");
}

TEST_F(UndoTest, ASafetyCopyThatCannotBeTakenEndsTheUndoBeforeAnyQuestion) {
    const int seq = book(codes::kSeqIncome, "100", 0, 1);
    const QString cash = balance(1);
    QString err;
    // The open transaction is what makes the safety copy impossible: the data files are not copied
    // while a write is in progress.
    ASSERT_TRUE(p.model().ConnectQV.beginTransaction(err));
    const UndoOutcome r = UndoSeq(p.model(), seq);  // the list is not open
    EXPECT_EQ(r, UndoOutcome::NotStarted);
    EXPECT_TRUE(p.prompts().shown().empty());
    // Opening the list gets the second call past the check that ended the first one silently. It
    // now stops at the copy, with a message and still without a question.
    ASSERT_TRUE(QueryUndoList(p.model(), {today(), today(), "", ""}, err));
    EXPECT_EQ(UndoSeq(p.model(), seq), UndoOutcome::NotStarted);
    EXPECT_EQ(messages(), QStringList({"2:数据正在写入，无法复制数据文件"}));
    p.model().ConnectQV.rollback();
    EXPECT_EQ(balance(1), cash);
    EXPECT_TRUE(rowExists(seq));
}

// ---- Dispatch

TEST_F(UndoTest, DispatchNamesEveryReversal) {
    // Kinds 14 and 15, the two ways of buying a fixed asset, share one reversal, so twelve kinds
    // lead to eleven functions. 10 and 23 lie just outside the range and must find nothing.
    const std::pair<int, const char*> names[] = {
        {11, "UndoMoneyIn"},      {12, "UndoMoneyOut"},    {13, "UndoMoneyChg"},
        {14, "UndoFixedIn"},      {15, "UndoFixedIn"},     {16, "UndoFixedAddPay"},
        {17, "UndoFixedSell"},    {18, "UndoInvestIn"},    {19, "UndoInvestSell"},
        {20, "UndoFixedRetBorr"}, {21, "UndoFixedInCome"}, {22, "UndoInvestInCome"},
    };
    for (const auto& [kind, name] : names) {
        const UndoDispatch* d = FindUndoReversal(kind);
        ASSERT_NE(d, nullptr) << kind;
        EXPECT_STREQ(d->name, name);
        EXPECT_NE(d->reversal, nullptr) << kind;
    }
    EXPECT_EQ(FindUndoReversal(10), nullptr);
    EXPECT_EQ(FindUndoReversal(23), nullptr);

    // A sale whose asset is gone: refused, the copy restored.
    const int seq = book(codes::kSeqIncome, "100", 0, 1);
    const QString cash = balance(1);
    UndoRow row;
    row.seqId = seq;
    // The row is filled by hand and contradicts the stored booking, which is an income. The
    // dispatch goes by the kind in the row passed in, so the sale's reversal runs and looks for
    // asset 77, which was never added.
    row.seqType = codes::kSeqFixedSell;
    row.amount = 10;
    row.fromAssets = "77";
    row.toAssets = "1";
    row.fromName = "旧车";
    // NotUndone means that a reversal was started and failed, whereas NotStarted below means that
    // none was reached.
    EXPECT_EQ(UndoPaymentSeq(p.model(), row), UndoOutcome::NotUndone);
    EXPECT_EQ(messages(), QStringList({"2:资产未找到,资产名称:旧车"}));
    EXPECT_TRUE(rowExists(seq));
    EXPECT_EQ(balance(1), cash);
    // An unknown kind: nothing asked, written or restored.
    p.prompts().clear();
    row.seqType = 99;
    EXPECT_EQ(UndoPaymentSeq(p.model(), row), UndoOutcome::NotStarted);
    EXPECT_TRUE(p.prompts().shown().empty());
    EXPECT_EQ(balance(1), cash);
}

TEST_F(UndoTest, UndoSeqRunsWithoutAWindow) {
    const int seq = book(codes::kSeqIncome, "100", 0, 1);
    QString err;
    ASSERT_TRUE(QueryUndoList(p.model(), {today(), today(), "11", ""}, err)) << err.toStdString();
    // UndoSeq looks for the id in the open list. The only row there is seq, so the next id is not
    // found and nothing begins.
    EXPECT_EQ(UndoSeq(p.model(), seq + 1), UndoOutcome::NotStarted);
    p.prompts().answerYes();
    EXPECT_EQ(UndoSeq(p.model(), seq), UndoOutcome::Undone);
    EXPECT_EQ(balance(1), "150");
    EXPECT_FALSE(rowExists(seq));
}

TEST_F(UndoTest, ReturnClosesTheWindowAndItsList) {
    book(codes::kSeqIncome, "10", 0, 1);
    // The window deletes itself when closed, so it is created with plain new; an owning pointer as
    // in open() would delete it twice. QPointer turns null once the object is gone.
    QPointer<TSeqUndoForm> w = new TSeqUndoForm;
    w->show();
    w->SpSelect->click();
    EXPECT_TRUE(p.model().ADUndoPaymentSeq.active());
    w->SpOut->click();
    // Deferred deletions are normally carried out by the event loop, which is not running here, so
    // they are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // The query belongs to the model and outlives the window, so closing the window has to close
    // the list explicitly.
    EXPECT_FALSE(p.model().ADUndoPaymentSeq.active());
}

}  // namespace
