// The income, expense and transfer windows driven offscreen through their
// buttons, with the prompts answered by the scripted prompter.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "ShowWindow.h"
#include "bookkeeping/AssetsMoneyAddFrm.h"
#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/SeqMoneyChgFrm.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "bookkeeping/SeqMoneyOutFrm.h"
#include "core/AttachComboBox.h"
#include "platform/ui/CurrencyEdit.h"
#include "tests/support/MoneyFixture.h"

namespace {

// The tests pick combo entries by these texts, so the two asset names must equal the names SetUp
// stores. The member is not added in this class; its code 100000 is what the journal rows are
// expected to hold.
const QString kCash = "钱包";     // asset 1, balance 100
const QString kCard = "工资卡";   // asset 2, balance 0.1
const QString kAdmin = "管理员";  // member 100000

// Common start of the booking tests: two money assets, an empty journal and a journal counter at
// 1. The helpers read the database directly instead of the window, so a test can tell what was
// stored from what is merely displayed.
class BookingTest : public MoneyFixture {
protected:
    void SetUp() override {
        addAsset(1, kCash, 10, "100", "6222");
        addAsset(2, kCard, 12, "0.1", "6222");
        // The two rows above take ids 1 and 2 directly, so the counter has to be moved to 3, the
        // next free id, before a test creates further assets through the dialog.
        p.exec("update Seq set SeqId=3 where SeqType=3");
    }

