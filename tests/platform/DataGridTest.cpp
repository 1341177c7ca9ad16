// The read-only grid's value filters, groups with their sums, widths from the
// contents and the workbook export, over a real query; and a list of 200,000
// rows that must sort and filter in one pass.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "GridFixture.h"
#include "RowByRowGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "tests/platform/XlsxSheet.h"

namespace {

// Runs the grid over a small five-row table and compares the rows in view, the sums, the column
// widths and the exported sheets with values worked out by hand. Filters, groups and sorts are set
// through the grid's calls or by mouse events, then read back as a short list of ids, headings and
// footers. Reopening the query stands for a new list and shows which settings outlive it. A
// separate case without the fixture builds a large table of its own and puts time limits on
// sorting, filtering and painting.
class DataGridTest : public GridFixture {
protected:
    // The default script gives ids 1 to 5 with amounts 10.5, 1000, 2, -3 and 7; rows 2 and 5 are
    // 收入, the others 支出.
    void SetUp() override { Build(GridRowsScript()); }

    // The ids of the data rows in view order; a group's heading as "[kind]",
    // its footer as "=".
    QStringList view() const {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            // A negative source row marks a heading or a footer. The two are told apart by column
            // 3, the amount, where a footer carries its sum and a heading is empty, so grouped
            // views need a sum on that column for this to work.
            const int src = grid->sourceRow(r);
            const int g = grid->groupAtViewRow(r);
            if (src >= 0)
                out << db::Field(query.value(src, 0)).asString();
            else if (grid->model()->index(r, 3).data().toString().isEmpty())
                out << "[" + grid->groupValue(g) + "]";
            else
                out << "=";
        }
        return out;
    }
};

TEST_F(DataGridTest, ValueFiltersOfferTheColumnsDistinctValuesAndCombine) {
    // Field names match without regard to case: "KIND" makes "kind" a filter field.
    grid->setFilterFields({"KIND", "name", "day"});
    EXPECT_TRUE(grid->isFilterField("kind"));
    EXPECT_FALSE(grid->isFilterField("amount"));
    grid->setFooterSum("amount", {}, [](double s) { return QString::number(s); });

    // Distinct texts in the column's order: pinyin for names, a blank first.
    EXPECT_EQ(grid->filterValues("kind"), QStringList({"收入", "支出"}));
    // Five rows give four entries because 餐饮 occurs twice. The order by pinyin is canyin, gongzi,
    // jiaotong.
    EXPECT_EQ(grid->filterValues("name"), QStringList({"", "餐饮", "工资", "交通"}));
    EXPECT_EQ(grid->totalFooter("amount"), "1016.5");

    grid->setColumnFilter("kind", {"支出"});
    EXPECT_EQ(view(), QStringList({"1", "3", "4"}));
    EXPECT_EQ(grid->shownRowCount(), 3);
    // The other columns offer what the kept rows hold; the filtered one all of its own.
    EXPECT_EQ(grid->filterValues("name"), QStringList({"餐饮", "交通"}));
    // A column's own filter is left out when its values are collected; otherwise the user could
    // not switch from one value to another.
    EXPECT_EQ(grid->filterValues("kind"), QStringList({"收入", "支出"}));
    // Rows 1, 3 and 4: 10.5 + 2 - 3 = 9.5.
    EXPECT_EQ(grid->totalFooter("amount"), "9.5");  // the sum follows the rows shown

    grid->setColumnFilter("name", {"餐饮"});
    EXPECT_EQ(view(), QStringList({"1", "4"}));
    // No 收入 row is named 餐饮, so the name filter takes that kind off the list.
    EXPECT_EQ(grid->filterValues("kind"), QStringList({"支出"}));
    EXPECT_EQ(grid->totalFooter("amount"), "7.5");

    reopen();  // a new list keeps the filters
    EXPECT_EQ(view(), QStringList({"1", "4"}));
    EXPECT_EQ(grid->columnFilter("name"), QStringList({"餐饮"}));

    grid->clearFilters();
    grid->setColumnFilter("name", {""});  // the blank entry: rows without a name
    EXPECT_EQ(view(), QStringList({"5"}));
    // An empty list removes the filter, while a list holding one empty text, as above, selects the
    // blank rows.
    grid->setColumnFilter("name", {});
    EXPECT_EQ(view(), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_F(DataGridTest, TheHeaderButtonOpensTheValueListAndAChoiceFilters) {
    grid->setFilterFields({"kind"});
    // Sorting is switched on so that the check for no sort indicator below means something: the
    // press on the button must not reach the sort.
    grid->setSortable(true);
    window.resize(600, 300);
    window.show();
    QApplication::processEvents();
    QHeaderView* h = grid->horizontalHeader();
    // Ten pixels inside the right edge of column 1, where its filter button is.
    const int x = h->sectionViewportPosition(1) + h->sectionSize(1) - 10;
    // The press opens the list; its release goes to the list, not to the header.
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    auto* list = grid->findChild<QListView*>("FilterValues");
    ASSERT_NE(list, nullptr);
    // "(全部)" and the two kinds.
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "(全部)");
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), "支出");
    // Emitting the signal chooses the entry without needing its position on screen.
    emit list->clicked(list->model()->index(2, 0));
    EXPECT_EQ(view(), QStringList({"1", "3", "4"}));
    EXPECT_EQ(h->sortIndicatorSection(), -1);  // the button does not sort
    // The next click on a title sorts as usual.
    const int mid = h->sectionViewportPosition(3) + h->sectionSize(3) / 2;
    // The middle of the title is clear of both the filter button and the border used for resizing.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(mid, h->height() / 2));
    EXPECT_EQ(h->sortIndicatorSection(), 3);
    // Ascending amounts among the rows kept: -3, 2, 10.5.
    EXPECT_EQ(view(), QStringList({"4", "3", "1"}));
}

