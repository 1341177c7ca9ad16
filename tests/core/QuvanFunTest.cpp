/*
 * Exercises the helpers that read dictionary, member, bank and asset rows into strings and combo
 * boxes, and the ones that only work on text or widgets. Database tests share one fixture: they
 * insert rows through it, hand its query to a helper and compare what comes back in reference
 * parameters or in the box. Results are often preset to "old" or 7, so a helper that leaves one
 * unwritten is caught. Failing statements come from a query without a connection, which keeps "no
 * rows" and "query failed" apart. Tests of pure text or widget helpers use plain TEST and open no
 * TestProgram.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "core/AttachComboBox.h"
#include "core/Des.h"
#include "core/InstallSettings.h"
#include "core/QuvanFun.h"
#include "support/TestProgram.h"

namespace {

// A query on no connection: every statement on it fails.
struct BrokenQuery {
    db::Query q;
};

// The codes stand parallel to Items(): the code at index i belongs to the text at index i, a blank
// first entry included.
QStringList codes(const TAttachComboBox& c) { return c.Data(); }

// GoogleTest builds a new fixture object for each test, so every test works on its own TestProgram
// and sees none of the prompts recorded by another.
class QuvanFunTest : public ::testing::Test {
protected:
    TestProgram p;
    // Returned by reference, so successive helper calls in one test run on the same query object,
    // as they do when a loader is called twice on one box.
    db::Query& q() { return p.model().AdQuery; }
};

// ---- Next numbers

TEST_F(QuvanFunTest, NextNumbersTakeTheHighestBelowTheSystemEntry) {
    // The highest class and the highest show index below 999999 sit in different rows: class 5 has
    // index 1, class 2 has index 7. The results 6 and 8 therefore need two separate maxima;
    // reading the index from the row with the highest class would give 2.
    for (const char* sql : {"insert into dict_def values (9001, 'x', 1, 'a', 3, 0)",
                            "insert into dict_def values (9001, 'x', 2, 'b', 7, 0)",
                            "insert into dict_def values (9001, 'x', 5, 'c', 1, 0)",
                            "insert into dict_def values (9001, 'x', 999999, 'd', 999999, 0)"})
        p.exec(sql);
    QString r;
    NextDictClass(q(), "9001", r);
    EXPECT_EQ(r, "6");
    NextDictShowIndex(q(), "9001", r);
    EXPECT_EQ(r, "8");
    NextDictClass(q(), "9002", r);  // no entry at all
    EXPECT_EQ(r, "1");
    NextDictShowIndex(q(), "9002", r);
    EXPECT_EQ(r, "1");

    // Failure yields "-1", distinct from the "1" of an empty dictionary, so a caller can tell a
    // first entry from a broken query.
    BrokenQuery b;
    NextDictClass(b.q, "9001", r);
    EXPECT_EQ(r, "-1");
    NextDictShowIndex(b.q, "9001", r);
    EXPECT_EQ(r, "-1");
    NextBankShowIndex(b.q, r);
    EXPECT_EQ(r, "-1");
}

TEST_F(QuvanFunTest, NextBankShowIndexCountsEveryBank) {
    // For banks 999999 is an ordinary index and is not skipped as in the dictionary: the next one
    // is 999999 + 1.
    p.exec("insert into bank values (1500, 'b1', 999999)");
    QString r;
    NextBankShowIndex(q(), r);
    EXPECT_EQ(r, "1000000");
    p.exec("delete from bank");
    NextBankShowIndex(q(), r);
    EXPECT_EQ(r, "1");
}

// ---- Member lookup

TEST_F(QuvanFunTest, OperatorInfo) {
    QString hex, error;
    // The stored password has to be encrypted with the key of the current installation settings,
    // or GetOperatorInfo could not turn it back into "pw12".
    ASSERT_TRUE(EncryptToHex("pw12", CurrentInstallSettings().desKey, hex, error));
    // Blanks surround both the hex text and the name; the expected "pw12" and "张三" show that they
    // are trimmed before use.
    p.exec("insert into operator values (200001, ' " + hex +
           " ', '  张三 ', '2024-01-01', '2024-01-01')");
    p.exec("insert into operator values (200002, '', '李四', '2024-01-01', '2024-01-01')");
    // Not hexadecimal: a damaged stored password.
    p.exec("insert into operator values (200003, 'XYZ!', '王五', '2024-01-01', '2024-01-01')");

    struct Case {
        const char* id;
        const char* name;
        const char* error;
        const char* plain;
    };
    // An empty stored password is valid and gives an empty plain text without an error. With a
    // damaged one the name comes back empty too, although the row was found and has one.
    const std::vector<Case> cases = {
        {"200001", "张三", "", "pw12"},
        {"200002", "李四", "", ""},
        {"200003", "", "校验用户出错：Error: not a Hex String", ""},
        {"999999", "", "该用户不存在", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString name = "old", err = "old", plain = "old";
        GetOperatorInfo(c.id, name, q(), err, plain);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(plain, c.plain);
    }

    BrokenQuery b;
    QString name = "old", err, plain = "old";
    GetOperatorInfo("200001", name, b.q, err, plain);
    EXPECT_TRUE(err.startsWith("校验用户出错：")) << err.toStdString();
    // The text after the prefix comes from the failed statement, so only its presence is checked,
    // not its wording.
    EXPECT_GT(err.size(), QString("校验用户出错：").size());
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(plain.isEmpty());
}

// ---- Text maps

QStringList items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}

TEST_F(QuvanFunTest, DictMapOfPlainTextsKeepsItsForm) {
    // Inserted in the reverse of the show order, with a class that differs from its show index:
    // "乙:4" proves that the map holds the class (4) and not the index (2), and that the text is
    // trimmed.
    p.exec("insert into dict_def values (9010, 'x', 4, ' 乙 ', 2, 0)");
    p.exec("insert into dict_def values (9010, 'x', 1, '甲', 1, 0)");
    QComboBox combo;
    QString map = "old";
    // The 1 puts a blank item in front of the box only; the map gets no entry for it.
    LoadDictComboWithMap(q(), "9010", &combo, 1, map);
    EXPECT_EQ(map, "甲:1,乙:4");
    EXPECT_EQ(items(combo), QStringList({"", "甲", "乙"}));
    EXPECT_EQ(combo.currentIndex(), -1);

    // Loading again replaces the items; appending would leave five here.
    LoadDictComboWithMap(q(), "9010", &combo, 0, map);
    EXPECT_EQ(items(combo), QStringList({"甲", "乙"}));

    QComboBox copy;
    // The map alone is enough to rebuild the box, with the blank item again added on request and
    // not taken from the map.
    FillComboFromMap(map, ",", ":", &copy, 1);
    EXPECT_EQ(items(copy), QStringList({"", "甲", "乙"}));
    EXPECT_EQ(copy.currentIndex(), -1);
}

TEST_F(QuvanFunTest, DictMapWithSeparatorsInTextsStaysExact) {
    p.exec("insert into dict_def values (9011, 'x', 1, 'a,b', 1, 0)");
    p.exec("insert into dict_def values (9011, 'x', 2, 'b', 2, 0)");
    p.exec("insert into dict_def values (9011, 'x', 3, 'c:9', 3, 0)");
    p.exec("insert into dict_def values (9011, 'x', 4, 'x\\', 4, 0)");
    QComboBox combo;
    QString map;
    // The map's text is not compared here; what counts is that FillComboFromMap and MapLookup read
    // back exactly what was loaded.
    LoadDictComboWithMap(q(), "9011", &combo, 0, map);
    const QStringList texts = {"a,b", "b", "c:9", "x\\"};
    EXPECT_EQ(items(combo), texts);

    QComboBox copy;
    FillComboFromMap(map, ",", ":", &copy, 0);
    EXPECT_EQ(items(copy), texts);  // no entry split in two

    // The second row looks up fragments that a plain split at "," or ":" would produce, such as
    // "a" from "a,b" or "9" from "c:9". None of them is a key, so each must give an empty value.
    const std::vector<std::pair<const char*, const char*>> lookups = {
        {"a,b", "1"}, {"b", "2"}, {"c:9", "3"}, {"x\\", "4"},
        {"a", ""},    {"c", ""},  {"9", ""},    {"x", ""},
    };
    for (const auto& [key, code] : lookups) {
        SCOPED_TRACE(key);
        QString v = "old";
        MapLookup(map, key, ",", ":", 0, v);
        EXPECT_EQ(v, code);
    }
}

// With no rows or a failed query the map is emptied but the old items stay. The TAttachComboBox
// loaders differ: they clear the box in both cases.
TEST_F(QuvanFunTest, DictMapLeavesTheBoxWhenThereIsNothingToShow) {
    QComboBox combo;
    combo.addItems({"keep"});
    QString map = "old";
    LoadDictComboWithMap(q(), "9012", &combo, 1, map);  // no entries
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(items(combo), QStringList({"keep"}));

    BrokenQuery b;
    map = "old";
    LoadDictComboWithMap(b.q, "1", &combo, 1, map);
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(items(combo), QStringList({"keep"}));
}

TEST(MapLookup, FindsKeysAtTheStartOfAnEntryOnly) {
    struct Case {
        const char* map;
        const char* key;
        int mode;
        const char* value;
    };
    // The mode decides where a key may begin: 0 accepts the start of the map or the place after a
    // ",", 1 the start but not the place after a ",", 2 the place after a "," but not the start.
    // So "a" in "a:1,b:2" is found with mode 0 and not with mode 2.
    const std::vector<Case> cases = {
        {"a:1,b:2", "a", 0, "1"},  {"a:1,b:2", "b", 0, "2"},
        {"a:1,b:2", "1", 0, ""},                              // only a value
        {"a:1,b:2", "", 0, ""},    {"a:1,ab:2", "b", 0, ""},  // a key's tail is no key
        {"a:1,b:2", "c", 0, ""},   {"a:1", "a", 0, "1"},
        {"a:1,b:2", "a", 2, ""},  // mode 2: the map's start is no entry start
        {"a:1,b:2", "b", 2, "2"},  {"a:1", "a", 1, "1"},
        {"a:1,b:2", "b", 1, ""},    // mode 1: "b" follows no ":"
        {"a:1,b:2", "1,b", 1, ""},  // nor does a key span two entries
        {"a:1,b:2", "1,b", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " / " + c.key + " / " + std::to_string(c.mode));
        QString v = "old";
        MapLookup(c.map, c.key, ",", ":", c.mode, v);
        EXPECT_EQ(v, c.value);
    }
}

TEST(FillComboFromMap, OneItemPerEntry) {
    QComboBox combo;
    combo.addItems({"old"});
    FillComboFromMap("a:1,b:2,c:3", ",", ":", &combo, 0);
    EXPECT_EQ(items(combo), QStringList({"a", "b", "c"}));
    EXPECT_EQ(combo.currentIndex(), -1);
}

// ---- Loaders into a code combo box

TEST_F(QuvanFunTest, DictLoaderOrdersByShowIndexWithBlankFirst) {
    // Code 7 is inserted first and has show index 2, code 3 has index 1, so the expected order 3,
    // 7 follows neither insertion nor falling code. Unlike LoadDictComboWithMap, this loader keeps
    // the blanks around a text.
    p.exec("insert into dict_def values (9020, 'x', 7, ' 后 ', 2, 0)");
    p.exec("insert into dict_def values (9020, 'x', 3, '前', 1, 0)");
    TAttachComboBox combo;
    LoadDictToAttachCombo(9020, true, q(), &combo);
    EXPECT_EQ(combo.Items(), QStringList({"", "前", " 后 "}));  // untrimmed
    EXPECT_EQ(codes(combo), QStringList({"", "3", "7"}));
    EXPECT_EQ(combo.currentIndex(), -1);

    LoadDictToAttachCombo(9020, false, q(), &combo);
    EXPECT_EQ(codes(combo), QStringList({"3", "7"}));
    EXPECT_EQ(combo.currentIndex(), -1);
}

// A blank entry is requested in each call, yet none appears: it is added only when there are rows
// to go with it.
TEST_F(QuvanFunTest, LoadersLeaveTheBoxEmptyWithoutRows) {
    TAttachComboBox combo;
    combo.AddEntry("old", "1");
    // Something is selected beforehand, so the -1 below shows that the selection was reset along
    // with the entries.
    combo.setCurrentIndex(0);
    LoadDictToAttachCombo(9021, true, q(), &combo);  // empty dictionary
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.Data().isEmpty());
    EXPECT_EQ(combo.currentIndex(), -1);

    combo.AddEntry("old", "1");
    BrokenQuery b;
    LoadBanksToAttachCombo(true, b.q, &combo);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.Data().isEmpty());

    // The test database comes with members of its own, which must go before the table counts as
    // empty.
    p.exec("delete from operator");
    LoadOperatorsToAttachCombo(true, true, q(), &combo);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(QuvanFunTest, AccountItemsInCodeOrderLoanItemOnRequest) {
    // Code 105 goes in before 101, so finding 105 last proves sorting by code and not by
    // insertion.
    p.exec("insert into acctbk_item_def values (105, '新科目', 1)");
    p.exec("insert into acctbk_item_def values (101, '旧科目', 1)");
    TAttachComboBox combo;
    LoadAcctbkItemsToAttachCombo(1, false, q(), &combo);
    const QStringList without = codes(combo);
    EXPECT_FALSE(without.contains("11"));
    EXPECT_TRUE(without.contains("10"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.Items().size(), without.size());

    LoadAcctbkItemsToAttachCombo(1, true, q(), &combo);
    const QStringList with = codes(combo);
    EXPECT_TRUE(with.contains("11"));
    // Asking for the loan item adds code 11 and nothing else.
    EXPECT_EQ(with.size(), without.size() + 1);
    // Codes are compared as numbers because text order differs: "105" sorts before "11" as text.
    for (int i = 1; i < with.size(); ++i) EXPECT_LT(with[i - 1].toInt(), with[i].toInt());
    EXPECT_EQ(with.last(), "105");
    EXPECT_EQ(combo.Items().last(), "新科目");

    // -1 stands for every kind, so the box must hold as many entries as the table has rows.
    LoadAcctbkItemsToAttachCombo(-1, true, q(), &combo);
    EXPECT_EQ(combo.count(), p.scalar("select count(*) from acctbk_item_def").toInt());
    EXPECT_FALSE(combo.Items().contains(""));  // never a blank entry
}

TEST_F(QuvanFunTest, BanksAndMembers) {
    p.exec("insert into bank values (1001, ' 小银行', 1)");
    TAttachComboBox combo;
    LoadBanksToAttachCombo(true, q(), &combo);
    EXPECT_EQ(codes(combo).first(), "");
    EXPECT_EQ(codes(combo).last(), "1001");
    EXPECT_EQ(combo.Items().last(), " 小银行");
    EXPECT_EQ(combo.count(), p.scalar("select count(*) from bank").toInt() + 1);

    // The first flag asks for the blank entry, the second for member 1; the two calls switch them
    // in opposite ways to show that they are independent.
    LoadOperatorsToAttachCombo(false, true, q(), &combo);
    EXPECT_EQ(codes(combo), QStringList({"1", "100000"}));
    LoadOperatorsToAttachCombo(true, false, q(), &combo);
    EXPECT_EQ(codes(combo), QStringList({"", "100000"}));
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(QuvanFunTest, AssetsLoaderOffersActiveAssetsOfOneKind) {
    const QString tail = ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)";
    // Four rows, two of which no call may offer: 502 carries a 1 in the column after the owner's
    // 100000, and 503 has item 11. Kind 1 leaves 501, kind 2 leaves 504, and kind 3 matches
    // nothing, so even its requested blank entry is missing.
    p.exec(
        "insert into assets values (501, '钱包', 10, 100000, 0, '2024-01-01 00:00:00', 1, 1, 0, 5, "
        "''" +
        tail);
    p.exec(
        "insert into assets values (502, '注销户', 12, 100000, 1, '2024-01-01 00:00:00', 1, 1, 0, "
        "5, ''" +
        tail);
    p.exec(
        "insert into assets values (503, '房贷', 11, 100000, 0, '2024-01-01 00:00:00', 1, 1, 0, "
        "-9, ''" +
        tail);
    p.exec(
        "insert into assets values (504, '房子', 21, 100000, 0, '2024-01-01 00:00:00', 1, 1, 0, 9, "
        "''" +
        tail);
    TAttachComboBox combo;
    LoadAssetsToAttachCombo(1, true, q(), &combo);
    EXPECT_EQ(combo.Items(), QStringList({"", "钱包"}));
    EXPECT_EQ(codes(combo), QStringList({"", "501"}));
    LoadAssetsToAttachCombo(2, false, q(), &combo);
    EXPECT_EQ(codes(combo), QStringList({"504"}));
    LoadAssetsToAttachCombo(3, true, q(), &combo);
    EXPECT_EQ(combo.count(), 0);
}

// ---- Counters and balances

TEST_F(QuvanFunTest, NextSeqIdHandsOutTheStoredValue) {
    // The call returns the stored number and then advances the row: 42 is handed out and 43
    // stored, which the next call returns.
    p.exec("update Seq set SeqId=42 where SeqType=3");
    EXPECT_EQ(GetNextSeqId(q(), 3), 42);
    EXPECT_EQ(p.scalar("select SeqId from Seq where SeqType=3"), "43");
    EXPECT_EQ(GetNextSeqId(q(), 3), 43);
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(QuvanFunTest, NextSeqIdWithoutItsRowSaysSo) {
    EXPECT_EQ(GetNextSeqId(q(), 77), -1);
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::ShowMsg);
    EXPECT_EQ(p.prompts().last().level, 0);
    EXPECT_EQ(p.prompts().last().text, "没有序列号,序列值:77");

    BrokenQuery b;
    EXPECT_EQ(GetNextSeqId(b.q, 1), -1);
    // Prompts add up over the test: one for the missing row 77, one for the failed query.
    EXPECT_EQ(p.prompts().shown().size(), 2u);
    EXPECT_FALSE(p.prompts().last().text.isEmpty());
}

TEST_F(QuvanFunTest, AssetsBalanceResults) {
    const QString tail = ", '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)";
    p.exec(
        "insert into assets values (601, 'a', 10, 100000, 0, '2024-01-01 00:00:00', 1, 1, 0, "
        "123.45" +
        tail);
    // The amount is text that is no number, so the row is found but unusable: result -3, as
    // opposed to -2 for no row and -1 for a failed query.
    p.exec(
        "insert into assets values (602, 'b', 10, 100000, 0, '2024-01-01 00:00:00', 1, 1, 0, "
        "'abc'" +
        tail);

    struct Case {
        const char* id;
        int result;
        double balance;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"601", 0, 123.45, ""},
        {"699", -2, 0, "没有找到该资产"},
        {"602", -3, 0, "该资产的金额错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A preset of 7 shows that the balance is set to 0 on each failure and not left at its
        // former value.
        double balance = 7;
        QString error = "old";
        EXPECT_EQ(GetAssetsBalance(q(), c.id, balance, error), c.result);
        EXPECT_EQ(balance, c.balance);
        EXPECT_EQ(error, c.error);
    }

    BrokenQuery b;
    double balance = 7;
    QString error;
    EXPECT_EQ(GetAssetsBalance(b.q, "601", balance, error), -1);
    EXPECT_EQ(balance, 0);
    EXPECT_TRUE(error.startsWith("查资产失败"));
    EXPECT_GT(error.size(), QString("查资产失败").size());
}

// ---- Month boxes

TEST(NormaliseMonthEdit, Inputs) {
    const QString thisYear = QDate::currentDate().toString("yyyy");
    // A month out of range moves to the nearest valid one (13 to 12, 00 to 01) and a blank one
    // becomes 01. A gap inside the year reads as 0 ("2 24" gives 2024), but a year with its first
    // or last digit blank becomes the current year. Any letter discards the whole input, a valid
    // year included, for 1900-01.
    const std::vector<std::pair<QString, QString>> cases = {
        {"2024-05", "2024-05"},        {"2024-11", "2024-11"},        {"2024-  ", "2024-01"},
        {"2024-13", "2024-12"},        {"2024-00", "2024-01"},        {"2024-1 ", "2024-01"},
        {"2024- 7", "2024-07"},        {"2 24-05", "2024-05"},        {"20  -05", thisYear + "-05"},
        {" 024-05", thisYear + "-05"}, {"    -  ", thisYear + "-01"}, {"2024-ab", "1900-01"},
        {"2024-1x", "1900-01"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        QLineEdit edit;
        edit.setText(in);
        NormaliseMonthEdit(&edit);
        EXPECT_EQ(edit.text(), out);
    }
}

TEST(NormaliseMonthEdit, MaskedBoxReadsMissingDigitsAsBlanks) {
    QLineEdit edit;
    edit.setInputMask("9999-99;_");
    edit.setText("2024-1");  // the last digit missing
    NormaliseMonthEdit(&edit);
    EXPECT_EQ(edit.text(), "2024-01");

    // A digit deleted inside the year leaves a blank in its place (text()
    // itself would close the gap).
    edit.setText("2014-12");
    // Deleting at position 2 removes the 1 of 2014 and the mask keeps the gap, shown as "_". The
    // gap reads as 0 and gives 2004; with the gap closed the year would be the three digits 204.
    edit.setCursorPosition(2);
    edit.del();
    ASSERT_EQ(edit.displayText(), "20_4-12");
    NormaliseMonthEdit(&edit);
    EXPECT_EQ(edit.text(), "2004-12");
}

// ---- Code selection and input checks

TEST(SelectAttachComboItem, ByCodeOrTextExactly) {
    TAttachComboBox combo;
    // Code "10" stands before "1" and the text "甲" occurs twice, so matching by prefix would pick
    // index 1 for "1", and taking the last equal text would pick 3.
    combo.SetEntries({"", "甲", "乙", "甲"}, {"", "10", "1", "3"});
    SelectAttachComboItem(&combo, "1", true);
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectAttachComboItem(&combo, "甲", false);
    EXPECT_EQ(combo.currentIndex(), 1);  // the first equal entry
    // An empty code is a real code here and selects the blank entry instead of clearing the
    // selection.
    SelectAttachComboItem(&combo, "", true);
    EXPECT_EQ(combo.currentIndex(), 0);
    SelectAttachComboItem(&combo, "甲 ", false);
    EXPECT_EQ(combo.currentIndex(), -1);
    // Selecting an entry first makes the following -1 the work of the failed search, since the
    // previous step already left -1.
    combo.setCurrentIndex(1);
    SelectAttachComboItem(&combo, "99", true);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(RequireInput, WarnsWithYesAndFocusesTheControl) {
    // No TestProgram exists in this test, so the prompter is created directly; it has to be alive
    // before the first check, which is not handed a prompter and still reports to it.
    ui::ScriptedPrompter prompts;
    QWidget window;
    // The layout belongs to the window, and addWidget makes the controls its children, so the
    // window deletes them all at the end of the test.
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new TAttachComboBox;
    combo->setObjectName("CBTest");
    auto* edit = new QLineEdit;
    edit->setObjectName("ETest");
    auto* other = new QLineEdit;
    layout->addWidget(combo);
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    // Focus is moved away before each check, so finding it on the control afterwards can only be
    // the check's doing.
    other->setFocus();
    EXPECT_FALSE(RequireComboChoice(combo, "请选择"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::WarningYes);
    EXPECT_EQ(prompts.last().text, "请选择");
    EXPECT_EQ(window.focusWidget(), combo);

    other->setFocus();
    EXPECT_FALSE(RequireEditText(edit, "请输入"));
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::WarningYes);
    EXPECT_EQ(prompts.last().text, "请输入");
    EXPECT_EQ(window.focusWidget(), edit);

    combo->SetEntries({"a"}, {"1"});
    combo->setCurrentIndex(0);
    edit->setText(" ");  // blanks count as input
    // Cleared so that the final assertion covers just the two accepted inputs, which must not
    // prompt.
    prompts.clear();
    EXPECT_TRUE(RequireComboChoice(combo, "请选择"));
    EXPECT_TRUE(RequireEditText(edit, "请输入"));
    EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
