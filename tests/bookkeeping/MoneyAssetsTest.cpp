/*
 * Drives the dialog that creates or changes a money asset, and the register window that lists such
 * assets, against a test database. The dialog tests fill the inputs, call the save handler and
 * compare the prompts, the dialog's result fields and the stored row. The register tests start
 * from a fixed set of assets, run the query to fill the grid, choose a row and call the button
 * handlers. Where the register opens the dialog, the dialog's actions must be queued first,
 * because the opening call blocks until it closes. Both groups share one program object with its
 * database and its record of prompts, so answers are set before a handler asks and the record is
 * cleared between steps.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "bookkeeping/AssetsMoneyAddFrm.h"
#include "bookkeeping/AssetsMoneyMgrFrm.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/QuvanFun.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/TestProgram.h"

namespace {

// A missing control is reported by name, and the null pointer is still returned, so a caller that
// goes on to use it depends on the name being right.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Keyboard focus exists only in an active window. The tests that compare the focused control need
// the activation to be processed before they go on.
void activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Runs f on the modal dialog that the next exec() opens; closes it if f left it open.
void onModalDialog(std::function<void(TAssetsMoneyAddForm*)> f) {
    // Must be called before the handler that opens the dialog. The zero timer waits in the queue
    // and fires inside the dialog's own event loop, while the caller is still blocked in it.
    QTimer::singleShot(0, [f] {
        auto* dlg = qobject_cast<TAssetsMoneyAddForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        QApplication::setActiveWindow(dlg);
        f(dlg);
        // Without this the blocked call would not return and the test would hang. It also stands
        // for a user who leaves without saving.
        if (dlg->isVisible()) dlg->reject();
    });
}

// The program object is a member, so each test gets a fresh database and an empty record of
// prompts.
class MoneyAssetsTest : public ::testing::Test {
protected:
    // The user id is a global. New assets are stored under it, and it is cleared afterwards so
    // that it does not reach other tests.
    void SetUp() override { CurrentUserId = "100000"; }
    void TearDown() override { CurrentUserId.clear(); }

    // A fresh database already holds one placeholder row, so a count without a condition starts at
    // 1, not 0.
    QString count(const QString& where = "1=1") {
        return p.scalar("select count(*) from assets where " + where);
    }
    // Type 3 is the counter the asset ids are drawn from; it shows the next id to be given out.
    QString seq() { return p.scalar("select SeqId from Seq where SeqType = 3"); }

    // Fills the dialog's inputs; item is a code ("" leaves no item chosen).
    static void fill(TAssetsMoneyAddForm* d, const QString& item, const QString& name,
                     const QString& link, const QString& balance) {
        auto* combo = d->findChild<TAttachComboBox*>("CBAccbkItem");
        SelectAttachComboItem(combo, item, true);
        // Set the index outright, so that no item is chosen whatever the selection call above has
        // left.
        if (item.isEmpty()) combo->setCurrentIndex(-1);
        d->findChild<QLineEdit*>("EName")->setText(name);
        d->findChild<QLineEdit*>("ELink")->setText(link);
        d->findChild<QLineEdit*>("EBalance")->setText(balance);
    }

    TestProgram p;
};

// ---- The dialog

TEST_F(MoneyAssetsTest, CreateWritesOneMoneyAssetWithTheOpeningBalance) {
    // A plain create from start to end: the dialog's opening state, the save, the fields the
    // opener reads afterwards and the stored row with its default values.
    TAssetsMoneyAddForm d;
    activate(&d);
    EXPECT_EQ(d.windowTitle(), "创建货币类资产");
    auto* combo = child<TAttachComboBox>(&d, "CBAccbkItem");
    // Nothing is chosen at first, so the user has to pick an item before saving.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(combo->Data().contains("11"));   // listed, but refused on save
    EXPECT_FALSE(combo->Data().contains("21"));  // money items only
    EXPECT_EQ(child<QLineEdit>(&d, "EBalance")->text(), "0");

    // Text in this form sorts in time order, so the stored date can be compared with it as a
    // string. The comparison allows equality because a save within the same second gives the same
    // text.
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    // The blanks around the name and the account are dropped, while the one inside the account
    // number stays.
    fill(&d, "12", "  工资卡 ", " 6222 0001 ", "1500.5");
    d.SpSaveClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"新增成功！"}));
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Information);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The opener learns of the new asset through these fields. The id is the counter's value
    // before the draw, 1, and the counter then stands at 2.
    EXPECT_EQ(d.FAssetsId, "1");
    EXPECT_EQ(d.FAssetsName, "工资卡");
    EXPECT_TRUE(d.FSaved);
    EXPECT_EQ(seq(), "2");
    EXPECT_EQ(p.scalar("select assets_name || '|' || acctbk_item || '|' || user_id || '|' || "
                       "status || '|' || unit || '|' || count_now || '|' || price_now || '|' || "
                       "balance || '|' || assets_nbr from assets where assets_id = 1"),
              "工资卡|12|100000|0|1|1.0|0.0|1500.5|6222 0001");
    const QString created = p.scalar("select create_date from assets where assets_id = 1");
    EXPECT_GE(created, before);
    // Nineteen characters are a full date and time down to the second.
    EXPECT_EQ(created.size(), 19);
    // Every other column is 0.
    EXPECT_EQ(p.scalar("select buy_count_all + buy_add_charge + buy_cost_price + buy_charge_all"
                       " + sell_count_all + sell_price_all + sell_value_all + diff_type + "
                       "diff_value + pay_type + pay_first + pay_assets_id + pay_borrow + "
                       "borrow_assets_id + return_borrow + return_state + bank_id + "
                       "other_income from assets where assets_id = 1"),
              "0");
    EXPECT_EQ(p.scalar("select count(*) from payment_seq"), "0");  // no journal row
}

TEST_F(MoneyAssetsTest, AnEmptyOpeningBalanceIsZero) {
    TAssetsMoneyAddForm d;
    activate(&d);
    // The balance is two blanks and not an empty text, so it has to be trimmed before it is judged
    // as empty.
    fill(&d, "10", "钱包", "随身", "  ");
    d.SpSaveClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"新增成功！"}));
    EXPECT_EQ(p.scalar("select balance from assets where assets_id = 1"), "0");
    // The type matters as well as the value: the column must hold a number, not a blank text that
    // happens to read as 0.
    EXPECT_EQ(p.scalar("select typeof(balance) from assets where assets_id = 1"), "real");
}

// Each case spoils a single input and leaves the others usable, so its message can come from that
// check alone. The item 11 case has a name and an account and is still refused, because loans are
// listed here but cannot be created here.
TEST_F(MoneyAssetsTest, RefusedCreatesShowTheirWarningFocusTheInputAndWriteNothing) {
    const struct {
        const char* item;
        const char* name;
        const char* link;
        const char* balance;
        const char* message;
        const char* focus;  // "" : the focus stays where it was (EBalance below)
    } cases[] = {
        {"", "a", "b", "0", "请选择资产科目！", "EBalance"},
        {"12", "   ", "b", "0", "请选输入资产名称！", "EName"},
        {"12", "a", " ", "0", "请选输入帐户或电话！", "ELink"},
        {"11", "a", "b", "0", "该资产科目不可以新增,请重新选择资产科目！", "EBalance"},
        {"12", "a", "b", ".", "请输入正确的\"初始金额\"！", "EBalance"},
    };
    for (const auto& c : cases) {
        p.prompts().clear();
        TAssetsMoneyAddForm d;
        activate(&d);
        fill(&d, c.item, c.name, c.link, c.balance);
        // Starting on a known control separates the checks that move the focus, those for the name
        // and the account, from the checks that leave it alone.
        d.findChild<QLineEdit*>("EBalance")->setFocus();
        d.SpSaveClick();
        ASSERT_EQ(p.prompts().shown().size(), 1u) << c.message;
        EXPECT_EQ(p.prompts().last().text, c.message);
        EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Warning);
        // The focus is compared as recorded with the prompt, so it must have moved before the
        // warning appeared and not after it was closed.
        EXPECT_EQ(p.prompts().last().focused, c.focus) << c.message;
        EXPECT_TRUE(d.isVisible()) << c.message;
        // Leaving the dialog after a refusal must not make the opener believe that an asset was
        // made, so both result fields are read after the reject.
        d.reject();
        EXPECT_EQ(d.FAssetsId, "") << c.message;
        EXPECT_EQ(d.FAssetsName, "") << c.message;  // reports no new asset
        EXPECT_EQ(count(), "1") << c.message;       // the placeholder only
        EXPECT_EQ(seq(), "1") << c.message;         // no id drawn
    }
}

TEST_F(MoneyAssetsTest, AFailedInsertKeepsTheDialogOpenAndReportsNoNewAsset) {
    // An asset already holds the next id, so the insert is refused.
    p.exec(
        "insert into assets (assets_id, assets_name, acctbk_item, user_id, status) "
        "values (1, '旧', 10, 100000, 0)");
    TAssetsMoneyAddForm d;
    activate(&d);
    fill(&d, "10", "新", "x", "5");
    d.SpSaveClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"新增失败！"}));
    // The dialog stays open with its inputs, and FSaved stays false.
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.FSaved);
    EXPECT_EQ(seq(), "2");  // the id stays used
    d.reject();
    // Id 1 was drawn for the attempt, but it must not be handed to the opener, which would take it
    // for the older asset that really holds it.
    EXPECT_EQ(d.FAssetsId, "");
    EXPECT_EQ(d.FAssetsName, "");
    EXPECT_EQ(p.scalar("select assets_name from assets where assets_id = 1"), "旧");
}

TEST_F(MoneyAssetsTest, AMissingCounterStopsBeforeWriting) {
    p.exec("delete from Seq where SeqType = 3");
    TAssetsMoneyAddForm d;
    activate(&d);
    fill(&d, "10", "新", "x", "5");
    d.findChild<QLineEdit*>("EName")->setFocus();
    d.SpSaveClick();
    // Two messages appear: the draw reports its own failure first, then the dialog adds that the
    // save has stopped.
    ASSERT_EQ(p.prompts().shown().size(), 2u);
    EXPECT_EQ(p.prompts().shown()[0].kind, ui::PromptKind::ShowMsg);  // GetNextSeqId's own
    EXPECT_EQ(p.prompts().last().text, "取流水号失败，请检查表:seq！");
    // The test put the focus on the name, so finding it on the item box shows that the dialog
    // moved it.
    EXPECT_EQ(p.prompts().last().focused, "CBAccbkItem");
    EXPECT_EQ(count(), "1");
    d.reject();
    EXPECT_EQ(d.FAssetsId, "");
}

TEST_F(MoneyAssetsTest, ModifyChangesNameAndAccountOnlyAndNeverCutsALongName) {
    // Forty characters test that the name comes through loading and saving in full, even though
    // the user changes just the account.
    const QString longName = QString(40, u'名');
    p.exec(
        "insert into assets (assets_id, assets_name, acctbk_item, user_id, status, balance,"
        " assets_nbr) values (7, '" +
        longName + "', 11, 100000, 0, -2000, 'L1')");
    TAssetsMoneyAddForm d;
    // The opener's part: mode 1 means modify, and the row's texts are set before the dialog is
    // shown, so that they stand in the inputs when it appears.
    d.FMode = 1;
    d.FAssetsId = "7";
    d.FAcctbkItemName = "贷款";  // a loan may be renamed
    d.FAssetsName = longName;
    d.FLink = "L1";
    d.FBalance = "-2000";
    activate(&d);
    EXPECT_EQ(d.windowTitle(), "修改货币类资产");
    auto* combo = child<TAttachComboBox>(&d, "CBAccbkItem");
    EXPECT_EQ(combo->currentText(), "贷款");
    // The item and the balance are shown but locked, since a modification may change neither.
    EXPECT_FALSE(combo->isEnabled());
    auto* balance = child<QLineEdit>(&d, "EBalance");
    EXPECT_EQ(balance->text(), "-2000");
    EXPECT_FALSE(balance->isEnabled());
    EXPECT_EQ(child<QLineEdit>(&d, "EName")->text(), longName);

    d.findChild<QLineEdit*>("ELink")->setText(" L2 ");
    d.SpSaveClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"更新成功！"}));
    EXPECT_TRUE(d.FSaved);
    // The account is stored trimmed as L2, while the negative balance and item 11 stay as they
    // were inserted.
    EXPECT_EQ(p.scalar("select assets_name || '|' || assets_nbr || '|' || balance || '|' || "
                       "acctbk_item from assets where assets_id = 7"),
              longName + "|L2|-2000.0|11");
    EXPECT_EQ(d.FAssetsId, "7");
}

TEST_F(MoneyAssetsTest, ModifyOfAVanishedAssetIsNotReportedAsSaved) {
    TAssetsMoneyAddForm d;
    d.FMode = 1;
    // No asset has this id. The update is valid SQL and changes no row, so the lack of a database
    // error is not enough to call it a success.
    d.FAssetsId = "77";
    d.FAcctbkItemName = "现金";
    d.FAssetsName = "x";
    d.FLink = "y";
    d.FBalance = "0";
    activate(&d);
    d.SpSaveClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"更新失败！"}));
    EXPECT_FALSE(d.FSaved);
    // The dialog remains open after the failed update, just as it does after a failed insert.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(MoneyAssetsTest, APresetItemIsChosenAndLocked) {
    TAssetsMoneyAddForm d;
    // The opener can fix the item by its code before the dialog is shown. The box then selects it
    // and is locked, and the balance is locked with it.
    d.FPresetItem = "14";
    activate(&d);
    auto* combo = child<TAttachComboBox>(&d, "CBAccbkItem");
    EXPECT_EQ(combo->CurrentCode(), "14");
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(&d, "EBalance")->isEnabled());
}

// ---- The register

class MoneyRegisterTest : public MoneyAssetsTest {
protected:
    // The rows cover the differences the register has to handle: item 11 for loans, a cancelled
    // asset with status 1, a repaid loan with status 3, and zero, positive and negative balances.
    // Asset 6 belongs to item 21, which is not a money item, so it must stay out of the lists.
    void SetUp() override {
        MoneyAssetsTest::SetUp();
        // id, name, item, status, balance
        for (const char* row :
             {"(1, '钱包', 10, 0, 0)", "(2, '工资卡', 12, 0, 500)", "(3, '旧卡', 14, 1, 0)",
              "(4, '房贷', 11, 0, -1000)", "(5, '车贷', 11, 3, 0)", "(6, '房子', 21, 0, 0)",
              "(8, '零钱', 12, 0, 20.25)"})
            p.exec(QString("insert into assets (assets_id, assets_name, acctbk_item, status, "
                           "balance) values ") +
                   row);
        // Each account text is built from the id, so asset 8 has n8 and a cell can be traced back
        // to its row. Rows with an id of 0 or below are left as they are.
        p.exec(
            "update assets set user_id = 100000, create_date = '2024-01-02 03:04:05', "
            "assets_nbr = 'n' || assets_id where assets_id > 0");
        // The ids up to 8 are in use, so the next asset created gets 9.
        p.exec("update Seq set SeqId = 9 where SeqType = 3");
        // Created on the heap because the window deletes itself when closed. TearDown deletes it
        // as well, so a test must not close it.
        w = new TAssetsMoneyMgrForm;
        g = child<TStringGrid>(w, "AcctbkSg");
        activate(w);
    }
    void TearDown() override {
        // The window goes first, while the program object and its database still exist.
        delete w;
        MoneyAssetsTest::TearDown();
    }

    // Row 0 holds the titles, so the values start at row 1. An empty register still has one blank
    // row, which gives a list with one empty text.
    QStringList column(int col) const {
        QStringList out;
        for (int r = 1; r < g->RowCount(); ++r) out << g->Cells(col, r);
        return out;
    }
    // Column 8 holds the asset id and is hidden from the user. The result is -1 when the asset is
    // not listed, for example because a filter leaves it out.
    int rowOf(const QString& id) const {
        for (int r = 1; r < g->RowCount(); ++r)
            if (g->Cells(8, r) == id) return r;
        return -1;
    }
    // Moving the current row is followed by a direct call of the click handler, which applies the
    // row's rule to the buttons as a real click would.
    void choose(const QString& id) {
        const int r = rowOf(id);
        ASSERT_GT(r, 0) << id.toStdString();
        g->SetRow(r);
        w->AcctbkSgClick();
    }
    // The three states become one text, so "110" means that modify and cancel are offered and
    // reactivate is not.
    QString buttons() {  // SpModify, SpDel, SpDelCancel enabled
        QString s;
        for (const char* n : {"SpModify", "SpDel", "SpDelCancel"})
            s += child<QPushButton>(w, n)->isEnabled() ? '1' : '0';
        return s;
    }
    QString status(const QString& id) {
        return p.scalar("select status from assets where assets_id = " + id);
    }

    TAssetsMoneyMgrForm* w = nullptr;
    TStringGrid* g = nullptr;
};

TEST_F(MoneyRegisterTest, OpensEmptyWithItsTitlesAndHiddenKeyColumns) {
    EXPECT_EQ(w->windowTitle(), "货币类资产管理");
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    // The title row plus one blank row: the grid keeps a row below its titles even when nothing is
    // listed.
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(0, 1), "");
    EXPECT_EQ(buttons(), "000");
    EXPECT_TRUE(child<QRadioButton>(w, "RbAll")->isChecked());
    EXPECT_FALSE(child<TAttachComboBox>(w, "CBInAcctbkItem")->isEnabled());
    EXPECT_EQ(g->ColCount(), 12);
    EXPECT_EQ(g->Cells(1, 0), "资产科目 ");
    EXPECT_EQ(g->Cells(3, 0), "资产金额");
    EXPECT_EQ(g->Cells(10, 0), "资产创建者标识");
    // The last four columns carry the codes that the handlers work with: asset id, item code,
    // creator id and status. A width of -1 marks them as hidden.
    for (int c = 8; c < 12; ++c) EXPECT_EQ(g->ColWidth(c), -1) << c;
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(g->toolTip(), "请右键点击标题排序");
}

TEST_F(MoneyRegisterTest, ListsMoneyAssetsByItemThenBalanceWithTheFilters) {
    w->SpSelectClick();
    // The items come in ascending order, and within an item the larger balance comes first. In
    // item 11, asset 5 with 0 stands before asset 4 with -1000; in item 12, asset 2 with 500
    // stands before asset 8 with 20.25.
    EXPECT_EQ(column(8), QStringList({"1", "5", "4", "2", "8", "3"}));
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5", "6"}));
    const int r = rowOf("8");
    // Visible columns show names where the table stores codes: 12 appears here as its item name
    // and again as a code in hidden column 9. The creator and the status are split in the same
    // way.
    EXPECT_EQ(g->Cells(1, r), "活期存款");
    EXPECT_EQ(g->Cells(2, r), "零钱");
    EXPECT_EQ(g->Cells(3, r), "20.25");
    EXPECT_EQ(g->Cells(4, r), "管理员");
    EXPECT_EQ(g->Cells(5, r), "2024-01-02 03:04:05");
    EXPECT_EQ(g->Cells(6, r), "正常");
    EXPECT_EQ(g->Cells(7, r), "n8");
    EXPECT_EQ(g->Cells(9, r), "12");
    EXPECT_EQ(g->Cells(10, r), "100000");
    EXPECT_EQ(g->Cells(11, r), "0");
    EXPECT_EQ(g->Cells(3, rowOf("1")), "0");

    auto* limit = child<QCheckBox>(w, "CBLimit");
    auto* state = child<QCheckBox>(w, "CBLimitState");
    // This filter keeps balances other than zero, so the loan at -1000 stays in while the three
    // rows at 0 drop out.
    limit->setChecked(true);
    w->SpSelectClick();
    EXPECT_EQ(column(8), QStringList({"4", "2", "8"}));
    limit->setChecked(false);
    // This one keeps status 0 alone, which removes the cancelled card 3 and the repaid loan 5.
    state->setChecked(true);
    w->SpSelectClick();
    EXPECT_EQ(column(8), QStringList({"1", "4", "2", "8"}));  // the repaid loan has status 3
    state->setChecked(false);

    // Choosing a radio button enables the input that belongs to it and disables the other one, so
    // one of these conditions applies at a time.
    child<QRadioButton>(w, "RbAcctbk_Item")->setChecked(true);
    auto* items = child<TAttachComboBox>(w, "CBInAcctbkItem");
    EXPECT_TRUE(items->isEnabled());
    EXPECT_EQ(items->currentIndex(), 0);
    EXPECT_FALSE(child<QLineEdit>(w, "EName")->isEnabled());
    SelectAttachComboItem(items, "12", true);
    w->SpSelectClick();
    EXPECT_EQ(column(8), QStringList({"2", "8"}));

    child<QRadioButton>(w, "RbCustomer")->setChecked(true);
    EXPECT_FALSE(items->isEnabled());
    auto* name = child<QLineEdit>(w, "EName");
    // The text is trimmed and then matched anywhere in the name, which finds assets 2 and 3.
    name->setText(" 卡 ");
    w->SpSelectClick();
    EXPECT_EQ(column(8), QStringList({"2", "3"}));
    name->setText("x' or '1'='1");  // bound, so it only finds nothing
    w->SpSelectClick();
    // A query that finds nothing returns the grid to its opening state of one blank row, with the
    // buttons off.
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(0, 1), "");
    EXPECT_EQ(buttons(), "000");
    // Blanks alone are trimmed to nothing, so all six money assets come back.
    name->setText("   ");  // no condition
    w->SpSelectClick();
    EXPECT_EQ(column(8).size(), 6);

    child<QRadioButton>(w, "RbAll")->setChecked(true);
    EXPECT_FALSE(items->isEnabled());
    EXPECT_FALSE(name->isEnabled());
}

TEST_F(MoneyRegisterTest, RowRuleOffersCancelOrReactivateButNeverForLoans) {
    // The rows below differ in status and item: cancelling is offered for status 0, reactivating
    // for status 1, and neither for a loan whatever its status. Modify stays on in all four cases.
    w->SpSelectClick();
    const struct {
        const char* id;
        const char* buttons;
    } cases[] = {
        {"1", "110"},  // normal
        {"3", "101"},  // cancelled
        {"4", "100"},  // loan
        {"5", "100"},  // repaid loan (status 3)
    };
    for (const auto& c : cases) {
        choose(c.id);
        EXPECT_EQ(buttons(), c.buttons) << c.id;
    }
}

TEST_F(MoneyRegisterTest, CancelAZeroBalanceAfterConfirming) {
    w->SpSelectClick();
    choose("1");
    // The answer has to be queued before the handler runs, because the question is asked inside
    // it.
    p.prompts().answerYes();
    w->SpDelClick();
    // The question names the item, 现金, and not the asset's own name, 钱包.
    EXPECT_EQ(p.prompts().texts(), QStringList({"确认要注销资产[现金]吗？", "注销成功！"}));
    EXPECT_EQ(status("1"), "1");
    // No new query has been run: the handler updates the status text and the hidden status code in
    // the existing row.
    const int r = rowOf("1");
    EXPECT_EQ(g->Cells(6, r), "注销");
    EXPECT_EQ(g->Cells(11, r), "1");
    // The buttons follow the new status at once, without another click on the row.
    EXPECT_EQ(buttons(), "101");
}

TEST_F(MoneyRegisterTest, CancelAnsweredNoChangesNothing) {
    w->SpSelectClick();
    choose("1");
    p.prompts().answerNo();
    w->SpDelClick();
    // The question is the only prompt, so a No ends the action without a message of success or
    // failure.
    EXPECT_EQ(p.prompts().texts(), QStringList({"确认要注销资产[现金]吗？"}));
    EXPECT_EQ(status("1"), "0");
    EXPECT_EQ(g->Cells(11, rowOf("1")), "0");
}

TEST_F(MoneyRegisterTest, CancelIsRefusedByTheStoredBalanceNotTheCell) {
    w->SpSelectClick();
    choose("1");
    ASSERT_EQ(g->Cells(3, rowOf("1")), "0");
    p.exec("update assets set balance = 50 where assets_id = 1");  // a booking meanwhile
    w->SpDelClick();
    // A single prompt means that the refusal came before any question, so the balance is read from
    // the table before the user is asked.
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::ShowMsg);
    EXPECT_EQ(p.prompts().last().level, 0);
    EXPECT_EQ(p.prompts().last().text, "资产还有余额，无法注销!");
    EXPECT_EQ(status("1"), "0");

    // The other way round: the cell shows money that has been spent since.
    p.prompts().clear();
    p.exec("update assets set balance = 0 where assets_id = 8");
    // The cell still shows 20.25 from the earlier query, but the stored balance is 0, and the
    // stored value decides.
    choose("8");
    p.prompts().answerYes();
    w->SpDelClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"确认要注销资产[活期存款]吗？", "注销成功！"}));
    EXPECT_EQ(status("8"), "1");
}

TEST_F(MoneyRegisterTest, CancelWhileListingOnlyNormalAssetsRemovesTheRow) {
    child<QCheckBox>(w, "CBLimitState")->setChecked(true);
    w->SpSelectClick();
    choose("1");
    p.prompts().answerYes();
    w->SpDelClick();
    EXPECT_EQ(status("1"), "1");
    // A cancelled asset no longer fits the filter, so its row is taken out, and the row numbers
    // below close up to 1, 2, 3.
    EXPECT_EQ(column(8), QStringList({"4", "2", "8"}));
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
}

TEST_F(MoneyRegisterTest, ReactivateACancelledAsset) {
    w->SpSelectClick();
    choose("3");
    p.prompts().answerYes();
    w->SpDelCancelClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"确认要激活资产[信用卡]吗？", "激活资产成功！"}));
    EXPECT_EQ(status("3"), "0");
    // The row changes in place as it does when cancelling, and the buttons turn from "101" to
    // "110".
    EXPECT_EQ(g->Cells(6, rowOf("3")), "正常");
    EXPECT_EQ(g->Cells(11, rowOf("3")), "0");
    EXPECT_EQ(buttons(), "110");

    p.prompts().clear();
    choose("2");  // a normal asset is not reactivated
    // The handler is called directly, past its disabled button, so it must check the status itself
    // and stop without asking.
    w->SpDelCancelClick();
    EXPECT_TRUE(p.prompts().texts().isEmpty());
}

TEST_F(MoneyRegisterTest, LoansAreNeverCancelledOrReactivated) {
    // With a balance of 0, the refusal for remaining money cannot be what stops the cancel, so the
    // test rests on the loan rule alone.
    p.exec("update assets set balance = 0 where assets_id = 4");
    w->SpSelectClick();
    for (const char* id : {"4", "5"}) {
        choose(id);
        // A Yes is queued for each of the two handlers. If either one did ask, it would be
        // confirmed and the status check at the end would show the change.
        p.prompts().answerYes(2);
        w->SpDelClick();
        w->SpDelCancelClick();
        EXPECT_TRUE(p.prompts().texts().isEmpty()) << id;
    }
    EXPECT_EQ(status("4"), "0");
    EXPECT_EQ(status("5"), "3");
}

TEST_F(MoneyRegisterTest, AddSelectsTheNewRow) {
    w->SpSelectClick();
    // Queued ahead of SpAddClick, which does not return until the dialog has closed.
    onModalDialog([](TAssetsMoneyAddForm* d) {
        fill(d, "12", "备用卡", "6222", "1000");
        d->SpSaveClick();
    });
    w->SpAddClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"新增成功！"}));
    // The new asset got id 9 from the counter set in SetUp. The register has to list it and make
    // its row the current one, and the buttons must follow that row.
    ASSERT_EQ(rowOf("9"), g->Row());
    EXPECT_EQ(g->Cells(2, g->Row()), "备用卡");
    EXPECT_EQ(buttons(), "110");
}

TEST_F(MoneyRegisterTest, AnAbandonedOrFailedAddRequeriesAndSelectsNothingNew) {
    // Failed: the next id is taken, so the insert is refused.
    p.exec(
        "insert into assets (assets_id, assets_name, acctbk_item, user_id, status, balance)"
        " values (9, '占位', 12, 100000, 0, 7)");
    // The save fails and leaves the dialog open, so the helper rejects it and the register sees an
    // add that was given up.
    onModalDialog([](TAssetsMoneyAddForm* d) {
        fill(d, "12", "备用卡", "6222", "1000");
        d->SpSaveClick();
    });
    w->SpAddClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"新增失败！"}));
    EXPECT_EQ(column(8).size(), 7);  // re-queried: the row 9 inserted above is listed
    // With no new asset to select, the first row is current after the query.
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Cells(8, g->Row()), "1");

    p.prompts().clear();
    // The inputs are filled but not saved, so closing the dialog must leave no row and no message
    // behind.
    onModalDialog([](TAssetsMoneyAddForm* d) { fill(d, "12", "x", "y", "1"); });
    w->SpAddClick();
    EXPECT_TRUE(p.prompts().texts().isEmpty());
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(count("assets_name = 'x'"), "0");
}

TEST_F(MoneyRegisterTest, ModifyWritesBackOnlyWhatWasSaved) {
    w->SpSelectClick();
    choose("2");
    onModalDialog([](TAssetsMoneyAddForm* d) {
        // The register opens the dialog in mode 1 and passes it the texts of the chosen row, which
        // the lines below compare.
        EXPECT_EQ(d->FMode, 1);
        EXPECT_EQ(d->findChild<QLineEdit*>("EName")->text(), "工资卡");
        EXPECT_EQ(d->findChild<QLineEdit*>("EBalance")->text(), "500");
        EXPECT_EQ(d->findChild<TAttachComboBox*>("CBAccbkItem")->currentText(), "活期存款");
        d->findChild<QLineEdit*>("EName")->setText("工资卡2");
        d->SpSaveClick();
    });
    w->SpModifyClick();
    // The position is kept because the second half needs it after the asset has been deleted from
    // the table. It stays valid since the register does not run a new query there.
    const int r = rowOf("2");
    EXPECT_EQ(g->Cells(2, r), "工资卡2");
    EXPECT_EQ(g->Cells(7, r), "n2");
    // The saved name must reach both places, the grid cell and the table, while the account that
    // was not edited keeps its text.
    EXPECT_EQ(p.scalar("select assets_name from assets where assets_id = 2"), "工资卡2");

    // Typed, checked, but the save failed: the row keeps the stored texts.
    p.exec("delete from assets where assets_id = 2");
    p.prompts().clear();
    onModalDialog([](TAssetsMoneyAddForm* d) {
        d->findChild<QLineEdit*>("EName")->setText("工资卡3");
        d->findChild<QLineEdit*>("ELink")->setText("new");
        d->SpSaveClick();
    });
    w->SpModifyClick();
    EXPECT_EQ(p.prompts().texts(), QStringList({"更新失败！"}));
    // The dialog held new texts when it was closed, but FSaved was false, so the row keeps what
    // was last stored.
    EXPECT_EQ(g->Cells(2, r), "工资卡2");
    EXPECT_EQ(g->Cells(7, r), "n2");
}

TEST_F(MoneyRegisterTest, RightClickOnATitleSortsAndTheRowRuleFollows) {
    w->SpSelectClick();
    // The zero-balance asset in row 1 starts with cancel enabled, so a button state left over from
    // before the sort would show up below.
    choose("1");  // row 1: 钱包, cancellable
    ASSERT_EQ(buttons(), "110");
    emit g->titleMouseDown(Qt::LeftButton, 3);   // left: nothing
    emit g->titleMouseDown(Qt::RightButton, 0);  // the row numbers: nothing
    EXPECT_EQ(g->Cells(8, 1), "1");
    // The first right click on a title sorts its column upwards and the second turns the order
    // round. The row numbers in column 0 are not carried along but stay 1 to 6.
    emit g->titleMouseDown(Qt::RightButton, 3);
    EXPECT_EQ(column(3), QStringList({"-1000", "0", "0", "0", "20.25", "500"}));
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5", "6"}));
    // The current position stays at row 1 while another asset moves into it. If the rule were not
    // applied again, cancel would remain enabled for a loan.
    EXPECT_EQ(g->Cells(8, 1), "4");  // the loan now stands in the current row
    EXPECT_EQ(buttons(), "100");
    emit g->titleMouseDown(Qt::RightButton, 3);
    EXPECT_EQ(column(3).first(), "500");
}

}  // namespace