TEST_F(DataGridTest, GroupsInTextOrderWithHeadingsFootersAndTotals) {
    grid->setGroupField("kind");
    // Hiding the column does not affect the grouping; its value still appears in the headings.
    grid->setColumnHidden("kind", true);
    grid->setFooterSum(
        "amount", [](double s) { return "g" + QString::number(s); },
        [](double s) { return "t" + QString::number(s); });
    ASSERT_EQ(grid->groupCount(), 2);
    EXPECT_EQ(grid->groupValue(0), "收入");  // shou before zhi
    EXPECT_EQ(grid->groupValue(1), "支出");
    // Inside a group the rows keep the query's order until a sort is set.
    EXPECT_EQ(view(), QStringList({"[收入]", "2", "5", "=", "[支出]", "1", "3", "4", "="}));
    // View row 3 is the footer of the first group: 1000 + 7 = 1007.
    EXPECT_EQ(grid->model()->index(3, 3).data().toString(), "g1007");
    EXPECT_EQ(grid->groupFooter(1, "amount"), "g9.5");
    EXPECT_EQ(grid->totalFooter("amount"), "t1016.5");
    EXPECT_EQ(grid->sourceRow(0), -1);
    EXPECT_EQ(grid->groupAtViewRow(4), 1);

    // A heading's row is no asset: the query stays where it was.
    grid->setCurrentIndex(grid->model()->index(5, 2));
    // View row 5 is id 1, the query's first record, so the query stands at 0. Moving on to the
    // heading in row 4 must leave it there, although the grid itself then has no current source
    // row.
    EXPECT_EQ(query.recNo(), 0);
    grid->setCurrentIndex(grid->model()->index(4, 2));
    EXPECT_EQ(grid->currentSourceRow(), -1);
    EXPECT_EQ(query.recNo(), 0);

    grid->setGroupExpanded(0, false);
    // Folding hides the group's rows and its footer but keeps the heading, which is needed to open
    // it again.
    EXPECT_EQ(view(), QStringList({"[收入]", "[支出]", "1", "3", "4", "="}));
    EXPECT_EQ(grid->totalFooter("amount"), "t1016.5");  // a collapsed group still counts

    grid->sortByColumn(3, Qt::DescendingOrder);  // sorts inside each group
    // Descending amounts 10.5, 2, -3 happen to give the same order as before, so the ascending
    // sort that follows is what shows the rows moving.
    EXPECT_EQ(view(), QStringList({"[收入]", "[支出]", "1", "3", "4", "="}));
    grid->sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(view(), QStringList({"[收入]", "[支出]", "4", "3", "1", "="}));

    grid->setColumnFilter("name", {"餐饮"});  // a group without rows disappears
    // Group numbers follow the groups that are left: 支出, number 1 before, is now number 0.
    EXPECT_EQ(grid->groupCount(), 1);
    EXPECT_EQ(view(), QStringList({"[支出]", "4", "1", "="}));
    grid->clearFilters();
    reopen();  // a new list shows every group open
    EXPECT_TRUE(grid->isGroupExpanded(0));
    // The ascending sort outlives the new list, giving 7 before 1000 in the first group, but the
    // fold does not.
    EXPECT_EQ(view(), QStringList({"[收入]", "5", "2", "=", "[支出]", "4", "3", "1", "="}));
}