    // The counter holds the next id to hand out, not the last one used: the first booking gets row
    // 1 and leaves 2 here. Tests use it to see whether an id was drawn even when no row was
    // written.
    QString seqCounter() { return p.scalar("select SeqId from Seq where SeqType=1"); }
    QString journalCount() { return p.scalar("select count(*) from payment_seq"); }
    // The 15 values of one journal row, NULL spelled out.
    QStringList journalRow(int seqId) {
        db::Query q(&p.model().ConnectQV);
        q.setSql(QString("select * from payment_seq where seq_id=%1").arg(seqId));
        QString err;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void. After a failed open the code runs on to the eof check below.
        EXPECT_TRUE(q.open(err)) << err.toStdString();
        QStringList out;
        // A missing row gives an empty list, so a comparison with 15 expected values fails with a
        // readable difference.
        if (q.eof()) return out;
        // The values come in the table's column order because of "select *". The expected lists
        // depend on it: id, booking date, amount, type, source, target, then a code that is 11 for
        // income, 12 for expense and 13 for transfer, then member and creation date; the
        // description is at index 11.
        for (int c = 0; c < q.fieldNames().size(); ++c)
            out << (q.field(c).isNull() ? QString("NULL") : q.field(c).asString());
        return out;
    }
};

// ---- Creation and reset

TEST_F(BookingTest, WindowsOpenWithTheirDefaults) {
    auto in = ShowActive<TSeqMoneyInForm>();
    EXPECT_EQ(in->windowTitle(), "货币类资产记帐－收入");
    EXPECT_EQ(in->ECreateDate->text(), TSeqBaseForm::ChineseDate(QDate::currentDate()));
    EXPECT_TRUE(in->ECreateDate->isReadOnly());
    EXPECT_EQ(in->TESqlDate->date(), QDate::currentDate());
    EXPECT_EQ(in->EAmount->text(), "0");
    EXPECT_EQ(in->CBPayType->currentText(), "工资");
    EXPECT_EQ(in->CBToBook->Items(), QStringList({kCash, kCard}));
    EXPECT_EQ(in->CBToBook->currentText(), kCash);
    EXPECT_EQ(in->EToBook->text(), "100");
    EXPECT_EQ(in->CBStatType->currentText(), "正常");
    // No member is preselected, so each booking test has to choose one before SpAdd gets past the
    // checks.
    EXPECT_EQ(in->CBOperator->currentIndex(), -1);
    // Data holds the codes belonging to the entries. These codes, not the displayed texts, end up
    // in the journal: "家庭" is stored as 1 and the administrator as 100000.
    EXPECT_EQ(in->CBOperator->Data(), QStringList({"1", "100000"}));
    EXPECT_EQ(in->SpeedButton1->toolTip(), "创建货币类资产");

    auto out = ShowActive<TSeqMoneyOutForm>();
    EXPECT_EQ(out->windowTitle(), "货币类资产记帐－支出");
    EXPECT_EQ(out->CBPayType->currentText(), "餐饮");
    EXPECT_EQ(out->CBFromBook->currentText(), kCash);
    EXPECT_EQ(out->EFromBook->text(), "100");

    auto chg = ShowActive<TSeqMoneyChgForm>();
    EXPECT_EQ(chg->windowTitle(), "货币类资产记帐－转帐");
    EXPECT_EQ(chg->CBPayType->currentText(), "存款");
    EXPECT_EQ(chg->CBFromBook->currentText(), kCash);
    // Source and target both start on the first asset. A transfer is therefore refused as "same
    // asset" until one of them is changed, which is why the transfer tests choose a target first.
    EXPECT_EQ(chg->CBToBook->currentText(), kCash);
    EXPECT_EQ(chg->EFromBook->text(), "100");
    EXPECT_EQ(chg->SpeedButton3->toolTip(), "创建货币类资产");
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST(ChineseDate, DropsLeadingZeros) {
    EXPECT_EQ(TSeqBaseForm::ChineseDate(QDate(2024, 3, 5)), "2024年3月5日");
    EXPECT_EQ(TSeqBaseForm::ChineseDate(QDate(2024, 12, 25)), "2024年12月25日");
}

TEST_F(BookingTest, ChangingTheAssetShowsItsBalanceAndAFailedReadShowsZero) {
    auto w = ShowActive<TSeqMoneyChgForm>();
    choose(w->CBToBook, kCard);
    EXPECT_EQ(w->EToBook->text(), "0.1");
    p.exec("update assets set balance=NULL where assets_id=1");
    // The source already shows this asset, so choosing it again must still make the window read
    // the balance anew. Without that read the edit would keep the 100 from opening.
    choose(w->CBFromBook, kCash);
    // "该资产的金额错误" is not shown: the display falls back to 0.
    EXPECT_EQ(w->EFromBook->text(), "0");
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(BookingTest, CancelResetsTheInputsButKeepsDescriptionAndDate) {
    auto w = ShowActive<TSeqMoneyInForm>();
    const QDate date(2023, 7, 1);
    w->TESqlDate->setDate(date);
    w->EAmount->setText("55");
    choose(w->CBPayType, "奖金");
    choose(w->CBToBook, kCard);
    choose(w->CBOperator, kAdmin);
    choose(w->CBStatType, "不统计");
    w->MDesc->setPlainText("留着");
    // Changed behind the window's back: the 7 expected after the cancel can only come from a fresh
    // read, not from the 100 shown at opening.
    p.exec("update assets set balance=7 where assets_id=1");
    w->SpCancel->click();
    EXPECT_EQ(w->EAmount->text(), "0");
    // The reset zero is selected and focused, so the next amount typed replaces it instead of
    // being appended to it.
    EXPECT_EQ(w->EAmount->selectedText(), "0");
    EXPECT_EQ(QApplication::focusWidget(), w->EAmount);
    EXPECT_EQ(w->CBPayType->currentText(), "工资");
    EXPECT_EQ(w->CBToBook->currentText(), kCash);
    EXPECT_EQ(w->EToBook->text(), "7");
    EXPECT_EQ(w->CBOperator->currentIndex(), -1);
    EXPECT_EQ(w->CBStatType->currentText(), "正常");
    EXPECT_EQ(w->MDesc->toPlainText(), "留着");
    EXPECT_EQ(w->TESqlDate->date(), date);
}

TEST_F(BookingTest, ReturnClosesAndFreesTheWindow) {
    // A plain new without an owner, because the window frees itself on return; a unique_ptr would
    // delete it a second time. QPointer turns null when the object is destroyed, which makes the
    // freeing visible.
    QPointer<TSeqMoneyOutForm> w = new TSeqMoneyOutForm;
    w->show();
    w->SpOut->click();
    // A deferred delete waits for an event loop, and none is running here. Sending the posted
    // DeferredDelete events by hand carries it out before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// ---- Checks: one table per window

template <class W>
struct CheckCase {
    const char* name;
    // Applied after the valid input, so it spoils just what the case is about and leaves the other
    // fields acceptable.
    std::function<void(W&)> input;
    QString message;
    // Object name of the widget that had the focus when the prompt appeared, that is, the field
    // the user is sent back to.
    QString focused;
    QString amountAfter;  // the amount as left in the edit
};

// Runs each case in a new window: fill in valid values, spoil them, press SpAdd, then expect a
// single level 1 message. The database is shared by the cases of a table, so the counter of 1 and
// the empty journal checked at the end also show that no earlier case left anything behind.
template <class W>
void runChecks(BookingTest* t, TestProgram& p, const std::vector<CheckCase<W>>& cases,
               const std::function<void(W&)>& valid,
               const std::function<std::unique_ptr<W>()>& open) {
    for (const CheckCase<W>& c : cases) {
        SCOPED_TRACE(c.name);
        p.prompts().clear();
        auto w = open();
        valid(*w);
        c.input(*w);
        w->SpAdd->click();
        // Fatal, because the lines below read the last prompt and need one to exist. It leaves
        // runChecks, so the remaining cases of the table are then not run.
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        const ui::Prompt& shown = p.prompts().last();
        EXPECT_EQ(shown.kind, ui::PromptKind::ShowMsg);
        EXPECT_EQ(shown.level, 1);
        EXPECT_EQ(shown.text, c.message);
        EXPECT_EQ(shown.focused, c.focused);
        EXPECT_EQ(w->EAmount->text(), c.amountAfter);
        // Nothing drawn, copied or written.
        EXPECT_EQ(p.scalar("select SeqId from Seq where SeqType=1"), "1");
        EXPECT_EQ(p.scalar("select count(*) from payment_seq"), "0");
        EXPECT_EQ(p.scalar("select balance from assets where assets_id=1"), "100");
        // The checks come before the safety copy in every window, including the transfer, which
        // makes its copy before asking.
        EXPECT_FALSE(QFile::exists(p.folder() + "data/bakdb/system/Ledgora.mdb"));
    }
    (void)t;
}

TEST_F(BookingTest, IncomeChecks) {
    using W = TSeqMoneyInForm;
    const QString unreadable = "请输入正确的\"金额\"！";
    const QString zero = "请输入大于0的\"金额\"！";
    // The last column shows when the amount is rewritten. Text that cannot be read stays as typed,
    // while a readable amount is rounded to two decimals and put back before the test for zero:
    // 0.004 becomes 0 and gets the "greater than 0" message, not the "correct amount" one.
    const std::vector<CheckCase<W>> cases = {
        {"empty amount", [](W& w) { w.EAmount->setText(""); }, unreadable, "EAmount", ""},
        {"blank amount", [](W& w) { w.EAmount->setText("  "); }, unreadable, "EAmount", "  "},
        {"lone point", [](W& w) { w.EAmount->setText("."); }, unreadable, "EAmount", "."},
        // Texts the typing filter refuses but a program or paste may set: the
        // check holds the range 0 .. 99999999999 itself.
        {"exponent", [](W& w) { w.EAmount->setText("1e308"); }, unreadable, "EAmount", "1e308"},
        {"minus", [](W& w) { w.EAmount->setText("-5"); }, unreadable, "EAmount", "-5"},
        {"plus", [](W& w) { w.EAmount->setText("+5"); }, unreadable, "EAmount", "+5"},
        {"above the range", [](W& w) { w.EAmount->setText("99999999999.999"); }, unreadable,
         "EAmount", "99999999999.999"},
        {"twelve digits", [](W& w) { w.EAmount->setText("999999999999"); }, unreadable, "EAmount",
         "999999999999"},
        {"comma", [](W& w) { w.EAmount->setText("12,5"); }, unreadable, "EAmount", "12,5"},
        {"full-width digits", [](W& w) { w.EAmount->setText("１２"); }, unreadable, "EAmount",
         "１２"},
        {"zero", [](W& w) { w.EAmount->setText("0"); }, zero, "EAmount", "0"},
        {"rounds to zero", [](W& w) { w.EAmount->setText("0.004"); }, zero, "EAmount", "0"},
        {"no income type", [](W& w) { w.CBPayType->setCurrentIndex(-1); }, "请选择收入类型",
         "CBPayType", "12.35"},
        {"no asset", [](W& w) { w.CBToBook->setCurrentIndex(-1); }, "请选择收入资产", "CBToBook",
         "12.35"},
        {"no member", [](W& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择家庭成员",
         "CBOperator", "12.35"},
        {"no statistics type", [](W& w) { w.CBStatType->setCurrentIndex(-1); }, "请选择统计类型",
         "CBStatType", "12.35"},
        // The first failing check wins.
        {"no asset and no member",
         [](W& w) {
             // Both fields are invalid, and only the asset is reported: the asset is checked
             // before the member.
             w.CBToBook->setCurrentIndex(-1);
             w.CBOperator->setCurrentIndex(-1);
         },
         "请选择收入资产", "CBToBook", "12.35"},
    };
    runChecks<W>(
        this, p, cases,
        [](W& w) {
            // The blanks are dropped and the decimals rounded before the combo boxes are checked,
            // so the cases that fail later find 12.35 in the edit.
            w.EAmount->setText(" 12.345678 ");
            choose(w.CBOperator, kAdmin);
        },
        [] { return ShowActive<W>(); });
}

TEST_F(BookingTest, ExpenseChecks) {
    using W = TSeqMoneyOutForm;
    const std::vector<CheckCase<W>> cases = {
        {"unreadable amount", [](W& w) { w.EAmount->setText(""); }, "请输入正确的\"金额\"！",
         "EAmount", ""},
        {"rounds to zero", [](W& w) { w.EAmount->setText("0.004"); }, "请输入大于0的\"金额\"！",
         "EAmount", "0"},
        {"no expense type", [](W& w) { w.CBPayType->setCurrentIndex(-1); }, "请选择支出类型",
         "CBPayType", "0.12"},
        {"no asset", [](W& w) { w.CBFromBook->setCurrentIndex(-1); }, "请选择支出资产",
         "CBFromBook", "0.12"},
        {"no member", [](W& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择家庭成员",
         "CBOperator", "0.12"},
        {"no statistics type", [](W& w) { w.CBStatType->setCurrentIndex(-1); }, "请选择统计类型",
         "CBStatType", "0.12"},
    };
    runChecks<W>(
        this, p, cases,
        [](W& w) {
            // 0.125 is exact in binary, so it is a true tie between 0.12 and 0.13. The expected
            // 0.12 shows that ties go to the even digit, not always upwards.
            w.EAmount->setText("0.125");
            choose(w.CBOperator, kAdmin);
        },
        [] { return ShowActive<W>(); });
}

TEST_F(BookingTest, TransferChecks) {
    using W = TSeqMoneyChgForm;
    // This check runs once both assets are known to be chosen and before the member check; the
    // case with two faults below pins that order.
    const QString same = "转出资产和转入资产相同，请重新选择";
    const std::vector<CheckCase<W>> cases = {
        {"unreadable amount", [](W& w) { w.EAmount->setText(""); }, "请输入正确的\"金额\"！",
         "EAmount", ""},
        {"rounds to zero", [](W& w) { w.EAmount->setText("0.004"); }, "请输入大于0的\"金额\"！",
         "EAmount", "0"},
        {"no transfer type", [](W& w) { w.CBPayType->setCurrentIndex(-1); }, "请选择转帐类型",
         "CBPayType", "0.38"},
        {"no source", [](W& w) { w.CBFromBook->setCurrentIndex(-1); }, "请选择转出资产",
         "CBFromBook", "0.38"},
        {"no target", [](W& w) { w.CBToBook->setCurrentIndex(-1); }, "请选择转入资产", "CBToBook",
         "0.38"},
        {"same asset", [](W& w) { choose(w.CBToBook, kCash); }, same, "CBToBook", "0.38"},
        {"same asset before the member",
         [](W& w) {
             choose(w.CBToBook, kCash);
             w.CBOperator->setCurrentIndex(-1);
         },
         same, "CBToBook", "0.38"},
        {"no member", [](W& w) { w.CBOperator->setCurrentIndex(-1); }, "请选择家庭成员",
         "CBOperator", "0.38"},
    };
    runChecks<W>(
        this, p, cases,
        [](W& w) {
            // The counterpart to the 0.125 of the expense table: 0.375 is also an exact tie, and
            // here the even digit lies above, giving 0.38.
            w.EAmount->setText("0.375");
            // The target must move off its default, otherwise every case after the amount and type
            // checks would stop at the same-asset message.
            choose(w.CBToBook, kCard);
            choose(w.CBOperator, kAdmin);
        },
        [] { return ShowActive<W>(); });
}

// ---- Successful bookings

TEST_F(BookingTest, IncomeWritesTheRowAndTheBalance) {
    auto w = ShowActive<TSeqMoneyInForm>();
    w->TESqlDate->setDate(QDate(2024, 3, 5));
    w->EAmount->setText("12.345678");
    choose(w->CBPayType, "奖金");
    choose(w->CBOperator, kAdmin);
    choose(w->CBStatType, "不统计");
    w->MDesc->setPlainText("  ");  // blanks only: stored as typed
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:收入录入成功!"}));
    // An income has source 0 and target 1. The bonus type is stored as 2, the "不统计" choice as 1
    // near the end, and the amount as the rounded 12.35. The blank description is kept as two
    // blanks and not turned into NULL.
    EXPECT_EQ(journalRow(1), QStringList({"1", "2024-03-05", "12.35", "2", "0", "1", "11", "100000",
                                          today(), "0", "0", "  ", "1", "0", "0"}));
    // The balance grows by the rounded amount, 100 + 12.35, so journal and balance agree to the
    // cent.
    EXPECT_EQ(balance(1), "112.35");
    EXPECT_EQ(balance(2), "0.1");
    EXPECT_EQ(seqCounter(), "2");
    EXPECT_TRUE(safetyCopyTaken());

    // Reset: amount, description, member; type, asset, statistics type, date stay.
    EXPECT_EQ(w->EAmount->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), w->EAmount);
    EXPECT_EQ(w->MDesc->toPlainText(), "");
    EXPECT_EQ(w->EToBook->text(), "112.35");
    EXPECT_EQ(w->CBOperator->currentIndex(), -1);
    EXPECT_EQ(w->CBPayType->currentText(), "奖金");
    EXPECT_EQ(w->CBToBook->currentText(), kCash);
    EXPECT_EQ(w->CBStatType->currentText(), "不统计");
    EXPECT_EQ(w->TESqlDate->date(), QDate(2024, 3, 5));

    // The next booking reads the balance anew, not the display.
    p.exec("update assets set balance=50 where assets_id=1");
    // The edit still shows 112.35 while the table now says 50. The expected 51 proves a new read;
    // adding to the display would give 113.35.
    w->EAmount->setText("1");
    choose(w->CBOperator, kAdmin);
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(balance(1), "51");
    EXPECT_EQ(journalRow(2).value(11), "NULL");  // empty description
    EXPECT_EQ(seqCounter(), "3");
}

TEST_F(BookingTest, ExpenseMayLeaveANegativeBalance) {
    auto w = ShowActive<TSeqMoneyOutForm>();
    w->TESqlDate->setDate(QDate(2024, 12, 31));
    w->EAmount->setText("5");
    choose(w->CBFromBook, kCard);
    choose(w->CBOperator, "家庭");
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:支出录入成功!"}));
    // An expense mirrors the income: the asset is in the source column and the target is 0. The
    // untouched description is stored as NULL.
    EXPECT_EQ(journalRow(1), QStringList({"1", "2024-12-31", "5", "1", "2", "0", "12", "1", today(),
                                          "0", "0", "NULL", "0", "0", "0"}));
    // 0.1 - 5 = -4.9: the booking is not refused when the asset holds less than the amount.
    EXPECT_EQ(balance(2), "-4.9");
    EXPECT_EQ(balance(1), "100");
    EXPECT_EQ(seqCounter(), "2");
    EXPECT_EQ(w->EFromBook->text(), "-4.9");
    EXPECT_EQ(w->EAmount->text(), "0");
    EXPECT_EQ(w->CBFromBook->currentText(), kCard);
}

TEST_F(BookingTest, TransferMovesTheAmountWithoutRounding) {
    auto w = ShowActive<TSeqMoneyChgForm>();
    w->EAmount->setText("0.2");
    choose(w->CBPayType, "还信用卡");
    choose(w->CBToBook, kCard);
    choose(w->CBOperator, kAdmin);
    // The quote characters would end an SQL text literal early if they were put in unescaped; the
    // row below must hold them exactly as typed.
    w->MDesc->setPlainText("还款 'x'");
    p.prompts().answerYes();
    w->SpAdd->click();

    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:转帐录入成功!"}));
    // Both asset columns are filled for a transfer, and one journal row covers both balance
    // changes.
    EXPECT_EQ(journalRow(1), QStringList({"1", today(), "0.2", "4", "1", "2", "13", "100000",
                                          today(), "0", "0", "还款 'x'", "0", "0", "0"}));
    EXPECT_EQ(balance(1), "99.8");
    EXPECT_EQ(balance(2), "0.3");  // 0.1 + 0.2 at 15 significant digits
    EXPECT_EQ(seqCounter(), "2");
    EXPECT_EQ(w->EFromBook->text(), "99.8");
    EXPECT_EQ(w->EToBook->text(), "0.3");
    EXPECT_EQ(w->EAmount->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), w->EAmount);
    EXPECT_EQ(w->CBOperator->currentIndex(), -1);
    EXPECT_EQ(w->CBPayType->currentText(), "还信用卡");
    EXPECT_EQ(w->CBFromBook->currentText(), kCash);
    EXPECT_EQ(w->CBToBook->currentText(), kCard);
}

// ---- No at the confirmation

TEST_F(BookingTest, NoWritesNothingButTheIdStaysUsed) {
    {
        auto w = ShowActive<TSeqMoneyInForm>();
        w->EAmount->setText("10");
        choose(w->CBOperator, kAdmin);
        p.prompts().answerNo();
        w->SpAdd->click();
        EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？"}));
        EXPECT_EQ(journalCount(), "0");
        EXPECT_EQ(balance(1), "100");
        // Income draws its id first, then asks, then copies, then writes. Answering No therefore
        // skips copy and write, but id 1 is already gone.
        EXPECT_EQ(seqCounter(), "2");
        EXPECT_FALSE(safetyCopyTaken());  // the copy comes after the question
        EXPECT_EQ(w->EAmount->text(), "10");
    }
    // Empties the record of prompts, so that the messages compared below belong to the transfer
    // alone.
    p.prompts().clear();
    {
        auto w = ShowActive<TSeqMoneyChgForm>();
        w->EAmount->setText("10");
        choose(w->CBToBook, kCard);
        choose(w->CBOperator, kAdmin);
        p.prompts().answerNo();
        w->SpAdd->click();
        EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？"}));
        EXPECT_EQ(journalCount(), "0");
        EXPECT_EQ(balance(1), "100");
        EXPECT_EQ(balance(2), "0.1");
        // The income used id 1 and the transfer drew id 2, so the counter is at 3. A transfer
        // copies first, then draws the id and only then asks, and No does not put the copy back.
        EXPECT_EQ(seqCounter(), "3");
        EXPECT_TRUE(safetyCopyTaken());  // the transfer copies before asking
    }
}

// ---- Failures of the write step

class BookingFailureTest : public BookingTest {
protected:
    // A trigger of this connection only: a restore (which reopens the
    // connection) drops it.
    void failOn(const QString& event, const QString& when = "1") {
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so
        // rolling back earlier writes remains the job of the code under test. The text given here
        // is what appears after the comma in the error messages. The default condition 1 is true
        // for every row.
        p.exec(QString("create temp trigger fail_once before %1 when %2 "
                       "begin select raise(abort, '写入被拒绝'); end")
                   .arg(event, when));
    }
    bool triggerAlive() {
        // sqlite_temp_master lists the temporary objects of the current connection. A missing
        // trigger thus tells that the connection was reopened, which the tests take as the sign of
        // a restore.
        return p.scalar("select count(*) from sqlite_temp_master where name='fail_once'") == "1";
    }
};

TEST_F(BookingFailureTest, IncomeBalanceFailureRestoresButTheIdStaysUsed) {
    auto w = ShowActive<TSeqMoneyInForm>();
    w->EAmount->setText("12.345678");
    choose(w->CBOperator, kAdmin);
    // The journal insert comes first and succeeds; only the balance update is refused. This is the
    // case where a row already written has to disappear again.
    failOn("update on assets");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages(),
              QStringList({"?:确认要保存本次操作吗？", "2:更新收入资产错误,写入被拒绝"}));
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(balance(1), "100");
    // Drawn before the copy: still used after the restore.
    EXPECT_EQ(seqCounter(), "2");
    EXPECT_FALSE(triggerAlive());            // the copy was put back
    EXPECT_EQ(w->EAmount->text(), "12.35");  // inputs as they were, amount rounded
    EXPECT_EQ(w->CBOperator->currentText(), kAdmin);
}

TEST_F(BookingFailureTest, ExpenseBalanceFailureRestores) {
    auto w = ShowActive<TSeqMoneyOutForm>();
    w->EAmount->setText("1");
    choose(w->CBOperator, kAdmin);
    failOn("update on assets");
    p.prompts().answerYes();
    w->SpAdd->click();
    EXPECT_EQ(messages().value(1), "2:更新支出资产错误,写入被拒绝");
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(balance(1), "100");
    EXPECT_EQ(seqCounter(), "2");
    EXPECT_FALSE(triggerAlive());
}

TEST_F(BookingFailureTest, TransferFailuresRestoreAndHandTheIdOutAgain) {
    const struct {
        const char* name;
        QString when;
        QString message;
    } cases[] = {
        {"source", "old.assets_id=1", "2:更新转出资产错误,写入被拒绝"},
        // The source was already updated in the same transaction.
        {"target", "old.assets_id=2", "2:更新转入资产错误,写入被拒绝"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.prompts().clear();
        auto w = ShowActive<TSeqMoneyChgForm>();
        w->EAmount->setText("30");
        choose(w->CBToBook, kCard);
        choose(w->CBOperator, kAdmin);
        // The same trigger name can be created in the second round only because the restore of the
        // first one dropped it. The restore also resets the counter to 1, so both rounds start
        // alike.
        failOn("update on assets", c.when);
        p.prompts().answerYes();
        w->SpAdd->click();
        EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", c.message}));
        EXPECT_EQ(journalCount(), "0");
        EXPECT_EQ(balance(1), "100");
        EXPECT_EQ(balance(2), "0.1");
        EXPECT_EQ(seqCounter(), "1");  // drawn after the copy: handed out again
        EXPECT_FALSE(triggerAlive());
    }
}

TEST_F(BookingFailureTest, FirstWriteFailureRestoresNothing) {
    // Income: the id stays drawn, the connection (and its trigger) untouched.
    {
        auto w = ShowActive<TSeqMoneyInForm>();
        w->EAmount->setText("10");
        choose(w->CBOperator, kAdmin);
        // Refuses the first write of the booking. Nothing has been changed at that point, so the
        // safety copy is not put back.
        failOn("insert on payment_seq");
        p.prompts().answerYes();
        w->SpAdd->click();
        EXPECT_EQ(messages(),
                  QStringList({"?:确认要保存本次操作吗？", "2:生成流水错误,写入被拒绝"}));
        EXPECT_EQ(journalCount(), "0");
        EXPECT_EQ(balance(1), "100");
        EXPECT_EQ(seqCounter(), "2");
        EXPECT_TRUE(triggerAlive());
    }
    // Transfer: a restore would have given the id back; it stays used.
    p.prompts().clear();
    {
        // No new trigger is set here: the one from the income block is still in place because that
        // failure did not reopen the connection.
        auto w = ShowActive<TSeqMoneyChgForm>();
        w->EAmount->setText("10");
        choose(w->CBToBook, kCard);
        choose(w->CBOperator, kAdmin);
        p.prompts().answerYes();
        w->SpAdd->click();
        EXPECT_EQ(messages(),
                  QStringList({"?:确认要保存本次操作吗？", "2:生成流水错误,写入被拒绝"}));
        EXPECT_EQ(journalCount(), "0");
        EXPECT_EQ(balance(1), "100");
        EXPECT_EQ(balance(2), "0.1");
        // The counter went from 1 to 2 with the income and to 3 with the transfer. A restore of
        // the transfer's copy, made before its draw, would show 2.
        EXPECT_EQ(seqCounter(), "3");
        EXPECT_TRUE(triggerAlive());
    }
}

TEST_F(BookingFailureTest, AFailedRestoreIsShownAndTheWritesAreStillUndone) {
    auto w = ShowActive<TSeqMoneyInForm>();
    w->EAmount->setText("10");
    choose(w->CBOperator, kAdmin);
    failOn("update on assets");
    p.prompts().answerYes();
    // The copy disappears while the step's error is on screen.
    p.prompts().onNextMessage(
        [this](const ui::Prompt&) { QFile::remove(p.folder() + "data/bakdb/system/Ledgora.mdb"); });
    w->SpAdd->click();
    // The third message shows the order: the write error is displayed first and the restore starts
    // after it, so removing the copy in between makes the restore fail.
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "2:更新收入资产错误,写入被拒绝",
                                       "2:备份数据不存在"}));
    // The transaction was rolled back: no half booking even without the copy.
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(balance(1), "100");
    // The failed restore must leave the connection open; the program goes on working with the same
    // database.
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
}

TEST_F(BookingFailureTest, FailedBalanceReadStopsTheTransferAfterTheCopy) {
    auto w = ShowActive<TSeqMoneyChgForm>();
    w->EAmount->setText("10");
    choose(w->CBToBook, kCard);
    choose(w->CBOperator, kAdmin);
    // Deleted after the window filled its lists, so the asset can still be chosen but its balance
    // can no longer be read.
    p.exec("delete from assets where assets_id=1");
    w->SpAdd->click();
    // The error comes without a question before it: the transfer reads the balances before it asks
    // for confirmation.
    EXPECT_EQ(messages(), QStringList({"2:没有找到该资产"}));
    EXPECT_EQ(p.prompts().last().focused, "CBFromBook");
    EXPECT_TRUE(safetyCopyTaken());
    // The id is drawn before the balance is read and, as nothing is restored here, stays used.
    EXPECT_EQ(seqCounter(), "2");
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(balance(2), "0.1");
}

TEST_F(BookingFailureTest, FailedSafetyCopyStopsTheIncomeBeforeWriting) {
    auto w = ShowActive<TSeqMoneyInForm>();
    w->EAmount->setText("10");
    choose(w->CBOperator, kAdmin);
    // A folder where the copy's file would go makes the copy fail.
    ASSERT_TRUE(QDir().mkpath(p.folder() + "data/bakdb/system/Ledgora.mdb/x"));
    p.prompts().answerYes();
    w->SpAdd->click();
    // Fatal, because the next line indexes the second message. The first is the question, since
    // income makes its copy only after a Yes.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].startsWith("2:"));
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(balance(1), "100");
    EXPECT_EQ(seqCounter(), "2");
}

// ---- The write functions without a window

TEST_F(BookingFailureTest, WritesRunInOneTransaction) {
    MoneyBooking b;
    b.seqId = 7;
    b.seqDate = "2024-01-02";
    b.createDate = "2024-01-03";
    b.amount = "30";
    b.payType = "1";
    b.fromAssets = "1";
    b.toAssets = "2";
    b.userId = "100000";
    // The caller works out the new balances and the write function stores them as given: 100 - 30
    // = 70 and 0.1 + 30 = 30.1.
    b.fromNewBalance = 70;
    b.toNewBalance = 30.1;
    // Only the last of the three writes fails, after the journal row and the source balance, so
    // the checks below show that both are rolled back with it.
    failOn("update on assets", "old.assets_id=2");
    bool restore = false;
    EXPECT_EQ(WriteMoneyChg(p.model(), b, restore), "更新转入资产错误,写入被拒绝");
    // The function only reports through this flag that the copy should be put back; the caller
    // does the restoring. An empty return text means success.
    EXPECT_TRUE(restore);
    EXPECT_FALSE(p.model().ConnectQV.inTransaction());
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(balance(1), "100");

    // No window is involved and so no restore has dropped the trigger; it must go by hand before
    // the second attempt.
    p.exec("drop trigger fail_once");
    EXPECT_EQ(WriteMoneyChg(p.model(), b, restore), "");
    EXPECT_FALSE(restore);
    EXPECT_FALSE(p.model().ConnectQV.inTransaction());
    EXPECT_EQ(journalRow(7), QStringList({"7", "2024-01-02", "30", "1", "1", "2", "13", "100000",
                                          "2024-01-03", "0", "0", "NULL", "0", "0", "0"}));
    EXPECT_EQ(balance(1), "70");
    EXPECT_EQ(balance(2), "30.1");

    // The same id again: the journal row fails first and nothing is restored.
    EXPECT_TRUE(WriteMoneyIn(p.model(), b, restore).startsWith("生成流水错误,"));
    EXPECT_FALSE(restore);
    EXPECT_EQ(balance(2), "30.1");
}

TEST(BookingStatements, BalanceUpdateText) {
    // As a double, 0.1 + 0.2 is slightly above 0.3; the statement must carry the short form with
    // 15 significant digits. The comparison is exact, including the two blanks before "where".
    EXPECT_EQ(BalanceUpdateSql("5", 0.1 + 0.2), "update assets set balance=0.3  where assets_id=5");
    EXPECT_EQ(BalanceUpdateSql("12", -4.9), "update assets set balance=-4.9  where assets_id=12");
}

// ---- The money-asset button

// Fills the modal money-asset dialog once it is up and saves it.
void createMoneyAssetWhenAsked(const QString& name, const QString& balance) {
    // Must be called before the button is clicked, since the click does not return until the
    // dialog closes. The timer fires inside the dialog's own event loop. The texts are captured by
    // value because this function has returned by then.
    QTimer::singleShot(0, [name, balance] {
        auto* dlg = qobject_cast<TAssetsMoneyAddForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* item = dlg->findChild<TAttachComboBox*>("CBAccbkItem");
        ASSERT_NE(item, nullptr);
        item->setCurrentIndex(item->findText("现金"));
        dlg->findChild<QLineEdit*>("EName")->setText(name);
        dlg->findChild<QLineEdit*>("ELink")->setText("1390000");
        dlg->findChild<QLineEdit*>("EBalance")->setText(balance);
        dlg->SpSaveClick();
        // A refused save leaves the dialog open. Rejecting it ends the modal loop; otherwise the
        // click in the test would never return.
        if (dlg->isVisible()) dlg->reject();
    });
}

TEST_F(BookingTest, MoneyAssetButtonSelectsTheNewAsset) {
    auto w = ShowActive<TSeqMoneyChgForm>();
    choose(w->CBToBook, kCard);
    createMoneyAssetWhenAsked("零钱", "8.5");
    w->SpeedButton3->click();
    EXPECT_EQ(w->CBFromBook->currentText(), "零钱");
    EXPECT_EQ(w->EFromBook->text(), "8.5");
    EXPECT_EQ(w->CBToBook->currentText(), kCard);  // kept by its text
    EXPECT_EQ(w->CBToBook->count(), 3);
    // The lists were refilled with the new asset, yet the target still shows the balance of its
    // own choice.
    EXPECT_EQ(w->EToBook->text(), "0.1");

    auto in = ShowActive<TSeqMoneyInForm>();
    createMoneyAssetWhenAsked("备用金", "2");
    in->SpeedButton1->click();
    EXPECT_EQ(in->CBToBook->currentText(), "备用金");
    EXPECT_EQ(in->EToBook->text(), "2");

    // A second asset of the same name: the new one is chosen, by its id.
    const QString first = TSeqBaseForm::ComboCode(in->CBToBook);
    createMoneyAssetWhenAsked("备用金", "7");
    in->SpeedButton1->click();
    EXPECT_EQ(in->CBToBook->currentText(), "备用金");
    EXPECT_NE(TSeqBaseForm::ComboCode(in->CBToBook), first);
    EXPECT_EQ(in->EToBook->text(), "7");

    // A create that is refused and then left: no asset, the choice stays.
    choose(in->CBToBook, kCard);
    // A name of blanks only is refused by the dialog, which the helper then rejects, so the
    // button's handler gets no new asset to select.
    createMoneyAssetWhenAsked("   ", "1");
    in->SpeedButton1->click();
    EXPECT_EQ(in->CBToBook->currentText(), kCard);
    EXPECT_EQ(in->EToBook->text(), "0.1");
    EXPECT_EQ(p.scalar("select count(*) from assets"), "6");  // placeholder, 2 here, 3 new
}

}  // namespace
