/*
 * Tests a collection of general helpers for texts, files, INI settings, file dialogs, controls,
 * string grids and MDI child windows. Many tests run a table of cases through one function and
 * preset the output argument with a stale value, so a result that was never written is noticed.
 * Files are made in temporary folders, dialogs are answered by a scripted prompter, and grids are
 * filled and read back through the small helpers at the top. The MDI tests work on a shown main
 * window and flush deferred deletions before they check that closed children are gone.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "core/PubFun.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/TestProgram.h"

namespace {

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test still runs
// on, already marked as failed.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// rows: data rows as cell texts from column 0; titles: row 0.
void fillGrid(TStringGrid& g, const QStringList& titles, const std::vector<QStringList>& rows) {
    // One row more than the data, because row 0 holds the titles: data index r goes to grid row r
    // + 1.
    g.SetColCount(int(titles.size()));
    g.SetRowCount(int(rows.size()) + 1);
    g.SetTitles(titles);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) g.SetCells(c, int(r) + 1, rows[r][c]);
}

QStringList column(const TStringGrid& g, int col) {
    QStringList out;
    for (int r = 1; r < g.RowCount(); ++r) out << g.Cells(col, r);
    return out;
}

// Gives the rows in the same shape that fillGrid takes, so the content before and after an
// operation can be compared directly.
std::vector<QStringList> dataRows(const TStringGrid& g) {
    std::vector<QStringList> out;
    for (int r = 1; r < g.RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.ColCount(); ++c) row << g.Cells(c, r);
        out.push_back(row);
    }
    return out;
}

}  // namespace

// ---- Texts

TEST(PubFunText, SplitFirst) {
    // The text is passed by reference: the head is returned and the rest stays in the text. If the
    // separator is empty or not found, the whole text is the head and nothing remains.
    const struct {
        QString text, sep, head, rest;
    } cases[] = {
        {"a:1,b:2", ",", "a:1", "b:2"},
        {"b:2", ",", "b:2", ""},
        {",x", ",", "", "x"},
        {"a<>b", "<>", "a", ">b"},  // only the separator's first character goes
        {"", ",", "", ""},
        {"abc", "", "abc", ""},
        {"甲,乙", ",", "甲", "乙"},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(SplitFirst(text, c.sep), c.head) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
}

TEST(PubFunText, CountSubStr) {
    // Matches may overlap, so "aa" is found in "aaa" at positions 0 and 1. An empty part counts
    // once per character, 3 for "abc", and a caller that wants 0 there has to test for it.
    const struct {
        QString text, part;
        int count;
    } cases[] = {
        {"a:1,b:2", ",", 1}, {"aaa", "aa", 2},      {"abc", "", 3},   {"", "a", 0},
        {"ab", "abc", 0},    {"中文中文", "中", 2}, {"a,b,", ",", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountSubStr(c.text, c.part), c.count)
            << c.text.toStdString() << " / " << c.part.toStdString();
}

TEST(PubFunText, IsAllDigits) {
    // Only ASCII 0 to 9 pass, and at least one is needed. Digits of other scripts are refused
    // although QChar::isDigit accepts them, so a replacement built on that function would fail
    // here.
    const struct {
        QString text;
        bool digits;
    } cases[] = {
        {"", false},   {"12", true},         {"0", true},   {"1.5", false},  {" 1", false},
        {"1 ", false}, {"-1", false},        {"+1", false}, {"１２", false},  // full-width digits
        {"٣", false},  {"0123456789", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAllDigits(c.text), c.digits) << c.text.toStdString();
}

TEST(PubFunText, DaysInMonth) {
    // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible by
    // 400 and has 29. The year needs four digits and the month one or two, so "23", "20230" and
    // "012" give an empty text.
    const struct {
        QString year, month, days;
    } cases[] = {
        {"2000", "02", "29"}, {"1900", "2", "28"},  {"2024", "02", "29"}, {"2023", "02", "28"},
        {"2023", "11", "30"}, {"2023", "01", "31"}, {"2023", "12", "31"}, {"2023", "4", "30"},
        {"2023", "07", "31"}, {"2023", "08", "31"}, {"23", "01", ""},     {"2023", "13", ""},
        {"2023", "0", ""},    {"2023", "ab", ""},   {"2023", "012", ""},  {"20230", "1", ""},
        {"abcd", "01", ""},   {"2023", "", ""},     {"2023", "-1", ""},
    };
    for (const auto& c : cases) {
        QString days = "stale";
        DaysInMonth(c.year, c.month, days);
        EXPECT_EQ(days, c.days) << c.year.toStdString() << "-" << c.month.toStdString();
    }
}

TEST(PubFunText, SumFooterText) {
    // The minus sign goes before the currency mark and trailing zeros are dropped. The sum 0.1 +
    // 0.2, stored as slightly more than 0.3, must still print as 0.3, and a large sum must not
    // turn into exponent form.
    const std::pair<double, const char*> cases[] = {
        {0, "合计:￥0"},
        {150.75, "合计:￥150.75"},
        {12.5, "合计:￥12.5"},
        {3, "合计:￥3"},
        {0.1 + 0.2, "合计:￥0.3"},
        {-7.25, "合计:-￥7.25"},
        {99999999999, "合计:￥99999999999"},
    };
    for (const auto& [sum, text] : cases) EXPECT_EQ(SumFooterText(sum), QString(text)) << sum;
}

// ---- Files

TEST(PubFunFiles, CopyFileForceMakesTheFolderAndHonoursTheFlag) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src.bin");
    writeFile(src, "new");
    // None of the folders a, b and c exists yet, so the copy has to create the whole chain.
    const QString target = dir.filePath("a/b/c/target.bin");

    QString error = "untouched";
    ASSERT_TRUE(CopyFileForce(src, target, 1, error));
    // Success does not clear the error text, so callers must go by the returned bool.
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(readFile(target), "new");

    // With flag 1 an existing target makes the copy fail, and its old content must survive.
    writeFile(target, "old");
    EXPECT_FALSE(CopyFileForce(src, target, 1, error));
    EXPECT_NE(error, "untouched");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(target), "old");

    for (int flag : {0, 2}) {  // anything but 1 overwrites
        writeFile(target, "old");
        error.clear();
        EXPECT_TRUE(CopyFileForce(src, target, flag, error)) << flag;
        EXPECT_EQ(readFile(target), "new");
    }

    error.clear();
    EXPECT_FALSE(CopyFileForce(dir.filePath("missing"), dir.filePath("x"), 0, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PubFunFiles, IniReadStringFallsBackToEmpty) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quvan.ini");
    // The photo value holds a backslash and a comma, which the INI format of QSettings reads as an
    // escape and a list separator. Here both must come back exactly as written.
    writeFile(ini, "[Sys_Login]\nMax_Count=5\nPhoto=C:\\pic,1.jpg\nEmpty=\n");
    // Section and key match in any case. A missing key, section or file, and a folder in place of
    // the file, all overwrite the stale value with an empty text, so a caller cannot tell them
    // from an entry that is present but empty.
    const struct {
        QString file, section, key, value;
    } cases[] = {
        {ini, "Sys_Login", "Max_Count", "5"},
        {ini, "sys_login", "max_count", "5"},
        {ini, "Sys_Login", "Photo", "C:\\pic,1.jpg"},
        {ini, "Sys_Login", "Empty", ""},
        {ini, "Sys_Login", "LockM", ""},                           // key missing
        {ini, "DB_key", "ID", ""},                                 // section missing
        {dir.filePath("none.ini"), "Sys_Login", "Max_Count", ""},  // file missing
        {dir.path(), "Sys_Login", "Max_Count", ""},                // a folder, not a file
    };
    for (const auto& c : cases) {
        QString value = "stale";
        IniReadString(c.file, c.section, c.key, value);
        EXPECT_EQ(value, c.value) << c.section.toStdString() << "/" << c.key.toStdString();
    }
}

TEST(PubFunFiles, IniWriteStringCreatesWhatIsMissing) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quvan.ini");
    // The first write creates the file and the second adds a section. The third replaces a value,
    // which must leave the other section as it was.
    EXPECT_TRUE(IniWriteString(ini, "Sys_Login", "LastLog", "100001"));
    EXPECT_TRUE(IniWriteString(ini, "DB_key", "ID", "0123456789ABCDEF"));
    EXPECT_TRUE(IniWriteString(ini, "Sys_Login", "LastLog", "100002"));
    QString v;
    IniReadString(ini, "Sys_Login", "LastLog", v);
    EXPECT_EQ(v, "100002");
    IniReadString(ini, "DB_key", "ID", v);
    EXPECT_EQ(v, "0123456789ABCDEF");
    // A missing file is created but a missing folder is not, and the write reports false.
    EXPECT_FALSE(IniWriteString(dir.filePath("no/such/folder/x.ini"), "S", "K", "V"));
}

TEST(PubFunFiles, SettingsFileIsInTheProgramFolder) {
    TestProgram tp(false);
    EXPECT_EQ(QuvanIniPath(), tp.folder() + "Quvan.ini");
}

// ---- File dialogs

TEST(PubFunDialogs, AskSaveFileNameForcesTheExtension) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    // The dot in this folder's name must not be taken for the start of an extension:
    // "my.folder/list" has none and becomes "my.folder/list.xls", not "my.xls".
    QDir().mkpath(d + "my.folder");
    // Blanks around the typed path go first, then whatever follows the last dot of the file name
    // is replaced: "a.b.c" becomes "a.b.xls", and "report.TXT" gets the extension in the spelling
    // that was asked for.
    const struct {
        QString ext, typed, result;
    } cases[] = {
        {"txt", d + "report", d + "report.txt"},
        {"txt", d + "report.TXT", d + "report.txt"},
        {"txt", "  " + d + "report.txt  ", d + "report.txt"},
        {"xls", d + "a.b.c", d + "a.b.xls"},
        {"xls", d + "my.folder/list", d + "my.folder/list.xls"},
        {"xls", d + "list.xls", d + "list.xls"},
        {"xls", d + ".xls", d + ".xls"},
        {"txt", d + "报表\u3000", d + "报表\u3000.txt"},  // only blanks and control characters go
    };
    for (const auto& c : cases) {
        ui::ScriptedPrompter script;
        // The answer must be queued before the call, which asks for it at once and returns with
        // the result.
        script.answerPath(c.typed);
        QString name = "stale";
        AskSaveFileName(c.ext, "请选择文件", "", name);
        EXPECT_EQ(name, c.result) << c.typed.toStdString();
        ASSERT_EQ(script.shown().size(), 1u);  // no further message
        const ui::Prompt& p = script.shown()[0];
        EXPECT_EQ(p.kind, ui::PromptKind::SaveFile);
        EXPECT_EQ(p.title, "请选择文件");
        // The filter is a label and a pattern divided by a bar, and the name offered at first is
        // the bare extension.
        EXPECT_EQ(p.filter, "." + c.ext + "|*." + c.ext);
        EXPECT_EQ(p.fileName, "." + c.ext);
    }
}

TEST(PubFunDialogs, AskSaveFileNameCancelAndBlankName) {
    ui::ScriptedPrompter script;
    QString name = "stale";
    // Cancelling is silent: the name is emptied and the dialog stays the only prompt. A blank
    // name, tested below, also gives an empty result but adds a warning.
    script.answerCancel();
    AskSaveFileName("xls", "请选择文件", "", name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(script.shown().size(), 1u);

    // Drops the recorded prompts, so the count of two below covers the second call alone.
    script.clear();
    name = "stale";
    script.answerPath("   ");
    AskSaveFileName("xls", "请选择文件", "", name);
    EXPECT_EQ(name, "");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().kind, ui::PromptKind::WarningYes);
    EXPECT_EQ(script.last().text, "请选择保存的文件名");
}

TEST(PubFunDialogs, AskSaveFileNameAsksBeforeReplacingAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("list.xls");
    writeFile(file, "old");
    const QString question = "文件:\"" + file + "\"已经存在！\n要覆盖该文件请按“yes”";

    ui::ScriptedPrompter script;
    // The extension is forced before the existence check, so the upper-case name typed here still
    // meets list.xls, and the question names that file.
    script.answerPath(dir.filePath("list.XLS"));
    // Answers are used in the order they were queued: the path for the dialog, then "no" for the
    // question.
    script.answerNo();
    QString name = "stale";
    AskSaveFileName("xls", "请选择文件", "", name);
    EXPECT_EQ(name, "");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().kind, ui::PromptKind::Question);
    EXPECT_EQ(script.last().text, question);

    script.answerPath(file);
    script.answerYes();
    AskSaveFileName("xls", "请选择文件", "", name);
    EXPECT_EQ(name, file);
    // The writer replaces the file once its new content is complete.
    EXPECT_EQ(readFile(file), "old");
}

TEST(PubFunDialogs, AskOpenFileNameFilterAndExistence) {
    QTemporaryDir dir;
    const QString song = dir.filePath("song.mp3");
    writeFile(song, "x");
    const QString pictures = "图像文件(JPG/JPGE/BMP)|*.JPG;*.JPGE;*.BMP";
    // A bare extension is turned into a filter, "mp3" into ".mp3|*.mp3". A text that is already a
    // filter passes through unchanged, and so does an empty one.
    const struct {
        QString arg, filter;
    } filters[] = {{"mp3", ".mp3|*.mp3"}, {pictures, pictures}, {"", ""}};
    for (const auto& f : filters) {
        ui::ScriptedPrompter script;
        script.answerPath(" " + song + " ");
        QString name;
        AskOpenFileName(f.arg, "请选择音频文件(mp3或wma)", name);
        EXPECT_EQ(name, song);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().kind, ui::PromptKind::OpenFile);
        EXPECT_EQ(script.last().filter, f.filter);
        EXPECT_EQ(script.last().title, "请选择音频文件(mp3或wma)");
    }

    // A folder and a blank name are treated like an absent file: a warning is shown and the stale
    // name is emptied.
    for (const QString& missing : {dir.filePath("none.mp3"), dir.path(), QString("  ")}) {
        ui::ScriptedPrompter script;
        script.answerPath(missing);
        QString name = "stale";
        AskOpenFileName("mp3", "t", name);
        EXPECT_EQ(name, "") << missing.toStdString();
        EXPECT_EQ(script.last().kind, ui::PromptKind::WarningYes);
        EXPECT_EQ(script.last().text, "该文件不存在！");
    }

    ui::ScriptedPrompter script;
    QString name = "stale";
    // No answer was queued, and the scripted prompter treats that as a cancelled dialog, so no
    // warning follows.
    AskOpenFileName("mp3", "t", name);  // cancelled
    EXPECT_EQ(name, "");
    EXPECT_EQ(script.shown().size(), 1u);
}

// ---- Controls

TEST(PubFunControls, SelectComboItemExactTextOrNothing) {
    QComboBox box;
    box.addItems({"", "现金", "Bank", "现金"});
    // The text occurs twice, at 1 and 3, and the first match wins.
    SelectComboItem(&box, "现金");
    EXPECT_EQ(box.currentIndex(), 1);
    SelectComboItem(&box, "bank");  // case counts
    // Without a match the selection is cleared; the earlier choice does not stay.
    EXPECT_EQ(box.currentIndex(), -1);
    SelectComboItem(&box, "Bank");
    EXPECT_EQ(box.currentIndex(), 2);
    // An empty text is searched for like any other and finds the blank item at 0. It is not a
    // request to clear the selection.
    SelectComboItem(&box, "");
    EXPECT_EQ(box.currentIndex(), 0);
    SelectComboItem(&box, "现金 ");
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(PubFunControls, SetDatePickerFromText) {
    const QDate before(2001, 2, 3);
    // Eight bytes are read as year, month and day in one run, ten bytes as the same with one
    // character between the parts. The length is taken in GBK: "2024年03月15" also has ten
    // characters, but two of them take two bytes each, so it is refused.
    const struct {
        QString text;
        bool ok;
        QDate date;
    } cases[] = {
        {"20240315", true, QDate(2024, 3, 15)},
        {"2024-03-15", true, QDate(2024, 3, 15)},
        {"2024/03/15", true, QDate(2024, 3, 15)},  // the characters between are not checked
        {"20240229", true, QDate(2024, 2, 29)},
        {"2024-3-15", false, before},
        {"2024年03月15", false, before},  // 12 bytes in GBK
        {"20230230", false, before},
        {"20231301", false, before},
        {"abcd0101", false, before},
        {"2024031", false, before},
        {"", false, before},
    };
    for (const auto& c : cases) {
        QDateEdit picker;
        // A refused text must leave the picker at this date, which differs from all the dates that
        // the accepted cases set.
        picker.setDate(before);
        EXPECT_EQ(SetDatePickerFromText(&picker, c.text), c.ok) << c.text.toStdString();
        EXPECT_EQ(picker.date(), c.date) << c.text.toStdString();
    }
}

// ---- String grids

TEST(PubFunGrid, FillGridFromSqlRowsNumbersAndTexts) {
    TestProgram tp;
    tp.exec("create table t_fill (k integer, name text, v real, note text)");
    tp.exec("insert into t_fill values (1, '现金', 12.5, null)");
    tp.exec("insert into t_fill values (2, 'b', 3.0, 'x')");
    tp.exec("insert into t_fill values (3, 'c', 0.1, 'y')");
    TStringGrid grid;
    // The grid starts wider and longer than the result and full of old text, so leftovers would
    // show. Column 5 lies beyond the four fields and must be blanked too.
    grid.SetColCount(6);
    grid.SetRowCount(6);
    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < 6; ++c) grid.SetCells(c, r, "old");

    db::Query& q = tp.model().AdQuery;
    // The 4 matches the selected fields, which go to columns 1 to 4, while column 0 gets a running
    // number. A null becomes an empty cell, and the real value 3.0 is written as "3".
    FillGridFromSql(q, &grid, 4, "select k, name, v, note from t_fill where k <= :k order by k",
                    {{":k", 3}});
    EXPECT_FALSE(q.active());
    const std::vector<QStringList> expected{
        {"1", "1", "现金", "12.5", "", ""},
        {"2", "2", "b", "3", "x", ""},
        {"3", "3", "c", "0.1", "y", ""},
    };
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(dataRows(grid), expected);

    FillGridFromSql(q, &grid, 4, "select k, name, v, note from t_fill where k > 3");
    // With no records the grid keeps one blank data row below the titles.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(dataRows(grid), (std::vector<QStringList>{{"", "", "", "", "", ""}}));

    // Fills the grid again, so the failing statement that follows has content it could destroy.
    FillGridFromSql(q, &grid, 4, "select k, name, v, note from t_fill order by k");
    FillGridFromSql(q, &grid, 4, "select nothing from no_such_table");
    EXPECT_EQ(dataRows(grid), expected);  // a failing statement leaves the grid alone
    EXPECT_TRUE(tp.prompts().shown().empty());
}

TEST(PubFunGrid, DeleteGridRow) {
    const QStringList titles{"", "名称 ", "key"};
    const std::vector<QStringList> three{{"1", "a", "k1"}, {"2", "b", "k2"}, {"3", "c", "k3"}};
    // The numbers in column 0 are made anew: deleting row 2 of three leaves "c" as number 2. A
    // sole data row is blanked instead of removed. Rows 0, 4 and -1 are no data rows here, and the
    // call changes nothing.
    const struct {
        std::vector<QStringList> rows;
        int row;
        std::vector<QStringList> after;
    } cases[] = {
        {{{"1", "a", "k1"}}, 1, {{"", "", ""}}},
        {three, 2, {{"1", "a", "k1"}, {"2", "c", "k3"}}},
        {three, 1, {{"1", "b", "k2"}, {"2", "c", "k3"}}},
        {three, 3, {{"1", "a", "k1"}, {"2", "b", "k2"}}},
        {three, 0, three},
        {three, 4, three},
        {three, -1, three},
    };
    for (const auto& c : cases) {
        TStringGrid grid;
        fillGrid(grid, titles, c.rows);
        // Column 2 is given the width used here for hidden key columns; neither that width nor the
        // title row may change.
        grid.SetColWidth(2, -1);
        DeleteGridRow(&grid, c.row);
        EXPECT_EQ(dataRows(grid), c.after) << "row " << c.row;
        EXPECT_EQ(grid.Cells(1, 0), "名称 ");
        EXPECT_EQ(grid.ColWidth(2), -1);
    }
}

TEST(PubFunGrid, SortGridByColumnNumbersThenReversed) {
    TStringGrid grid;
    fillGrid(grid, {"", "显示顺序", "名称 ", "id"},
             {{"1", "3", "c", "k3"}, {"2", "10", "j", "k10"}, {"3", "2", "b", "k2"}});
    grid.SetColWidth(3, -1);  // hidden keys move with their rows

    // Cells compare as numbers, so 10 comes after 3. The direction follows from the content: the
    // first cell, 3, is not below the last, 2, so the sort ascends. After it 2 is below 10, which
    // makes the same call descend the next time.
    ASSERT_TRUE(SortGridByColumn(&grid, 1));
    EXPECT_EQ(column(grid, 1), (QStringList{"2", "3", "10"}));
    EXPECT_EQ(column(grid, 2), (QStringList{"b", "c", "j"}));
    EXPECT_EQ(column(grid, 3), (QStringList{"k2", "k3", "k10"}));
    // The running numbers do not travel with their rows; column 0 reads 1, 2, 3 after either sort.
    EXPECT_EQ(column(grid, 0), (QStringList{"1", "2", "3"}));

    ASSERT_TRUE(SortGridByColumn(&grid, 1));
    EXPECT_EQ(column(grid, 1), (QStringList{"10", "3", "2"}));
    EXPECT_EQ(column(grid, 3), (QStringList{"k10", "k3", "k2"}));
    EXPECT_EQ(column(grid, 0), (QStringList{"1", "2", "3"}));
}

TEST(PubFunGrid, SortGridByColumnKinds) {
    // The title picks the comparison: the name column sorts by GBK bytes, the other titles here by
    // number. First and last cell pick the direction by that same comparison: in 2, 10, 1 the text
    // "2" is not below "1", so it ascends. Numbers may carry blanks or an exponent, and the cells
    // keep their text as it was.
    const struct {
        QString title;
        QStringList cells, sorted;
    } cases[] = {
        {"名称 ", {"2", "10", "1"}, {"1", "10", "2"}},                  // text: '10' before '2'
        {"名称 ", {"张三", "李四", "王五"}, {"李四", "王五", "张三"}},  // GBK: pinyin order
        {"名称 ", {"b", "B", "a"}, {"B", "a", "b"}},                    // bytes, case counts
        {"金额", {"1.5", " 2 ", "-3", "1e2"}, {"1e2", " 2 ", "1.5", "-3"}},  // 1.5 < 100: down
        {"金额", {"5", "1", "5"}, {"1", "5", "5"}},  // first not below last: ascending
        {"金额", {"1", "3", "2"}, {"3", "2", "1"}},  // first below last: descending
        {"", {"3", "1", "2"}, {"1", "2", "3"}},      // no title: numbers
    };
    for (const auto& c : cases) {
        TStringGrid grid;
        std::vector<QStringList> rows;
        for (int i = 0; i < c.cells.size(); ++i)
            rows.push_back({QString::number(i + 1), c.cells[i]});
        fillGrid(grid, {"", c.title}, rows);
        EXPECT_TRUE(SortGridByColumn(&grid, 1)) << c.cells.join(',').toStdString();
        EXPECT_EQ(column(grid, 1), c.sorted) << c.cells.join(',').toStdString();
    }
}

TEST(PubFunGrid, SortGridByColumnNonNumberLeavesTheGridUnchanged) {
    for (const QString& bad : {QString("abc"), QString(""), QString("1,5"), QString("nan")}) {
        TStringGrid grid;
        const std::vector<QStringList> rows{{"1", "3", "c"}, {"2", bad, "x"}, {"3", "1", "a"}};
        fillGrid(grid, {"", "显示顺序", "名称 "}, rows);
        QString error;
        EXPECT_FALSE(SortGridByColumn(&grid, 1, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(dataRows(grid), rows);
        EXPECT_FALSE(SortGridByColumn(&grid, 1));  // without an error text too
    }
}

// ---- MDI children

namespace {
// The fixed sizes matter to the placement tests: a height of 200 counts as small there, and the
// 600 of TallForm as tall.
class FormA : public QWidget {
public:
    FormA() { resize(300, 200); }
};
// Adds nothing but a type of its own. A dynamic_cast to FormA would accept it, so finding an open
// child takes a comparison of the exact class.
class FormA2 : public FormA {};
class TallForm : public QWidget {
public:
    TallForm() { resize(300, 600); }
};
// Is a sub-window itself, so the area needs no extra frame around it and the tests read its
// position directly instead of its parent's.
class SubForm : public QMdiSubWindow {
public:
    // The height comes from the extra argument that ShowMdiChild hands on when it creates the
    // form.
    explicit SubForm(int h) { resize(300, h); }
};

// deleteLater only posts an event, and processEvents alone does not deliver deferred deletions
// posted at the same loop level. They are sent explicitly first, then the remaining events are
// handled.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
}  // namespace

TEST(PubFunMdi, OneChildPerExactClass) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1000, 800);
    main.show();
    // The area was not registered by the test; it has to be found through the main window.
    EXPECT_EQ(MainMdiArea(), area);

    QPointer<FormA> a1, a2;
    QPointer<FormA2> derived;
    ASSERT_NE(ShowMdiChild(area, a1), nullptr);
    QPointer<TallForm> tall;
    ShowMdiChild(area, tall);
    ShowMdiChild(area, derived);  // a derived class is a class of its own
    EXPECT_EQ(area->subWindowList().size(), 3);

    // A FormA is already open, so the call returns that form and activates its frame, and the
    // count stays at three.
    EXPECT_EQ(ShowMdiChild<FormA>(nullptr, a2), a1.data());  // the main window's area
    EXPECT_EQ(area->subWindowList().size(), 3);
    EXPECT_EQ(area->activeSubWindow(), a1->parentWidget());

    // Activating a minimised child is not enough; the next call must also restore it to a visible
    // window.
    a1->parentWidget()->showMinimized();
    ShowMdiChild(area, a2);
    EXPECT_FALSE(a1->parentWidget()->isMinimized());
    EXPECT_TRUE(a1->isVisible());
}

TEST(PubFunMdi, PlacesNewChildrenByHeight) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1000, 900);
    main.show();
    // Each the only window (a later one goes one title bar on from the last).
    QPointer<FormA> small;
    ShowMdiChild(area, small);
    // A small form starts 50 pixels down, a tall one at the top edge. The limit lies somewhere
    // from 500, which is still small, to below 600, which is not.
    EXPECT_EQ(small->parentWidget()->y(), 50);
    EXPECT_EQ(small->size(), QSize(300, 200));  // forms keep the size they were made with
    EXPECT_TRUE(small->isVisible());
    area->closeAllSubWindows();
    QPointer<TallForm> tall;
    ShowMdiChild(area, tall);
    EXPECT_EQ(tall->parentWidget()->y(), 0);
    EXPECT_TRUE(tall->isVisible());
    area->closeAllSubWindows();
    QPointer<SubForm> sub;
    ShowMdiChild(area, sub, 500);
    EXPECT_EQ(sub->y(), 50);  // 500 is still small
    EXPECT_EQ(sub->size(), QSize(300, 500));
    EXPECT_TRUE(sub->isVisible());
}

TEST(PubFunMdi, NewChildrenStayInsideTheArea) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    // The area is lower than the 600 pixels of TallForm, so that form has to be shrunk and not
    // just moved.
    main.resize(500, 400);
    main.show();
    QPointer<FormA> small;
    QPointer<TallForm> tall;
    ShowMdiChild(area, small);
    ShowMdiChild(area, tall);
    // Sub-windows are children of the area's viewport, so their geometry is compared with the
    // viewport's rectangle and not with the area's own.
    const QRect room = area->viewport()->rect();
    for (QMdiSubWindow* w : area->subWindowList())
        EXPECT_TRUE(room.contains(w->geometry()))
            << w->geometry().width() << "x" << w->geometry().height();
}

TEST(PubFunMdi, ClosedChildrenFreeThemselves) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();

    QPointer<FormA> a;
    ShowMdiChild(area, a);
    // Watched by a QPointer as well, which turns null when the frame is deleted, so a frame that
    // outlives its form is noticed.
    QPointer<QWidget> frame = a->parentWidget();
    frame->close();  // the frame's close box
    flushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(frame.isNull());

    // The pointer is null again after the deletion, and this call must create a new form and put
    // it there.
    ShowMdiChild(area, a);  // a new one
    ASSERT_FALSE(a.isNull());
    frame = a->parentWidget();
    // Closing the inner widget must take its frame along, otherwise an empty sub-window would stay
    // in the area's list.
    a->close();  // the form's own 返回 button
    flushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());

    QPointer<SubForm> s;
    ShowMdiChild(area, s, 200);
    // Form and frame are one object here, so a single pointer shows whether everything was freed.
    s->close();
    flushDeletes();
    EXPECT_TRUE(s.isNull());
}