TEST_F(DataGridTest, AClickOnAHeadingsArrowFoldsTheGroup) {
    grid->setGroupField("kind");
    window.resize(600, 300);
    window.show();
    QApplication::processEvents();
    const int y = grid->rowViewportPosition(0) + grid->rowHeight(0) / 2;
    // The arrow is at the left end of the heading, so x = 8 hits it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(8, y));
    EXPECT_FALSE(grid->isGroupExpanded(0));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // A double click away from the arrow opens the group as well. The same y still works because
    // folding leaves the heading in row 0.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(100, y));
    EXPECT_TRUE(grid->isGroupExpanded(0));
}

// Shows amounts as long money texts, as the list windows do.
class WideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The prefix exists only in the delegate's text, so a width measured from the model's plain
    // value would be far too small.
    QString displayText(const QVariant& v, const QLocale&) const override {
        return "￥99,999,999.99 " + v.toString();
    }
};

TEST_F(DataGridTest, ColumnsTakeTheirContentsWidthUnlessResizedByHand) {
    window.resize(900, 300);
    window.show();
    grid->setItemDelegateForColumn(3, new WideDelegate(grid));
    // Widths are taken from the contents when a list is opened, so the delegate has to be in place
    // before this.
    reopen();
    // The text with the largest amount, 1000. The column may be wider, since a cell adds margins.
    const int wanted = grid->fontMetrics().horizontalAdvance("￥99,999,999.99 1000");
    EXPECT_GE(grid->columnWidth(3), wanted);

    // The user drags the border of the name column.
    QHeaderView* h = grid->horizontalHeader();
    // A resize between a press and a release on the header counts as the user's. The events only
    // frame the change; the width itself is set by resizeSection.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &press);
    h->resizeSection(2, 91);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(h->viewport(), &release);
    QApplication::processEvents();
    grid->setColumnWidth(3, 10);  // the program's own width is not the user's
    // The new list keeps the 91 set by hand and replaces the 10 set by the program with the width
    // of the contents.
    reopen();
    EXPECT_EQ(grid->columnWidth(2), 91);
    EXPECT_GE(grid->columnWidth(3), wanted);
    grid->sortByColumn(1, Qt::AscendingOrder);  // a sort keeps every width
    EXPECT_EQ(grid->columnWidth(2), 91);
    EXPECT_GE(grid->columnWidth(3), wanted);
}

