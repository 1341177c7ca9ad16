/*
 * Drives the currency edit, the data grid and the data edit as a user would, with synthetic key,
 * clipboard and menu events, and checks the text and rows they show. The currency tests need no
 * data and create a new edit for each table row. The grid and data edit tests share a fixture in
 * which a small table in a temporary database feeds a query, the query feeds a model and the model
 * feeds the grid. Moving, reopening or closing that one query is what the controls have to follow.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

namespace {

// Types text key by key, as the keyboard would.
void typeKeys(QWidget* w, const QString& text) {
    // The events carry key code 0 and only a text, which is what a line edit inserts from.
    // sendEvent delivers at once, so each character is accepted or refused before the next one
    // arrives.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// ---- Currency edit

struct TypingCase {
    // The paste test uses the same struct, with typed as the clipboard's contents.
    const char* before;  // written by the program
    const char* typed;   // typed at the end
    const char* expect;
};

// Refusal works per character: a bad key is dropped and the rest goes on, so "1.2.5" loses only
// its second point and becomes "1.25".
TEST(CurrencyEdit, TypingKeepsToElevenCharactersOfDigitsAndOnePoint) {
    const TypingCase cases[] = {
        {"", "123456789012", "12345678901"},  // the 12th character is refused
        {"", "99999999999", "99999999999"},   // the largest value
        {"", "-5", "5"},                      // no minus sign
        {"", "1.2.5", "1.25"},                // one decimal point
        {"", "12a b3", "123"},
        {"", "1234567.891", "1234567.891"},  // 11 characters with the point
        {"0", "5", "05"},
        {"12345678901", "2", "12345678901"},  // full
    };
    for (const TypingCase& c : cases) {
        TCurrencyEdit e;
        e.setText(c.before);
        e.setCursorPosition(int(e.text().size()));
        typeKeys(&e, c.typed);
        EXPECT_EQ(e.text(), c.expect) << c.before << " + " << c.typed;
    }
}

// A paste is taken whole or not at all. Twelve digits leave the field empty where typing would
// have kept the first eleven, and "-12" does not become "12". The result counts, not the pasted
// piece: ".25" after "1" gives "1.25".
TEST(CurrencyEdit, PastingIsHeldToTheSameLimits) {
    const TypingCase cases[] = {
        {"", "123456789012", ""},           {"", "-12", ""},      {"", "1,5", ""},
        {"", "12345678901", "12345678901"}, {"1", ".25", "1.25"},
    };
    for (const TypingCase& c : cases) {
        // By the keyboard.
        TCurrencyEdit e;
        e.setText(c.before);
        e.setCursorPosition(int(e.text().size()));
        QApplication::clipboard()->setText(c.typed);
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(&e, &paste);
        EXPECT_EQ(e.text(), c.expect) << "Ctrl+V " << c.before << " + " << c.typed;

        // By the context menu, which pastes after its event has returned.
        TCurrencyEdit m;
        m.setText(c.before);
        m.setCursorPosition(int(m.text().size()));
        // The menu is created as a child of the edit, which is how findChild reaches it.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    m.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&m, &menuEvent);
        QMenu* menu = m.findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        QAction* action = nullptr;  // the entry bound to the paste shortcut
        // Matching the end of the text against the shortcut finds the entry without depending on
        // the language of its label.
        for (QAction* a : menu->actions())
            if (a->text().endsWith(
                    QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
                action = a;
        ASSERT_NE(action, nullptr);
        menu->close();  // the menu hides before its action runs
        action->trigger();
        delete menu;
        EXPECT_EQ(m.text(), c.expect) << "menu " << c.before << " + " << c.typed;
    }
}

// The limit of eleven characters applies to input that lengthens the text, not to setText. Text
// that is already longer may shrink, here from 14 to 13 characters, but may not grow back to 14.
TEST(CurrencyEdit, ProgramTextIsNeverCutAndCanBeShortenedButNotLengthened) {
    TCurrencyEdit e;
    e.setText("12345678901.25");  // 14 characters
    EXPECT_EQ(e.text(), "12345678901.25");
    e.setCursorPosition(14);
    typeKeys(&e, "7");
    EXPECT_EQ(e.text(), "12345678901.25");
    pressKey(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "12345678901.2");
    typeKeys(&e, "5");  // growing again is refused
    EXPECT_EQ(e.text(), "12345678901.2");
    e.selectAll();
    typeKeys(&e, "9");  // replaced by typing: held to the limit from here on
    EXPECT_EQ(e.text(), "9");

    // Shortening must not leave the range: without its point the text would
    // read as 1234567890125.
    e.setText("12345678901.25");
    // Position 12 is just behind the point, so Backspace would remove the point itself.
    e.setCursorPosition(12);
    pressKey(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "12345678901.25");
    // The paste would give 1234567890195, one character shorter than before but far above
    // 99999999999, so being shorter is not enough to be accepted.
    e.setSelection(11, 2);  // ".2" pasted over with a digit
    QApplication::clipboard()->setText("9");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&e, &paste);
    EXPECT_EQ(e.text(), "12345678901.25");
}

// The range runs from 0 to 99999999999. Values outside it move to the nearer end, infinity
// included, and NaN becomes 0. Negative zero compares equal to 0 as a number, so only the text
// check would notice a stray minus sign.
TEST(CurrencyEdit, SetValueClampsToTheRangeAndWritesTheGeneralFormat) {
    const struct {
        double v;
        const char* text;
        double value;
    } cases[] = {
        {12.5, "12.5", 12.5},
        {3.0, "3", 3},
        {0.0, "0", 0},
        {-0.0, "0", 0},
        {-5, "0", 0},
        {99999999999.0, "99999999999", 99999999999.0},
        {1e12, "99999999999", 99999999999.0},
        {12345678901.25, "12345678901.25", 12345678901.25},  // longer than typing allows
        {std::numeric_limits<double>::quiet_NaN(), "0", 0},
        {std::numeric_limits<double>::infinity(), "99999999999", 99999999999.0},
    };
    for (const auto& c : cases) {
        TCurrencyEdit e;
        e.setValue(c.v);
        EXPECT_EQ(e.text(), c.text) << c.v;
        EXPECT_EQ(e.value(), c.value) << c.v;
    }
    TCurrencyEdit e;
    // Text that is no number reads as 0, and surrounding blanks are ignored.
    e.setText("abc");
    EXPECT_EQ(e.value(), 0);
    e.setText(" 12.5 ");
    EXPECT_EQ(e.value(), 12.5);
}

// ---- Data grid and data edit over a real query

class GridTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so the tests can rely
    // on an open query with three rows.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(conn.create(dir.filePath("g.db"), "k", error)) << error.toStdString();
        ASSERT_TRUE(
            conn.execScript("create table t (id integer, name text, amount real, note text);"
                            "insert into t values (1, '张三', 10.5, 'a');"
                            "insert into t values (2, '李四', 2, null);"
                            "insert into t values (3, 'Bob', 300, 'c');",
                            error))
            << error.toStdString();
        query.setConnection(&conn);
        query.setSql("select id, name, amount, note from t order by id");
        ASSERT_TRUE(query.open(error)) << error.toStdString();
        model.setQuery(&query);
        grid.setDataSource(&model);
    }

    // Reads through the grid's own model, so the values come in the order shown after sorting, not
    // in the order of the query.
    QStringList column(int logical) const {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, logical).data().toString();
        return out;
    }

    // Members are destroyed in reverse order: the grid goes before its model, the model before the
    // query, the query before the connection, and the folder last, once the database in it is
    // closed.
    QTemporaryDir dir;
    db::Connection conn;
    db::Query query;
    db::QueryModel model;
    TDataGrid grid;
};

TEST_F(GridTest, IsReadOnlyAndKeepsCaptionsAndHiddenColumnsAcrossAReopen) {
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    grid.setCaption("name", "名称");
    // Written in capitals on purpose: field names match regardless of case.
    grid.setColumnHidden("ID", true);
    QString error;
    // Opening again must not reset what was set by field name. Columns without a caption, such as
    // amount, keep showing their field name.
    ASSERT_TRUE(query.open(error));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "名称");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "amount");
}

TEST_F(GridTest, SortsNumbersByValueAndTextsByGbkAndKeepsTheQueryOnTheSameRow) {
    grid.setSortable(true);
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));  // the query's order until a click
    grid.sortByColumn(2, Qt::AscendingOrder);
    // Compared as text, "10.5" would come before "2".
    EXPECT_EQ(column(2), QStringList({"2", "10.5", "300"}));
    grid.sortByColumn(1, Qt::AscendingOrder);
    // Unicode order would put 张 (U+5F20) before 李 (U+674E); in GBK order 李 comes first.
    EXPECT_EQ(column(1), QStringList({"Bob", "李四", "张三"}));  // ASCII, then pinyin
    grid.sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(column(3).first(), "");  // the empty cell first

    // Sorted by name, the shown rows 0, 1 and 2 are the query's rows 2, 1 and 0. Selecting a shown
    // row moves the query, and moving the query selects the shown row; the row number is
    // translated both ways.
    grid.sortByColumn(1, Qt::AscendingOrder);
    grid.setCurrentIndex(grid.model()->index(1, 1));  // 李四, the query's row 1
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_EQ(query.fieldByName("name").asString(), "李四");
    query.setRecNo(0);  // 张三 is shown last
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.currentSourceRow(), 0);
}

TEST_F(GridTest, ExportWritesAWorkbookAndReplacesAnExistingFile) {
    grid.setColumnHidden("note", true);
    const QString file = dir.filePath("out.xls");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QString error;
    ASSERT_TRUE(grid.ExportToXlsx(file, error)) << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));  // a zip container
    // A zip container stores its entry names uncompressed, so they can be searched for in the raw
    // bytes.
    EXPECT_TRUE(bytes.contains("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(bytes.contains("xl/workbook.xml"));
    // Nothing is left behind beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // g.db, out.xls
}

TEST_F(GridTest, FailedExportReportsWhyAndLeavesNoFile) {
    QString error;
    // The folder "missing" is never created, so the file cannot be written.
    const QString file = dir.filePath("missing/out.xls");
    EXPECT_FALSE(grid.ExportToXlsx(file, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(GridTest, FooterLineSitsUnderTheGridInItsLayout) {
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    // The grid sits in a nested layout, so the footer has to be placed in the layout that really
    // holds the grid, not in the window's top one.
    auto* inner = new QVBoxLayout;
    outer->addLayout(inner);
    TDataGrid* g = new TDataGrid;
    // The footer's name is the grid's name plus "Footer", so the name is set before the footer
    // text.
    g->setObjectName("dxDBGrid1");
    inner->addWidget(new QLabel("title"));
    inner->addWidget(g);
    g->setDataSource(&model);
    g->setFooterText("合计:￥12.5");
    auto* footer = window.findChild<QLabel*>("dxDBGrid1Footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(inner->indexOf(footer), 2);  // right after the grid
    EXPECT_EQ(footer->text(), "合计:￥12.5");
    // isVisible() is false for a child of a hidden window, so the window is shown before the
    // footer's state is checked.
    window.show();
    EXPECT_TRUE(footer->isVisible());
    g->setFooterText("");
    EXPECT_FALSE(footer->isVisible());
    EXPECT_EQ(g->footerText(), "");

    grid.setFooterText("x");  // outside any layout: kept, not shown
    EXPECT_EQ(grid.footerText(), "x");
}

// An edit takes the current row's value as soon as it is attached: amount, attached while the
// query is on its second row, shows "2" at once. After close() the edit is emptied rather than
// keeping the last value.
TEST_F(GridTest, DataEditFollowsTheCurrentRowAndTheQuerysLife) {
    TDataEdit e;
    e.setDataSource(&query, "NAME");
    EXPECT_TRUE(e.isReadOnly());
    EXPECT_EQ(e.text(), "张三");
    query.next();
    EXPECT_EQ(e.text(), "李四");
    TDataEdit amount;
    amount.setDataSource(&query, "amount");
    EXPECT_EQ(amount.text(), "2");
    QString error;
    ASSERT_TRUE(query.open(error));  // a reopen starts at the first row
    EXPECT_EQ(e.text(), "张三");
    EXPECT_EQ(amount.text(), "10.5");
    query.close();
    EXPECT_EQ(e.text(), "");
    TDataEdit unknown;
    unknown.setDataSource(&query, "nope");
    EXPECT_EQ(unknown.text(), "");
}

}  // namespace
