/*
 * Drives the administrator's list editors, for dictionaries, members, account items and banks,
 * through their real widgets, and checks the prompts, the grid and the database rows after each
 * action. A test puts rows in place with SQL, opens an editor, selects a row by click, key or
 * SetRow, queues the answer to a coming question and then calls a button or its handler. The
 * window reacts to the selection by filling the edits and switching its buttons, which the tests
 * check alongside the stored values. Two tests use the table functions without any widget, and the
 * last ones check who may open the editors at all. In the grid, row 0 is the title row and column
 * 0 the running number.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "admin/AccbkItemMgrUnit.h"
#include "admin/BankCfgFrm.h"
#include "admin/DictMgrUnit.h"
#include "admin/FixedAssetsCfgFrm.h"
#include "admin/GridEditor.h"
#include "admin/InvestAssetsCfgFrm.h"
#include "admin/OperUnit.h"
#include "app/MainUnit.h"
#include "bookkeeping/AssetsMoneyMgrFrm.h"
#include "core/CurrentUser.h"
#include "core/PubFun.h"
#include "platform/sys/Gbk.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/TestProgram.h"

namespace {

// Finds a widget by its object name and type. An unknown name is reported with the name itself
// before the null pointer is returned, so the test log tells which one it was.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
TStringGrid* grid(QWidget* w, const char* name) { return child<TStringGrid>(w, name); }

// Starts at 1 to skip the title row. A list without entries still has one blank row, so it gives a
// list with one empty text and not an empty list.
QStringList column(TStringGrid* g, int col) {
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r) out << g->Cells(col, r);
    return out;
}

// The row whose cell in col reads value; fails the test when there is none.
int rowOf(TStringGrid* g, int col, const QString& value) {
    // The result 0 after a failure is the title row, never an entry.
    for (int r = 1; r < g->RowCount(); ++r) {
        if (g->Cells(col, r) == value) return r;
    }
    ADD_FAILURE() << "no row with " << value.toStdString();
    return 0;
}

// The user's way to a row: a click on it.
void clickRow(TStringGrid* g, int row) {
    // The model does not count the title row, so grid row 1 is model row 0. The click goes to the
    // viewport, which is what receives mouse events in a Qt item view.
    const QRect cell = g->visualRect(g->model()->index(row - 1, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// Signs in as the administrator before each test, since the editors close themselves for other
// members, and clears the global user afterwards so that nothing carries over.
class AdminTest : public ::testing::Test {
public:
    void SetUp() override {
        CurrentUserId = "100000";
        CurrentUserName = "管理员";
    }
    void TearDown() override {
        CurrentUserId.clear();
        CurrentUserName.clear();
    }
    void asset(int id, int item, int user, int unit, int bank) {
        // The id also makes up the name, because both places use %1: id 7 gives "a7". Status 1 is
        // what the delete guards below call a cancelled asset, so they show that such an asset
        // still blocks a deletion.
        p.exec(QString("insert into assets (assets_id, assets_name, acctbk_item, user_id, status, "
                       "unit, bank_id) values (%1, 'a%1', %2, %3, 1, %4, %5)")
                   .arg(id)
                   .arg(item)
                   .arg(user)
                   .arg(unit)
                   .arg(bank));
    }
    void journal(int id, int seqType, int payType, int user) {
        // Only the columns the delete guards look at are given real values: the kind of entry, its
        // subtype and the member.
        p.exec(QString("insert into payment_seq (seq_id, seq_type, pay_type, user_id, status) "
                       "values (%1, %2, %3, %4, 0)")
                   .arg(id)
                   .arg(seqType)
                   .arg(payType)
                   .arg(user));
    }
    // Takes the part of the statement after "from", with an optional condition, and gives the
    // number as text.
    QString count(const QString& sql) { return p.scalar("select count(*) from " + sql); }
    QStringList texts() { return p.prompts().texts(); }

    TestProgram p;
};

// Typed key by key, Chinese included (QTest types ASCII only).
void typeText(QWidget* w, const QString& text) {
    // Each character is sent as a key event with key code 0 and the character as its text, which
    // is what a line edit inserts. The edit's own length limit therefore applies as it does to
    // real typing.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Runs pending events as well, so that layout and work queued on showing are done before the test
// reads or clicks anything.
void show(QWidget* w) {
    w->show();
    QApplication::processEvents();
}

// ---- The table logic works on texts alone.

TEST(GridTableLogic, FillSortDeleteAndFindWithoutAWidget) {
    TestProgram tp;
    GridTable t;
    // Four titles for three selected columns: column 0 is the running number that the fill adds
    // itself.
    t.titles = QStringList{"序号", "银行编号 ", "银行名称 ", "显示顺序"};
    ASSERT_TRUE(FillTableFromSql(tp.model().AdQuery, t, 3,
                                 "select bank_id, bank_name, show_index from bank "
                                 "where bank_id in (1, 2, 3) order by show_index desc"));
    ASSERT_EQ(t.rows.size(), 3u);
    // The order of the select is kept: bank 3 comes first and gets running number 1.
    EXPECT_EQ(t.rows[0], (QStringList{"1", "3", "中国银行", "3"}));
    ASSERT_TRUE(SortTableByColumn(t, 3));  // 3 > 1: ascending
    // Arguments are column, then row. Bank 1 has moved from the last place to row 1, and its
    // running number was rewritten from 3 to 1.
    EXPECT_EQ(t.cell(1, 1), "1");
    EXPECT_EQ(t.cell(0, 1), "1");
    // Looks for the row whose column 1 reads "2". Rows count from 1 here, so 0 can stand for not
    // found.
    EXPECT_EQ(gridedit::FindRow(t, {{1, "2"}}), 2);
    DeleteTableRow(t, 1);
    EXPECT_EQ(t.rows.size(), 2u);
    // The rows behind the deleted one move up and are numbered again, so bank 2 now has running
    // number 1.
    EXPECT_EQ(t.rows[0], (QStringList{"1", "2", "中国农业银行", "2"}));
    EXPECT_EQ(gridedit::FindRow(t, {{1, "1"}}), 0);
    EXPECT_FALSE(FillTableFromSql(tp.model().AdQuery, t, 3, "select x from nowhere"));
    EXPECT_EQ(t.rows.size(), 2u);  // a failed list leaves the table as it was
    ASSERT_TRUE(FillTableFromSql(tp.model().AdQuery, t, 3,
                                 "select bank_id, bank_name, show_index from bank where 0"));
    // A select that succeeds without rows replaces the old content by a single blank row, unlike
    // the failed one above.
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_TRUE(t.isBlank(1));
    EXPECT_EQ(gridedit::FindRow(t, {{1, ""}}), 0);  // the blank row is no row
}

TEST(GridTableLogic, KeyCellsAreWholeNumbers) {
    const struct {
        QString cell, key;
    } cases[] = {{"12", "12"}, {" 999999 ", "999999"}, {"", ""},
                 {"1.5", ""},  {"1 or 1=1", ""},       {"abc", ""},
                 {"-3", "-3"}};
    // Blanks around a whole number are dropped and a minus sign is kept, while any other text
    // becomes empty instead of being cut to its leading digits: "1.5" does not turn into "1".
    for (const auto& c : cases) EXPECT_EQ(gridedit::KeyText(c.cell), c.key) << c.cell.toStdString();
}

// ---- Delete guards of every editor

struct Guard {
    const char* what;
    // Gives a new window that the test loop takes over and deletes.
    std::function<QWidget*()> make;
    const char* gridName;
    std::function<void(AdminTest&)> arrange;
    std::function<void(QWidget*)> list;  // loads the list
    int keyCol;
    // Text expected in column keyCol; it both finds the row and shows afterwards that the row
    // still stands there.
    QString key;
    std::function<void(QWidget*)> del;
    QString message;
    QString remaining;  // counts the guarded row afterwards
};

class DeleteGuards : public AdminTest {};

TEST_F(DeleteGuards, EveryEditorRefusesReservedAndUsedEntries) {
    // The dictionary editors list nothing until one is chosen in the box and the query button is
    // pressed.
    auto dictList = [](QWidget* w, int index) {
        auto* in = child<QComboBox>(w, "CBTypeIn");
        in->setCurrentIndex(index);
        button(w, "SpSelect")->click();
    };
    // Dictionary lists have the key in column 4, the other lists in column 1. Reserved entries
    // need no rows of their own, so their arrange step is empty; the bank cases have an empty list
    // step because that window fills its grid by itself.
    const std::vector<Guard> guards = {
        {"reserved income type", [] { return new TDictMgr; }, "DictSg", [](AdminTest&) {},
         [&](QWidget* w) { dictList(w, 0); }, 4, "999999",
         [](QWidget* w) { static_cast<TDictMgr*>(w)->SpDelClick(); }, "该项为系统保留，无法删除!",
         "dict_def where dict_id=11 and class=999999"},
        {"income type in the journal", [] { return new TDictMgr; }, "DictSg",
         [](AdminTest& t) { t.journal(1, 11, 2, 100000); }, [&](QWidget* w) { dictList(w, 0); }, 4,
         "2", [](QWidget* w) { static_cast<TDictMgr*>(w)->SpDelClick(); },
         "该项已经生成过收支流水，无法删除!", "dict_def where dict_id=11 and class=2"},
        {"physical unit of a cancelled asset", [] { return new TFixedAssetsCfgForm; }, "DictSg",
         [](AdminTest& t) { t.asset(7, 21, 100000, 2, 0); }, [&](QWidget* w) { dictList(w, 1); }, 4,
         "2", [](QWidget* w) { static_cast<TFixedAssetsCfgForm*>(w)->SpDelClick(); },
         "该项已经使用过，无法删除!", "dict_def where dict_id=102 and class=2"},
        {"additional-payment type in the journal", [] { return new TFixedAssetsCfgForm; }, "DictSg",
         [](AdminTest& t) { t.journal(1, 16, 3, 100000); }, [&](QWidget* w) { dictList(w, 0); }, 4,
         "3", [](QWidget* w) { static_cast<TFixedAssetsCfgForm*>(w)->SpDelClick(); },
         "该项已经使用过，无法删除!", "dict_def where dict_id=16 and class=3"},
        {"investment unit", [] { return new TInvestAssetsCfgForm; }, "DictSg",
         [](AdminTest& t) { t.asset(7, 31, 100000, 3, 0); }, [&](QWidget* w) { dictList(w, 0); }, 4,
         "3", [](QWidget* w) { static_cast<TInvestAssetsCfgForm*>(w)->SpDelClick(); },
         "该项已经使用过，无法删除!", "dict_def where dict_id=103 and class=3"},
        {"administrator", [] { return new TOperMgr; }, "OperatorSg", [](AdminTest&) {},
         [](QWidget* w) { button(w, "SpSelect")->click(); }, 1, "100000",
         [](QWidget* w) { static_cast<TOperMgr*>(w)->SpDelClick(); },
         "该家庭成员为系统管理员，无法删除!", "operator where user_id=100000"},
        {"member with journal rows", [] { return new TOperMgr; }, "OperatorSg",
         [](AdminTest& t) {
             // A second member is needed here, since the administrator would be refused for
             // another reason first.
             t.p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
             t.journal(1, 11, 1, 100001);
         },
         [](QWidget* w) { button(w, "SpSelect")->click(); }, 1, "100001",
         [](QWidget* w) { static_cast<TOperMgr*>(w)->SpDelClick(); },
         "该家庭成员已经生成过收支流水，无法删除!", "operator where user_id=100001"},
        {"member who owns an asset", [] { return new TOperMgr; }, "OperatorSg",
         [](AdminTest& t) {
             t.p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
             // An asset but no journal row, so the refusal has to come from the ownership check
             // and carry its message.
             t.asset(7, 10, 100001, 1, 0);
         },
         [](QWidget* w) { button(w, "SpSelect")->click(); }, 1, "100001",
         [](QWidget* w) { static_cast<TOperMgr*>(w)->SpDelClick(); },
         "该家庭成员已经创建过资产，无法删除!", "operator where user_id=100001"},
        {"system item", [] { return new TAccbkItemMgr; }, "AccbkItemSg", [](AdminTest&) {},
         [](QWidget* w) { button(w, "SpSelect")->click(); }, 1, "11",
         [](QWidget* w) { static_cast<TAccbkItemMgr*>(w)->SpDelClick(); },
         "系统保留帐本科目，无法删除!", "acctbk_item_def where accbk_item=11"},
        {"item of a cancelled asset", [] { return new TAccbkItemMgr; }, "AccbkItemSg",
         [](AdminTest& t) {
             // 100 is an item of the user's own, not a system one, so only the asset that uses it
             // can block the deletion.
             t.p.exec("insert into acctbk_item_def values (100, '船', 2)");
             t.asset(7, 100, 100000, 1, 0);
         },
         [](QWidget* w) { button(w, "SpSelect")->click(); }, 1, "100",
         [](QWidget* w) { static_cast<TAccbkItemMgr*>(w)->SpDelClick(); },
         "该帐本科目已经配置了资产，无法删除!", "acctbk_item_def where accbk_item=100"},
        {"system bank", [] { return new TBankCfgForm; }, "BankSg", [](AdminTest&) {},
         [](QWidget*) {}, 1, "3", [](QWidget* w) { static_cast<TBankCfgForm*>(w)->SpDelClick(); },
         "该项为系统保留，无法删除!", "bank where bank_id=3"},
        {"lender of a loan", [] { return new TBankCfgForm; }, "BankSg",
         [](AdminTest& t) {
             // A bank of the user's own; the loan asset, which names it as its bank, is what keeps
             // it from being deleted.
             t.p.exec("insert into bank values (1000, '本地银行', 17)");
             t.asset(7, 11, 100000, 1, 1000);
         },
         [](QWidget*) {}, 1, "1000",
         [](QWidget* w) { static_cast<TBankCfgForm*>(w)->SpDelClick(); },
         "该项已经使用过，无法删除!", "bank where bank_id=1000"},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.what);
        // The rows are inserted before the window exists, so they are there when its list is
        // loaded.
        g.arrange(*this);
        std::unique_ptr<QWidget> w(g.make());
        show(w.get());
        g.list(w.get());
        TStringGrid* sg = grid(w.get(), g.gridName);
        const int row = rowOf(sg, g.keyCol, g.key);
        sg->SetRow(row);
        p.prompts().clear();
        p.prompts().answerYes();  // a confirmation, if one were asked, would delete
        g.del(w.get());
        // The refusal must be the only text: a confirmation asked before it would make the lists
        // differ.
        EXPECT_EQ(texts(), QStringList{g.message});
        EXPECT_EQ(count(g.remaining), "1");
        EXPECT_EQ(sg->Cells(g.keyCol, row), g.key);
        p.prompts().clear();
        // Later cases insert journal row 1, asset 7 and member 100001 again, so each case removes
        // what it may have added and starts from the initial data.
        p.exec("delete from payment_seq");
        p.exec("delete from assets where assets_id=7");
        p.exec("delete from operator where user_id=100001");
        p.exec("delete from bank where bank_id=1000");
        p.exec("delete from acctbk_item_def where accbk_item=100");
    }
}

TEST_F(AdminTest, UnusedEntriesAreDeletedAfterTheConfirmation) {
    p.exec("insert into bank values (1000, '本地银行', 17)");
    TBankCfgForm w;
    show(&w);
    TStringGrid* g = grid(&w, "BankSg");
    // Counts the title row too. If it is 18, there are 17 entries, and after the deletion the last
    // running number must be 16, which is rows - 2.
    const int rows = g->RowCount();
    g->SetRow(rowOf(g, 1, "1000"));
    EXPECT_TRUE(button(&w, "SpDel")->isEnabled());
    // The first attempt is declined and must leave the row in place; only the second one deletes.
    // That is why the question appears twice in the texts below but the success message once.
    p.prompts().answerNo();
    w.SpDelClick();
    EXPECT_EQ(count("bank where bank_id=1000"), "1");
    p.prompts().answerYes();
    w.SpDelClick();
    EXPECT_EQ(count("bank where bank_id=1000"), "0");
    EXPECT_EQ(texts(), (QStringList{"确认要删除吗？", "确认要删除吗？", "删除成功！"}));
    EXPECT_EQ(g->RowCount(), rows - 1);
    EXPECT_EQ(column(g, 0).last(), QString::number(rows - 2));
}

// ---- Add, modify, move and sort in the dictionary editor

TEST_F(AdminTest, DictionaryEditorAddsRenamesMovesAndSorts) {
    TDictMgr w;
    show(&w);
    TStringGrid* g = grid(&w, "DictSg");
    auto* name = child<QLineEdit>(&w, "Eclass_note");
    auto* type = child<QComboBox>(&w, "CBType");
    auto* cm1 = child<QGroupBox>(&w, "CM1");
    EXPECT_EQ(w.windowTitle(), "收支类型配置");
    EXPECT_EQ(g->Cells(1, 0), "收支类型 ");
    EXPECT_TRUE(g->Cells(0, 1).isEmpty());  // the list waits for 查询
    // Width -1 is how this grid hides a column. Cells still reads hidden columns, and the tests
    // use column 4 for the entry's number.
    EXPECT_EQ(g->ColWidth(3), -1);
    EXPECT_EQ(g->ColWidth(4), -1);
    EXPECT_EQ(g->ColWidth(5), -1);
    button(&w, "SpSelect")->click();
    ASSERT_EQ(column(g, 2).last(), "其他收入");
    // The reserved entry has show_index 999999 and is therefore listed last.
    const int reserved = g->RowCount() - 1;

    // The reserved entry: no delete, no move, no rename.
    clickRow(g, reserved);
    EXPECT_FALSE(button(&w, "SpDel")->isEnabled());
    EXPECT_FALSE(button(&w, "SpUp")->isEnabled());
    // The double click opens the group so that the entry can be viewed, but saving stays off.
    w.DictSgDblClick();
    EXPECT_TRUE(cm1->isEnabled());
    EXPECT_FALSE(button(&w, "SpSave")->isEnabled());
    // The handlers are called directly, past the disabled buttons, so they have to refuse by
    // themselves.
    name->setText("改名");
    w.SpSaveClick();
    w.SpUpClick();
    // Name and position are read as one text, so a single comparison shows that neither the rename
    // nor the move went through.
    EXPECT_EQ(p.scalar("select class_note||show_index from dict_def where dict_id=11 and "
                       "class=999999"),
              "其他收入999999");
    clickRow(g, reserved - 1);
    EXPECT_FALSE(button(&w, "SpDown")->isEnabled());  // nothing moves across it
    EXPECT_TRUE(button(&w, "SpUp")->isEnabled());

    // Add: a name of blanks only is no name; the entry goes to CBType's dictionary.
    w.SpAddClick();
    EXPECT_TRUE(w.FAddMode);
    EXPECT_EQ(type->currentText(), "收入类型");
    name->setText("   ");
    w.SpSaveClick();
    EXPECT_EQ(p.prompts().last().text, "请输入子类说明");
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::WarningYes);
    // The blanks around the name are dropped, as the select by the bare name shows.
    name->setText(" 稿费 ");
    p.prompts().clear();
    w.SpSaveClick();
    EXPECT_EQ(texts(), QStringList{"保存成功！"});
    // Both numbers follow the highest ordinary ones: with 7 present the new entry gets 8. The
    // reserved 999999 does not count, or the next would be 1000000.
    EXPECT_EQ(p.scalar("select class||','||show_index||','||dict_note from dict_def "
                       "where dict_id=11 and class_note='稿费'"),
              "8,8,收入类型");
    EXPECT_EQ(g->Cells(4, g->Row()), "8");  // the new entry is the current row
    EXPECT_FALSE(cm1->isEnabled());
    EXPECT_FALSE(button(&w, "SpSave")->isEnabled());

    // Rename the current row.
    w.DictSgDblClick();
    // A rename cannot move the entry to another dictionary, so that box is locked while a row is
    // being modified.
    EXPECT_FALSE(type->isEnabled());
    name->setText("稿酬");
    p.prompts().clear();
    w.SpSaveClick();
    EXPECT_EQ(texts(), QStringList{"保存成功！"});
    EXPECT_EQ(p.scalar("select class_note from dict_def where dict_id=11 and class=8"), "稿酬");
    EXPECT_EQ(g->Cells(2, g->Row()), "稿酬");

    // Move it up: the two show_index values change places, the row stays current.
    w.SpUpClick();
    // Class 8 had position 8 and class 7 had position 7; after the move they read 7:8 and 8:7. The
    // classes themselves stay, because journal rows refer to them.
    EXPECT_EQ(p.scalar("select group_concat(class||':'||show_index) from (select * from "
                       "dict_def where dict_id=11 and class in (7, 8) order by class)"),
              "7:8,8:7");
    EXPECT_EQ(g->Cells(4, g->Row()), "8");
    EXPECT_EQ(g->Cells(2, g->Row()), "稿酬");
    w.SpDownClick();
    EXPECT_EQ(p.scalar("select show_index from dict_def where dict_id=11 and class=8"), "8");

    // Sort by name: text order; the current row's values follow the sort.
    emit g->titleMouseDown(Qt::RightButton, 2);
    const QStringList names = column(g, 2);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return CompareGbk(a, b) < 0; });
    // The direction depends on the order before the sort, so both are accepted; what counts is
    // that the order follows CompareGbk.
    EXPECT_TRUE(names == sorted || names == QStringList(sorted.rbegin(), sorted.rend()));
    // The edit must show the row that is current after the sort, or a save would put one entry's
    // name on another.
    EXPECT_EQ(name->text(), g->Cells(2, g->Row()));
    EXPECT_EQ(column(g, 0).first(), "1");

    // Another dictionary from CBType while CBTypeIn shows income types.
    w.SpAddClick();
    // The new entry goes to the dictionary chosen in this box, number 12, while the list still
    // shows number 11. It is stored but does not appear in the grid.
    type->setCurrentIndex(1);
    name->setText("宠物");
    w.SpSaveClick();
    EXPECT_EQ(count("dict_def where dict_id=12 and class_note='宠物' and class=13"), "1");
    EXPECT_EQ(column(g, 2).indexOf("宠物"), -1);
}

TEST_F(AdminTest, MoveOfTwoRowsIsOneTransaction) {
    TBankCfgForm w;
    show(&w);
    TStringGrid* g = grid(&w, "BankSg");
    // Row 2 is bank 2, so moving it up exchanges its position with that of bank 1.
    clickRow(g, 2);
    ASSERT_EQ(g->Cells(1, 2), "2");
    // The second update finds no row: the first is taken back.
    p.exec(
        "create temp trigger lose_bank1 before update on bank when old.bank_id = 1 "
        "begin select raise(ignore); end");
    w.SpUpClick();
    EXPECT_EQ(p.prompts().last().text, "修改失败," + gridedit::NoRowText());
    // Position 1 followed by 2 means that the first update was rolled back; otherwise both banks
    // could hold the same position.
    EXPECT_EQ(p.scalar("select group_concat(show_index) from (select show_index from bank "
                       "where bank_id in (1, 2) order by bank_id)"),
              "1,2");
    p.exec("drop trigger lose_bank1");
    w.SpUpClick();
    EXPECT_EQ(p.scalar("select group_concat(show_index) from (select show_index from bank "
                       "where bank_id in (1, 2) order by bank_id)"),
              "2,1");
    // After the exchange bank 2 stands in row 1, and the selection has moved along with it.
    EXPECT_EQ(g->Cells(1, 1), "2");
    EXPECT_EQ(g->Row(), 1);
    EXPECT_FALSE(button(&w, "SpUp")->isEnabled());  // now on the first row
}

TEST_F(AdminTest, FailedNextNumbersStopTheSave) {
    // A temporary table of the same name hides the real one from the
    // next-number statement (no column show_index / class) but takes an insert.
    {
        // SQLite looks up an unqualified table name among temporary tables first. Three columns
        // are enough for the insert, so if a row were written despite the failed number, the count
        // below would show it.
        p.exec("create temp table bank (bank_id, bank_name, x)");
        TBankCfgForm w;
        show(&w);
        w.SpAddClick();
        child<QLineEdit>(&w, "EName")->setText("本地银行");
        // Drops whatever opening the window on this table may have reported, so only the outcome
        // of the save is compared.
        p.prompts().clear();
        w.SpSaveClick();
        EXPECT_EQ(texts(), QStringList{"保存失败！"});
        EXPECT_EQ(count("temp.bank"), "0");
        p.exec("drop table temp.bank");
    }
    {
        // Here the column class is the one that is absent, while the six columns still match an
        // insert into the dictionary.
        p.exec("create temp table dict_def (dict_id, dict_note, c, class_note, show_index, f)");
        TDictMgr w;
        show(&w);
        w.SpAddClick();
        child<QComboBox>(&w, "CBType")->setCurrentIndex(0);
        child<QLineEdit>(&w, "Eclass_note")->setText("稿费");
        p.prompts().clear();
        w.SpSaveClick();
        EXPECT_EQ(texts(), QStringList{"保存失败！"});
        EXPECT_EQ(count("temp.dict_def"), "0");
        p.exec("drop table temp.dict_def");
    }
}

TEST_F(AdminTest, UpdatesAndDeletesThatChangeNoRowFail) {
    p.exec("insert into bank values (1000, '本地银行', 17)");
    p.exec("insert into acctbk_item_def values (100, '船', 2)");
    {
        TBankCfgForm w;
        show(&w);
        TStringGrid* g = grid(&w, "BankSg");
        // The row is loaded and selected while it still exists; the grid does not notice that it
        // is removed from the database afterwards.
        clickRow(g, rowOf(g, 1, "1000"));
        p.exec("delete from bank where bank_id=1000");  // gone behind the window's back
        w.BankSgDblClick();
        child<QLineEdit>(&w, "EName")->setText("新名");
        p.prompts().clear();
        w.SpSaveClick();
        p.prompts().answerYes();
        w.SpDelClick();
        // Both statements run without an SQL error and touch no row. That has to count as a
        // failure, or the user would be told of a change that never happened.
        EXPECT_EQ(texts(), (QStringList{"修改失败！", "确认要删除吗？", "删除失败！"}));
        // The grid keeps the old name because it takes the new one only after a successful update.
        EXPECT_EQ(g->Cells(2, g->Row()), "本地银行");
    }
    {
        TAccbkItemMgr w;
        show(&w);
        button(&w, "SpSelect")->click();
        TStringGrid* g = grid(&w, "AccbkItemSg");
        clickRow(g, rowOf(g, 1, "100"));
        p.exec("delete from acctbk_item_def where accbk_item=100");
        // The same rule in the item editor, where changing starts with a button.
        w.SpModifyClick();
        child<QLineEdit>(&w, "Ename")->setText("游艇");
        p.prompts().clear();
        w.SpSaveClick();
        EXPECT_EQ(texts(), QStringList{"保存失败！"});
    }
}

TEST_F(AdminTest, BlankNamesAreRefusedAsEmpty) {
    TBankCfgForm bank;
    show(&bank);
    bank.SpAddClick();
    TAccbkItemMgr item;
    show(&item);
    item.SpAddClick();
    TOperMgr member;
    show(&member);
    member.SpAddClick();
    const struct {
        QWidget* w;
        const char* edit;
        std::function<void()> save;
        QString prompt;
    } cases[] = {
        {&bank, "EName", [&] { bank.SpSaveClick(); }, "请输入银行名称"},
        {&item, "Ename", [&] { item.SpSaveClick(); }, "请输入科目名称"},
        {&member, "EName", [&] { member.SpSaveClick(); }, "请输入成员名称！"},
    };
    // All counters as one text. A refused save must not draw a number, so the text has to be the
    // same after the three attempts.
    const QString counters = p.scalar("select group_concat(SeqId) from Seq");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        child<QLineEdit>(c.w, c.edit)->setText(" \t ");
        p.prompts().clear();
        c.save();
        EXPECT_EQ(texts(), QStringList{c.prompt});
        // Asks the window for its own focus widget, which works for all three windows although
        // only one of them can be active.
        EXPECT_EQ(c.w->focusWidget(), child<QLineEdit>(c.w, c.edit));
    }
    EXPECT_EQ(p.scalar("select group_concat(SeqId) from Seq"), counters);  // nothing drawn
}

TEST_F(AdminTest, NewItemsAndBanksTakeTheirCounters) {
    TAccbkItemMgr item;
    show(&item);
    auto* kinds = child<QComboBox>(&item, "CBunitTypeIn");
    // The empty first entry stands for no restriction by kind.
    EXPECT_EQ(kinds->itemText(0), "");
    kinds->setCurrentIndex(kinds->findText("投资类资产"));
    button(&item, "SpSelect")->click();
    TStringGrid* g = grid(&item, "AccbkItemSg");
    EXPECT_EQ(column(g, 1), (QStringList{"31", "32", "33", "34", "35"}));
    item.SpAddClick();
    // The second kind in the box is stored as 2, the final digit in the comparison below.
    child<QComboBox>(&item, "CBunit_type")->setCurrentIndex(1);
    child<QLineEdit>(&item, "Ename")->setText("期货");
    item.SpSaveClick();
    item.SpSaveClick();  // the group stays open: a second item with the next code
    // Each part is the item number followed by its kind, so "1002" is item 100 of kind 2 and
    // "1012" is item 101 of kind 2.
    EXPECT_EQ(p.scalar("select group_concat(accbk_item||assets_type) from acctbk_item_def "
                       "where name='期货'"),
              "1002,1012");
    // The list was loaded for investment items only, yet the new physical items are appended to it
    // after the first five.
    EXPECT_EQ(column(g, 1).mid(5), (QStringList{"100", "101"}));
    EXPECT_EQ(column(g, 3).last(), "实物类资产");
    EXPECT_EQ(column(g, 0).last(), "7");
    // Modify: only the name, the kind stays.
    g->SetRow(6);
    item.SpModifyClick();
    EXPECT_FALSE(child<QComboBox>(&item, "CBunit_type")->isEnabled());
    child<QLineEdit>(&item, "Ename")->setText("期权");
    item.SpSaveClick();
    EXPECT_EQ(p.scalar("select name||assets_type from acctbk_item_def where accbk_item=100"),
              "期权2");
    // A system item takes no new name.
    g->SetRow(1);
    EXPECT_FALSE(button(&item, "SpModify")->isEnabled());
    item.AccbkItemSgDblClick();
    EXPECT_FALSE(child<QGroupBox>(&item, "CM1")->isEnabled());

    TBankCfgForm bank;
    show(&bank);
    bank.SpAddClick();
    child<QLineEdit>(&bank, "EName")->setText("本地银行");
    bank.SpSaveClick();
    // The bank's number comes from a counter that starts at 1000 for the user's own banks, while
    // its position is the next one after the sixteen existing banks.
    EXPECT_EQ(p.scalar("select bank_id||','||show_index from bank where bank_name='本地银行'"),
              "1000,17");
    TStringGrid* b = grid(&bank, "BankSg");
    EXPECT_EQ(b->Row(), b->RowCount() - 1);  // listed last and current
    EXPECT_EQ(b->Cells(1, b->Row()), "1000");
    EXPECT_TRUE(button(&bank, "SpDel")->isEnabled());
}

TEST_F(AdminTest, MemberListFilters) {
    p.exec("insert into operator values (100001, '', '张三', '2024-01-01', '2024-01-01')");
    p.exec("insert into operator values (100002, '', '张三丰', '2024-01-01', '2024-01-01')");
    TOperMgr w;
    show(&w);
    TStringGrid* g = grid(&w, "OperatorSg");
    auto* id = child<QLineEdit>(&w, "InOperId");
    auto* name = child<QLineEdit>(&w, "InOperName");
    const struct {
        QString id, name;
        QStringList listed;
    } cases[] = {
        {"", "", {"100000", "100001", "100002"}},
        {"", "张三", {"100001"}},  // whole names only
        {"100002", "", {"100002"}},
        {"100002", "张三", {""}},
        {"1", "", {""}},  // member 1 is never listed
        {"", "家庭", {""}},
    };
    for (const auto& c : cases) {
        id->setText(c.id);
        name->setText(c.name);
        button(&w, "SpSelect")->click();
        EXPECT_EQ(column(g, 1), c.listed) << c.id.toStdString() << "/" << c.name.toStdString();
    }
    id->clear();
    // Typed as single keys because setText would go past the edit's input check; of "1a0b" only
    // the digits 1 and 0 are taken.
    QTest::keyClicks(id, "1a0b");
    EXPECT_EQ(id->text(), "10");
}

// ---- The selection rule after keyboard moves

TEST_F(AdminTest, SelectionRuleFollowsTheKeyboard) {
    p.exec("insert into bank values (1000, '本地银行', 17)");
    TBankCfgForm w;
    show(&w);
    TStringGrid* g = grid(&w, "BankSg");
    auto* name = child<QLineEdit>(&w, "EName");
    g->setFocus();
    clickRow(g, 1);
    EXPECT_EQ(name->text(), "中国工商银行");
    // The first row cannot move up. The button states come from the selected row, so they are
    // checked after every way of changing it.
    EXPECT_FALSE(button(&w, "SpUp")->isEnabled());
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(name->text(), "中国农业银行");
    EXPECT_TRUE(button(&w, "SpUp")->isEnabled());
    EXPECT_FALSE(button(&w, "SpDel")->isEnabled());
    // Model row 1 is grid row 2, the row that is already current.
    const QRect cell = g->visualRect(g->model()->index(1, 2));
    // A double click as the system delivers it: a click, then the second press.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(child<QGroupBox>(&w, "CM1")->isEnabled());  // the double click opens it
    EXPECT_FALSE(button(&w, "SpSave")->isEnabled());        // a system bank keeps its name
    // Ctrl+End jumps to the last row, the user's own bank: it may be deleted but has nothing below
    // it to change places with.
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "本地银行");
    EXPECT_FALSE(child<QGroupBox>(&w, "CM1")->isEnabled());  // a new row closes the group
    EXPECT_TRUE(button(&w, "SpDel")->isEnabled());
    EXPECT_FALSE(button(&w, "SpDown")->isEnabled());

    // The member list too.
    p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
    TOperMgr m;
    show(&m);
    button(&m, "SpSelect")->click();
    TStringGrid* mg = grid(&m, "OperatorSg");
    mg->setFocus();
    // The administrator is listed first and cannot be deleted; the arrow key then goes on to the
    // added member, who can.
    clickRow(mg, 1);
    EXPECT_FALSE(m.findChild<QPushButton*>("SpDel")->isEnabled());
    QTest::keyClick(mg, Qt::Key_Down);
    EXPECT_EQ(child<QLineEdit>(&m, "EName")->text(), "甲");
    EXPECT_TRUE(button(&m, "SpDel")->isEnabled());
}

// ---- Add and modify stay apart; no row means no row commands

TEST_F(AdminTest, ModifyStartsFromTheStoredRowAndNoRowLeavesNothingToEdit) {
    // Each editor lists exactly one entry that may be renamed and deleted.
    p.exec("delete from dict_def where dict_id=11");
    p.exec("insert into dict_def values (11, '收入类型', 1, '甲', 1, 0)");
    p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
    p.exec("delete from acctbk_item_def");
    p.exec("insert into acctbk_item_def values (100, '甲', 2)");
    p.exec("delete from bank");
    p.exec("insert into bank values (1000, '甲', 1)");
    const struct {
        const char* editor;
        std::function<QWidget*()> make;
        const char* nameEdit;
        // A select for the stored name, run after the save and again after the deletion.
        const char* stored;  // the entry's name as stored
        // Buttons that act on the current row and so must be off when there is none.
        QStringList rowButtons;
    } editors[] = {
        {"dictionary",
         [] { return new TDictMgr; },
         "Eclass_note",
         "select class_note from dict_def where dict_id=11 and class=1",
         {"SpDel", "SpUp", "SpDown"}},
        {"members",
         [] {
             auto* w = new TOperMgr;
             // The administrator cannot be removed from the member table, so the filter narrows
             // the list to the one added member.
             w->findChild<QLineEdit*>("InOperId")->setText("100001");
             return w;
         },
         "EName",
         "select name from operator where user_id=100001",
         {"SpDel", "SpModify"}},
        {"items",
         [] { return new TAccbkItemMgr; },
         "Ename",
         "select name from acctbk_item_def where accbk_item=100",
         {"SpDel", "SpModify"}},
        {"banks",
         [] { return new TBankCfgForm; },
         "EName",
         "select bank_name from bank where bank_id=1000",
         {"SpDel", "SpUp", "SpDown"}},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.editor);
        std::unique_ptr<QWidget> w(e.make());
        show(w.get());
        button(w.get(), "SpSelect")->click();
        TStringGrid* g = w->findChild<TStringGrid*>();
        // The title row and a single entry, which the steps below rely on.
        ASSERT_EQ(g->RowCount(), 2);
        auto* name = child<QLineEdit>(w.get(), e.nameEdit);
        auto* group = child<QGroupBox>(w.get(), "CM1");
        // 修改 where the window has it, else the double click on the row.
        const auto modify = [&] {
            // An enabled button is used if the window has one. After the deletion it is disabled,
            // so the double click is tried on the blank row instead.
            if (auto* m = w->findChild<QPushButton*>("SpModify"); m && m->isEnabled()) {
                m->click();
                return;
            }
            // A double click as the system delivers it: a click, then the second press.
            const QRect cell = g->visualRect(g->model()->index(0, 2));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        };
        clickRow(g, 1);
        ASSERT_EQ(name->text(), "甲");

        // An add is started and a name typed, then the user turns to the existing row without
        // saving. The window must leave add mode and drop the typed name.
        button(w.get(), "SpAdd")->click();
        name->setText("新人");
        modify();
        EXPECT_TRUE(group->isEnabled());
        EXPECT_EQ(name->text(), "甲");  // the row's own name, not the one typed for a new entry
        p.prompts().clear();
        button(w.get(), "SpSave")->click();
        EXPECT_EQ(texts(), QStringList{"保存成功！"});
        // In add mode the save would have inserted a second entry, and with the typed name left in
        // the edit it would have renamed this one to "新人".
        EXPECT_EQ(p.scalar(e.stored), "甲");
        EXPECT_EQ(g->Cells(2, 1), "甲");

        p.prompts().clear();
        p.prompts().answerYes();
        button(w.get(), "SpDel")->click();
        EXPECT_EQ(texts(), (QStringList{"确认要删除吗？", "删除成功！"}));
        // With the row gone the scalar gives an empty text.
        EXPECT_EQ(p.scalar(e.stored), "");
        EXPECT_FALSE(group->isEnabled());
        EXPECT_EQ(name->text(), "");
        for (const QString& b : e.rowButtons)
            EXPECT_FALSE(button(w.get(), b.toLatin1().constData())->isEnabled()) << b.toStdString();
        // Only the blank row is left, and opening the group on it would let the user edit an entry
        // that does not exist.
        modify();  // nothing to modify any more
        EXPECT_FALSE(group->isEnabled());
        EXPECT_EQ(name->text(), "");
    }
}

// A login password is one DES block: 8 bytes of code page 936 at most.
TEST_F(AdminTest, MemberPasswordTakesAtMostEightBytes) {
    const struct {
        QString password;
        bool stored;
    } cases[] = {
        {"密码密码", true},       // 8 bytes
        {"abc123", true},         // 6 bytes
        {"密码密码密码", false},  // 12 bytes
        {"密码密码a", false},     // 9 bytes
    };
    TOperMgr w;
    show(&w);
    auto* name = child<QLineEdit>(&w, "EName");
    auto* pw1 = child<QLineEdit>(&w, "Epaswd1");
    auto* pw2 = child<QLineEdit>(&w, "Epaswd2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QString members = count("operator");
        button(&w, "SpAdd")->click();
        name->setText("新人");
        // Typed as keys so that the edit's length limit applies. That limit counts characters, so
        // six Chinese characters pass it with 12 bytes and only the save can refuse them.
        typeText(pw1, c.password);
        typeText(pw2, c.password);
        ASSERT_EQ(pw1->text(), c.password);  // within the six characters the edit takes
        p.prompts().clear();
        button(&w, "SpSave")->click();
        if (c.stored) {
            EXPECT_EQ(texts(), QStringList{"保存成功！"});
            // Every accepted password adds a member of its own, so the count is taken anew in each
            // round.
            EXPECT_EQ(count("operator"), QString::number(members.toInt() + 1));
        } else {
            EXPECT_EQ(texts(), QStringList{"密码不能超过8个字节，请重新输入密码！"});
            EXPECT_EQ(count("operator"), members);
            // The user is sent back to the first password box to enter both again.
            EXPECT_TRUE(pw1->hasFocus());
        }
    }
}

// ---- A sort that cannot read a number column is reported as an error

TEST_F(AdminTest, SortErrorReachesTheGeneralErrorReport) {
    p.exec(
        "insert into assets (assets_id, assets_name, acctbk_item, user_id, status, "
        "create_date, balance) values (7, '现金袋', 10, 100000, 0, '2024-01-01 00:00:00', 5)");
    // A NULL balance gives a cell that cannot be read as a number, which is what makes the sort by
    // amount fail.
    p.exec(
        "insert into assets (assets_id, assets_name, acctbk_item, user_id, status, "
        "create_date, balance) values (8, '空袋', 10, 100000, 0, '2024-01-01 00:00:00', NULL)");
    TAssetsMoneyMgrForm w;
    show(&w);
    button(&w, "SpSelect")->click();
    TStringGrid* g = grid(&w, "AcctbkSg");
    ASSERT_GE(g->RowCount() - 1, 2);
    // A copy of the table, taken before the sort, to compare against afterwards.
    const GridTable before = g->Table();
    p.prompts().clear();
    emit g->titleMouseDown(Qt::RightButton, 3);  // "资产金额": numbers
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::ShowMsg);
    EXPECT_EQ(p.prompts().last().level, 2);
    // The failed sort must leave the rows in their order and not half sorted.
    EXPECT_EQ(g->Table().rows, before.rows);
}

// ---- Only the administrator

TEST_F(AdminTest, EditorsOpenOnlyForTheAdministrator) {
    // Any member but the administrator; SetUp had signed in 100000.
    CurrentUserId = "100001";
    const std::vector<std::function<TGridEditorForm*()>> makers = {
        [] { return new TDictMgr; },
        [] { return new TFixedAssetsCfgForm; },
        [] { return new TInvestAssetsCfgForm; },
        [] { return new TOperMgr; },
        [] { return new TAccbkItemMgr; },
        [] { return new TBankCfgForm; },
    };
    for (const auto& make : makers) {
        // The window deletes itself after closing, and QPointer turns null at that moment, where a
        // plain pointer would dangle.
        QPointer<TGridEditorForm> w = make();
        show(w.data());
        EXPECT_FALSE(w->isEnabled());
        QApplication::processEvents();  // the queued close
        // Outside a running event loop processEvents does not carry out deleteLater, so the
        // deferred deletions are sent explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
    auto* b = new TBankCfgForm;  // a direct call does nothing either
    // Called without showing the window or using its buttons, so each handler has to check the
    // member itself.
    b->SpAddClick();
    child<QLineEdit>(b, "EName")->setText("x");
    b->SpSaveClick();
    b->SpDelClick();
    QApplication::processEvents();
    // The sixteen banks of the initial data, neither more nor fewer, and no prompt for the refused
    // calls.
    EXPECT_EQ(count("bank"), "16");
    EXPECT_EQ(p.prompts().shown().size(), 0u);
}

TEST_F(AdminTest, MainWindowCommandsOpenTheEditors) {
    const struct {
        const char* command;
        const char* className;
    } commands[] = {
        {"N_Operator", "TOperMgr"},     {"N_AcctBkItem", "TAccbkItemMgr"},
        {"N34", "TBankCfgForm"},        {"N_DictDef", "TDictMgr"},
        {"N20", "TFixedAssetsCfgForm"}, {"N23", "TInvestAssetsCfgForm"},
    };
    for (const char* member : {"100000", "100001"}) {
        // Set before the main window is built, so that it starts up with this member.
        CurrentUserId = member;
        TMainFrom w;
        w.show();
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(member) + " " + c.command);
            auto* a = w.findChild<QAction*>(c.command);
            ASSERT_NE(a, nullptr);
            a->trigger();
            a->trigger();  // a second request brings the open one forward
            QApplication::processEvents();
            // For an ordinary member the editor closes itself when shown; its deletion has to be
            // done before the windows are counted.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            int open = 0;
            for (QMdiSubWindow* sw : w.mdiArea()->subWindowList()) {
                // Compared by class name, so only windows of this command count and not the
                // editors opened earlier in the loop. A subwindow may have lost its widget
                // already, hence the null check.
                if (sw->widget() &&
                    sw->widget()->metaObject()->className() == QByteArray(c.className))
                    ++open;
            }
            // One window for the administrator in spite of two requests, none for the other
            // member.
            EXPECT_EQ(open, CurrentUserId == "100000" ? 1 : 0);
        }
        w.mdiArea()->closeAllSubWindows();
    }
}

}  // namespace