TEST_F(DataGridTest, ContentsWidthsEqualTheDelegatesRowByRow) {
    // Values that repeat, texts of every length, numbers whole and not, blanks.
    QString error;
    QString sql;
    // The different divisors mix the cases across rows: every third kind is null, every seventh
    // name empty, and names run from 1 to 11 characters. Amounts go from -2000.00 to 6890.00 with
    // two decimals, with a whole number from 0 to 3 in every fifth row.
    for (int i = 0; i < 120; ++i)
        sql += QString("insert into t values (%1, %2, %3, %4, %5);")
                   .arg(100 + i)
                   .arg(i % 3 ? "'支出'" : "null")
                   .arg(i % 7 ? QString("'%1'").arg(QString(i % 11 + 1, QChar(0x9910))) : "''")
                   .arg(i % 5 ? QString::number((i % 9) * 1111.25 - 2000, 'f', 2)
                              : QString::number(i % 4))
                   .arg(i % 13 ? "'2024-04-01'" : "null");
    ASSERT_TRUE(conn.execScript(sql, error)) << error.toStdString();
    // This grid shares the model with the fixture's own and can also measure a column one row at a
    // time, which gives the reference for the width the grid reports.
    auto* g = new RowByRowGrid;
    box->addWidget(g);
    g->setDataSource(&model);
    g->setItemDelegateForColumn(3, new WideDelegate(g));
    window.resize(900, 300);
    window.show();
    reopen();
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped, with footers" : "plain");
        if (grouped) {
            // The grouped pass adds headings and footers, whose texts can be wider than the data
            // and must be measured too.
            g->setGroupField("kind");
            g->setFooterSum(
                "amount", [](double s) { return "小计 " + QString::number(s, 'f', 2); },
                [](double s) { return QString::number(s); });
        }
        for (int c = 0; c < model.columnCount(); ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(g->sizeHintForColumn(c), g->rowByRowWidth(c));
        }
    }
}

TEST_F(DataGridTest, WorkbookHoldsTheShownRowsUnderTheCaptions) {
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    grid->setCaption("name", "名称");
    grid->setCaption("amount", "金额");
    grid->setCaption("day", "日期");
    grid->setVisibleFields({"name", "amount", "day"});
    // The kind is not among the visible fields, yet its filter still decides which rows are
    // written.
    grid->setColumnFilter("kind", {"支出"});
    // Column 3 is the amount's place in the model, not among the visible columns.
    grid->sortByColumn(3, Qt::AscendingOrder);
    grid->setFooterSum("amount", {}, [](double s) { return "合计:" + QString::number(s); });
    const QString file = dir.filePath("a.xlsx");
    QString error;
    ASSERT_TRUE(grid->ExportToXlsx(file, error)) << error.toStdString();
    const auto cells = xlsx_test::readSheet(file);
    EXPECT_EQ(xlsx_test::row(cells, 1, 3), QStringList({"名称", "金额", "日期"}));
    // A "#" marks a cell stored as a number. The sum in the last row is formatted text and so has
    // none.
    EXPECT_EQ(xlsx_test::row(cells, 2, 3), QStringList({"餐饮", "#-3", "2024-03-03"}));
    EXPECT_EQ(xlsx_test::row(cells, 3, 3), QStringList({"交通", "#2", "2024-03-02"}));
    EXPECT_EQ(xlsx_test::row(cells, 4, 3), QStringList({"餐饮", "#10.5", "2024-03-01"}));
    EXPECT_EQ(xlsx_test::row(cells, 5, 3), QStringList({"", "合计:9.5", ""}));
    // Three columns in a title row and three data rows make 12 cells, and the total adds one. The
    // blanks beside the total are therefore not written as cells.
    EXPECT_EQ(cells.size(), 3 * 4 + 1);
}

