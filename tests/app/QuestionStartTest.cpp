// The button each question starts on: before a reset, a restore, a delete, an
// undo or an overwrite it is No, so that Enter keeps the data; the booking's
// own confirmation starts on Yes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "admin/AccbkItemMgrUnit.h"
#include "admin/BakDbFrm.h"
#include "admin/BakDbReturnFrm.h"
#include "admin/BankCfgFrm.h"
#include "admin/DictMgrUnit.h"
#include "admin/OperUnit.h"
#include "app/MainUnit.h"
#include "app/MainWindowFactory.h"
#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "core/Codes.h"
#include "core/CurrentUser.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/MoneyFixture.h"

namespace {

using ui::Default;

// Opens each form with a member set directly in the globals, without a login, and with one asset
// holding 150. The helpers bring the database to the point where a question can be asked.
class QuestionStart : public MoneyFixture {
public:
    void SetUp() override {
        CurrentUserId = "100000";
        CurrentUserName = "管理员";
        addAsset(1, "钱包", 10, "150");
    }
    // The globals outlive the fixture and would otherwise make a later test look logged in.
    void TearDown() override {
        CurrentUserId.clear();
        CurrentUserName.clear();
    }

    // Makes the row whose cell in col reads key the grid's current row.
    static void pickRow(QWidget* w, const char* gridName, int col, const QString& key) {
        auto* g = w->findChild<TStringGrid*>(QString::fromLatin1(gridName));
        ASSERT_NE(g, nullptr) << gridName;
        // The search starts at row 1 and leaves row 0 out. A key that isn't found is reported as a
        // failure, and the grid's current row stays as it was.
        for (int r = 1; r < g->RowCount(); ++r) {
            if (g->Cells(col, r) == key) {
                g->SetRow(r);
                return;
            }
        }
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    static void show(QWidget* w) {
        w->show();
        QApplication::processEvents();
    }

    void backUp() {
        TBakDbForm form;
        form.EDesc->setText("一");
        form.SpSaveClick();
        ASSERT_EQ(p.prompts().last().text, "备份成功!");
    }
    // Writes one income of 10 straight through WriteMoneyIn, without the form. The caller supplies
    // the new balance: 150 from SetUp plus 10 gives 160. The returned id lets the undo case check
    // that it picked this booking.
    int bookIncome() {
        MoneyBooking b;
        b.seqId = GetNextSeqId(p.model().AdQuery, codes::kCounterJournal);
        b.seqDate = b.createDate = today();
        b.amount = "10";
        b.payType = "1";
        b.fromAssets = "0";
        b.toAssets = "1";
        b.userId = "100000";
        b.toNewBalance = 160;
        bool restore = false;
        const QString err = WriteMoneyIn(p.model(), b, restore);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return b.seqId;
    }
};

TEST_F(QuestionStart, QuestionsThatDestroyDataStartOnNo) {
    struct Case {
        const char* what;
        QString question;
        Default start;
        std::function<void()> ask;  // runs up to the question, answered No
    };
    // The cases share one database and run in this order. Because No is the answer, the rows they
    // insert stay, and the counts at the end rely on that.
    const std::vector<Case> cases = {
        {"system reset", "您确定要删除对系统的所有操作，把数据恢复到安装后的初始状态吗？",
         Default::No,
         [] {
             // FormCreate isn't called, so no login appears; the reset's question comes before
             // anything that needs a member.
             TMainFrom w;
             w.N10Click();
         }},
        {"restore", "您确定要删除备份后对系统的所有操作，把数据恢复到备份前的状态吗？", Default::No,
         [this] {
             backUp();
             TBakDbReturnForm form;
             show(&form);
             form.SpReturnClick();
         }},
        {"backup", "您确定要删除备份吗？", Default::No,
         [this] {
             backUp();
             TBakDbReturnForm form;
             show(&form);
             form.SpDelClick();
         }},
        {"member", "确认要删除吗？", Default::No,
         [this] {
             p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
             TOperMgr w;
             show(&w);
             // The query button fills the grid; before that pickRow would find no row.
             w.findChild<QPushButton*>("SpSelect")->click();
             pickRow(&w, "OperatorSg", 1, "100001");
             w.SpDelClick();
         }},
        {"dictionary entry", "确认要删除吗？", Default::No,
         [] {
             TDictMgr w;
             show(&w);
             w.findChild<QPushButton*>("SpSelect")->click();
             pickRow(&w, "DictSg", 4, "2");
             w.SpDelClick();
         }},
        {"account-book item", "确认要删除吗？", Default::No,
         [this] {
             p.exec("insert into acctbk_item_def values (100, '船', 2)");
             TAccbkItemMgr w;
             show(&w);
             w.findChild<QPushButton*>("SpSelect")->click();
             pickRow(&w, "AccbkItemSg", 1, "100");
             w.SpDelClick();
         }},
        {"bank", "确认要删除吗？", Default::No,
         [this] {
             p.exec("insert into bank values (1000, '本地银行', 17)");
             TBankCfgForm w;
             show(&w);
             // The bank grid is filled by showing the form, so no query button is pressed here.
             pickRow(&w, "BankSg", 1, "1000");
             w.SpDelClick();
         }},
        {"undo of a booking", "确认要取消\"收入\"记帐流水吗？收入资产为[钱包]", Default::No,
         [this] {
             const int seq = bookIncome();
             TSeqUndoForm w;
             w.resize(900, 500);
             show(&w);
             w.SpSelect->click();
             const db::Query* q = w.DBGridSeq->query();
             // With exactly one record, grid row 0 can only be the booking just made. The ASSERT
             // leaves the lambda, not the test.
             ASSERT_TRUE(q && q->recordCount() == 1);
             ASSERT_EQ(db::Field(q->value(w.DBGridSeq->sourceRow(0), q->fieldIndex("seq_id")))
                           .asInteger(),
                       seq);
             w.DBGridSeq->setCurrentIndex(w.DBGridSeq->model()->index(0, 1));
             w.SpUndo->click();
         }},
        {"overwrite of a file", "",
         Default::No,  // the text names the file: checked by its start only
         [this] {
             // The file must already exist, or there would be nothing to overwrite and no
             // question. After No the chosen name must stay empty.
             const QString file = p.folder() + "old.xls";
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("x");
             f.close();
             p.prompts().answerPath(file);
             QString chosen;
             AskSaveFileName("xls", "请选择文件", {}, chosen);
             EXPECT_EQ(chosen, "");
         }},
        {"booking", "确认要保存本次操作吗？", Default::Yes,
         [] {
             TSeqMoneyInForm w;
             show(&w);
             w.EAmount->setText("12");
             choose(w.CBOperator, "管理员");
             // Answered No as well, so this booking isn't written.
             w.SpAdd->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.prompts().clear();
        c.ask();
        const ui::Prompt* question = nullptr;
        // Other prompts, such as the success message of backUp, may be in the list. The loop
        // passes over them and keeps the last question.
        for (const ui::Prompt& shown : p.prompts().shown())
            if (shown.kind == ui::PromptKind::Question) question = &shown;
        ASSERT_NE(question, nullptr) << messages().join('\n').toStdString();
        if (!c.question.isEmpty()) {
            EXPECT_EQ(question->text, c.question);
        }
        EXPECT_EQ(question->start, c.start);
    }
    // Every No kept the data.
    EXPECT_EQ(p.scalar("select count(*) from operator where user_id=100001"), "1");
    EXPECT_EQ(p.scalar("select count(*) from bank where bank_id=1000"), "1");
    EXPECT_EQ(p.scalar("select count(*) from acctbk_item_def where accbk_item=100"), "1");
    EXPECT_EQ(p.scalar("select count(*) from dict_def where dict_id=11 and class=2"), "1");
    // The one row is from bookIncome: No kept it from being undone, and No to the booking form
    // added none.
    EXPECT_EQ(p.scalar("select count(*) from payment_seq"), "1");
}

// Under the program's style sheet every button looked alike, so the one that
// Enter presses did not show.
TEST(QuestionLook, TheStartingButtonStandsOutUnderTheProgramsStyle) {
    ApplyProgramStyle(*qApp);
    QImage yes, no;
    // Queued first because ui::Question blocks. The handler runs inside the box, takes both
    // pictures and presses No, which ends the box and makes Question return false.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Lets the box finish its layout and painting before its buttons are grabbed.
        QApplication::processEvents();
        yes = box->button(QMessageBox::Yes)->grab().toImage();
        no = box->button(QMessageBox::No)->grab().toImage();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ui::Question(nullptr, "提示", "确认要删除吗？", ui::Default::No));
    qApp->setStyleSheet(QString());
    // Still null if the handler never reached the grab. The equal sizes checked next let one
    // coordinate serve both pictures.
    ASSERT_FALSE(yes.isNull());
    ASSERT_EQ(yes.size(), no.size());
    // The left border, half-way down: the default button's own colour.
    const int y = yes.height() / 2;
    // Column 1 lies within the left border, away from the caption, so the difference comes from
    // the border and not from the letters.
    EXPECT_NE(yes.pixel(1, y), no.pixel(1, y));
    EXPECT_EQ(QColor(no.pixel(1, y)), QColor(0x1f, 0x5f, 0x9f));
}

}  // namespace