TEST_F(DataGridTest, WorkbookWritesEveryGroupCollapsedOrNot) {
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    grid->setCaption("kind", "类别");
    grid->setVisibleFields({"name", "amount"});
    grid->setGroupField("kind");
    grid->setFooterSum(
        "amount", [](double s) { return "小计" + QString::number(s); },
        [](double s) { return "合计" + QString::number(s); });
    // Group 1 is 支出. Its rows are folded in the view but must still appear in the sheet.
    grid->setGroupExpanded(1, false);
    const QString file = dir.filePath("g.xlsx");
    QString error;
    ASSERT_TRUE(grid->ExportToXlsx(file, error)) << error.toStdString();
    const auto cells = xlsx_test::readSheet(file);
    // Eleven rows: titles, two headings, five data rows, two group sums and the total. Columns
    // without a caption use the field name as title, while the headings use the caption set for
    // the group field.
    const QList<QStringList> expected = {
        {"name", "amount"}, {"类别 : 收入", ""}, {"工资", "#1000"},      {"", "#7"},
        {"", "小计1007"},   {"类别 : 支出", ""}, {"餐饮", "#10.5"},      {"交通", "#2"},
        {"餐饮", "#-3"},    {"", "小计9.5"},     {"合计", "合计1016.5"},
    };
    // Sheet rows count from 1, list entries from 0.
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(xlsx_test::row(cells, r + 1, 2), expected[r]) << "row " << r + 1;
}

TEST_F(DataGridTest, AFailedExportSaysWhyAndLeavesNothingBehind) {
    const QString target = dir.filePath("taken");
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));  // a folder stands where the file should go
    QString error;
    EXPECT_FALSE(grid->ExportToXlsx(target, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(target).isDir());
    // Hidden files are included so that a leftover with a dot name would be counted too; the
    // folder itself is not a file and does not count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // g.db
}

TEST(DataGridLargeTest, TwoHundredThousandRowsSortFilterAndScrollQuickly) {
    QTemporaryDir dir;
    db::Connection conn;
    QString error;
    ASSERT_TRUE(conn.create(dir.filePath("big.db"), "k", error)) << error.toStdString();
    // The numbers 1 to 200000 are generated inside the database. The remainder by 3 picks the
    // kind, amounts run from 0 to 999 / 4 = 249.75, and the days repeat after 1500.
    ASSERT_TRUE(conn.execScript(
        "create table s (id integer primary key, kind text, amount real, day text);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
        "insert into s select i, case i % 3 when 0 then '支出' when 1 then '收入' else '转帐' "
        "end, (i * 37) % 1000 / 4.0, date('2020-01-01', '+' || (i % 1500) || ' days') from n;",
        error))
        << error.toStdString();
    db::Query q(&conn);
    db::QueryModel m(&q);
    // Each object here uses the one declared before it. Locals are destroyed in reverse order, so
    // the grid goes before its model, query and connection.
    TDataGrid grid;
    grid.resize(900, 600);
    grid.setDataSource(&m);
    grid.setSortable(true);
    grid.setFilterFields({"kind", "day"});
    grid.show();
    q.setSql("select id, kind, amount, day from s order by id");
    ASSERT_TRUE(q.open(error)) << error.toStdString();
    QApplication::processEvents();
    ASSERT_EQ(grid.model()->rowCount(), 200000);

    auto timed = [](auto&& f) {
        QElapsedTimer t;
        t.start();
        f();
        // Painting posted by the change is part of the measured time, which is in milliseconds.
        QApplication::processEvents();
        return t.elapsed();
    };
    EXPECT_LT(timed([&] { grid.sortByColumn(1, Qt::AscendingOrder); }), 3000);
    // By pinyin shou comes before zhi and zhuan.
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "收入");
    EXPECT_LT(timed([&] { grid.sortByColumn(2, Qt::DescendingOrder); }), 3000);
    EXPECT_EQ(grid.model()->index(0, 2).data().toString(), "249.75");
    EXPECT_LT(timed([&] { EXPECT_EQ(grid.filterValues("day").size(), 1500); }), 3000);
    EXPECT_LT(timed([&] { grid.setColumnFilter("kind", {"转帐"}); }), 3000);
    // 200000 = 3 * 66666 + 2, so remainders 1 and 2 occur once more than remainder 0: 66667 rows
    // of 转帐.
    EXPECT_EQ(grid.shownRowCount(), 66667);
    EXPECT_LT(timed([&] {
                  grid.scrollToBottom();
                  // repaint draws at once, where update would let several requests merge, so both
                  // ends of the list are really painted.
                  grid.viewport()->repaint();
                  grid.scrollToTop();
                  grid.viewport()->repaint();
              }),
              1000);
}

}  // namespace
