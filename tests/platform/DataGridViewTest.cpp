// What the data grid shows after its rows change: the current row after a
// filter, a sort and a fold; the third click on a title; the sums bar and the
// group footers never cut.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "GridFixture.h"
#include "RowByRowGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"

namespace {

// The amount column's number, used alike for sorting, title clicks, widths and model cells, so
// header sections and model columns must share one numbering.
constexpr int kAmount = 3;

// Works in ids instead of row numbers: a view row gives a source row, and the source row gives the
// id in the query's first column. The expectations therefore stay readable when a filter or sort
// moves the rows.
class DataGridViewTest : public GridFixture {
protected:
    void SetUp() override { grid = Build<RowByRowGrid>(GridRowsScript()); }

    // The id of a source row, or -1.
    int id(int src) const { return src < 0 ? -1 : db::Field(query.value(src, 0)).asInteger(); }
    int currentId() const { return id(grid->currentSourceRow()); }
    // Searches the view's rows, so an id that a filter or a fold has hidden is not found. That
    // records a failure without stopping the test, and the current row stays where it was.
    void makeCurrent(int wantedId) {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (id(grid->sourceRow(r)) == wantedId) {
                grid->setCurrentIndex(grid->model()->index(r, 2));
                return;
            }
        ADD_FAILURE() << "id " << wantedId << " not shown";
    }
    // Lists the ids from top to bottom as shown. View rows without a source row, such as group
    // headings, are left out.
    QList<int> shownIds() const {
        QList<int> ids;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->sourceRow(r) >= 0) ids << id(grid->sourceRow(r));
        return ids;
    }

    // A title clicked with the mouse.
    void clickTitle(int column) {
        // The click lands 8 pixels inside the section, because a press at the border itself would
        // start a resize instead of a sort.
        QHeaderView* h = grid->horizontalHeader();
        const int x = h->sectionViewportPosition(column) + 8;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
        QApplication::processEvents();
    }

    // The user drags a column's border to this width.
    void dragWidth(int column, int width) {
        // The resize happens between a press and a release of the left button, so the grid sees
        // the width change while the button is held, as in a real drag. The events go to the
        // viewport, where a header receives its mouse input.
        QHeaderView* h = grid->horizontalHeader();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(h->viewport(), &press);
        h->resizeSection(column, width);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(h->viewport(), &release);
        QApplication::processEvents();
    }

    // Looked up by object name on each call; null when the window has no such child, so the tests
    // assert it before use.
    QWidget* sumsBar() const { return window.findChild<QWidget*>("GridSums"); }

    RowByRowGrid* grid = nullptr;
};

TEST_F(DataGridViewTest, TheCurrentRowIsAShownRowOrNoneAfterEveryFilterSortAndNewList) {
    show();
    QSignalSpy changed(grid, &TDataGrid::currentRowChanged);
    makeCurrent(3);
    ASSERT_EQ(query.recNo(), 2);

    // The steps build on one another: filters, sort order and current row carry over from one to
    // the next, so their order matters.
    struct Step {
        const char* what;
        std::function<void()> act;
        QList<int> shown;
        int current;  // id, -1 none
    };
    // Starts from id 3. The 支出 filter shows 1, 3, 4 and keeps it; 收入 hides it, so 2, the first row
    // shown, takes over. With no row shown the current id is -1 but the query stays on 2, which is
    // why clearing the filters brings 2 back and not 1.
    const std::vector<Step> steps = {
        {"a filter keeps the current row",
         [&] { grid->setColumnFilter("kind", {"支出"}); },
         {1, 3, 4},
         3},
        {"a filter hides it: the first row shown",
         [&] { grid->setColumnFilter("kind", {"收入"}); },
         {2, 5},
         2},
        {"a filter hides everything", [&] { grid->setColumnFilter("name", {"交通"}); }, {}, -1},
        {"the filters gone: the query's row again",
         [&] { grid->clearFilters(); },
         {1, 2, 3, 4, 5},
         2},
        {"a sort keeps it",
         [&] { grid->sortByColumn(kAmount, Qt::AscendingOrder); },
         {4, 3, 5, 1, 2},
         2},
        {"a new list under a filter that hides the query's first row",
         [&] {
             // The amount sort of the step before still holds, so the filter shows 5 before 2.
             // Reopening puts the query on id 1, which is hidden, and the current row becomes 5,
             // the first shown in sorted order.
             grid->setColumnFilter("kind", {"收入"});
             reopen();
         },
         {5, 2},
         5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        changed.clear();
        s.act();
        EXPECT_EQ(shownIds(), s.shown);
        EXPECT_EQ(currentId(), s.current);
        // A signal is required even where the current row stays the same, as in the first step,
        // where 3 remains 3.
        ASSERT_FALSE(changed.isEmpty());
        // The windows hear of it, -1 included, and the query follows.
        EXPECT_EQ(id(changed.last().at(0).toInt()), s.current);
        // With no current row there is no record to compare, so the query is checked only when a
        // row is shown.
        if (s.current >= 0) {
            EXPECT_EQ(id(query.recNo()), s.current);
        }
        EXPECT_EQ(grid->currentIndex().isValid(), s.current >= 0);
    }
}

// A fold differs from a filter that hides the current row: no neighbouring row takes over. The
// view's current index stays valid and rests on the heading, while the source row reported is -1.
TEST_F(DataGridViewTest, AFoldOfTheCurrentRowsGroupLeavesItsHeadingCurrentAndNoRow) {
    grid->setGroupField("kind");
    show();
    QSignalSpy changed(grid, &TDataGrid::currentRowChanged);
    makeCurrent(3);
    const int g = 1;
    ASSERT_EQ(grid->groupValue(g), "支出");
    changed.clear();
    grid->setGroupExpanded(g, false);
    EXPECT_EQ(grid->currentSourceRow(), -1);
    EXPECT_EQ(grid->groupAtViewRow(grid->currentIndex().row()), g);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toInt(), -1);
    // Opened again, every group shown: a sort brings back a data row.
    grid->setGroupExpanded(g, true);
    changed.clear();
    // Sorted downwards, 收入 begins with id 2 and 支出 with id 1, so getting 3 back shows that the
    // former row was restored and not just the first one picked.
    grid->sortByColumn(kAmount, Qt::DescendingOrder);
    EXPECT_EQ(currentId(), 3);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(id(changed.last().at(0).toInt()), 3);
}

TEST_F(DataGridViewTest, TheViewScrollsToTheCurrentRowAfterAFilterAndASort) {
    QString error;
    QString sql;
    // For the added rows the amount equals the id, odd ids are 支出 and even ones 收入. So 290 has the
    // rows 291 to 300 above it in the descending sort, and the 支出 filter hides it.
    for (int i = 6; i <= 300; ++i)
        sql += QString("insert into t values (%1, '%2', 'n', %3, '2024-03-04');")
                   .arg(i)
                   .arg(i % 2 ? "支出" : "收入")
                   .arg(i);
    ASSERT_TRUE(conn.execScript(sql, error)) << error.toStdString();
    reopen();
    // A low window, so that the 300 rows cannot fit and the view has to scroll.
    show(700, 260);
    auto visible = [&] {
        return grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()));
    };
    makeCurrent(290);
    grid->scrollTo(grid->currentIndex());
    // Makes sure the list is scrolled at the start; otherwise the checks after the sorts would
    // prove nothing.
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);

    grid->sortByColumn(kAmount, Qt::DescendingOrder);  // 290 moves near the top
    EXPECT_EQ(currentId(), 290);
    EXPECT_TRUE(visible());
    grid->sortByColumn(kAmount, Qt::AscendingOrder);  // and back near the bottom
    EXPECT_TRUE(visible());
    grid->setColumnFilter("kind", {"支出"});  // 290 hidden: the first row, at the top
    // The ascending sort still holds, so the first 支出 row is id 4, which has the smallest amount,
    // and not id 1.
    EXPECT_EQ(currentId(), 4);
    EXPECT_TRUE(visible());
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

// The clicks on one title go round: ascending, descending, then back to the base order, with the
// sort indicator gone (-1). The base order is the query's own until the program sorts the list,
// and then it is the program's.
TEST_F(DataGridViewTest, AThirdClickOnATitleReturnsToTheListsOrder) {
    grid->setSortable(true);
    show();
    const QList<int> listOrder = {1, 2, 3, 4, 5};
    clickTitle(kAmount);
    EXPECT_EQ(shownIds(), QList<int>({4, 3, 5, 1, 2}));
    clickTitle(kAmount);
    EXPECT_EQ(shownIds(), QList<int>({2, 1, 5, 3, 4}));
    clickTitle(kAmount);
    EXPECT_EQ(shownIds(), listOrder);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1);
    clickTitle(kAmount);  // and round again
    EXPECT_EQ(shownIds(), QList<int>({4, 3, 5, 1, 2}));

    // A list the program sorted (newest first) returns to that order, also
    // after a new list.
    grid->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(shownIds(), QList<int>({5, 4, 3, 2, 1}));
    clickTitle(kAmount);
    clickTitle(kAmount);
    // The new list arrives after the second click and must not restart the round: the descending
    // order holds, and the next click still counts as the third.
    reopen();
    EXPECT_EQ(shownIds(), QList<int>({2, 1, 5, 3, 4}));
    clickTitle(kAmount);
    EXPECT_EQ(shownIds(), QList<int>({5, 4, 3, 2, 1}));
}

// Compares the text the bar shows with the full total. They are equal only when nothing was cut,
// and the column must also be at least as wide as that text in bold plus 6 pixels.
TEST_F(DataGridViewTest, TheTotalIsShownWholeAfterEveryListAndFilter) {
    QString error;
    ASSERT_TRUE(
        conn.execScript("update t set amount = 5000000.25 where id = 2;"
                        "update t set amount = -4999999 where id = 4;",
                        error))
        << error.toStdString();
    grid->setFooterSum("amount", {},
                       [](double s) { return "合计:￥" + QString::number(s, 'f', 2); });
    show();
    reopen();
    ASSERT_NE(sumsBar(), nullptr);
    QFont bold = sumsBar()->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // The sum grows past the cells' width when a filter drops the negative row.
    for (const QStringList& kinds : {QStringList(), QStringList{"支出"}, QStringList{"收入"}}) {
        SCOPED_TRACE(kinds.join(',').toStdString());
        grid->setColumnFilter("kind", kinds);
        const QString total = grid->totalFooter("amount");
        EXPECT_EQ(grid->shownTotalFooter("amount"), total);
        EXPECT_GE(grid->columnWidth(kAmount), fm.horizontalAdvance(total) + 6);
    }
    // The loop leaves the 收入 filter on: id 2 gives 5000000.25 and id 5 gives 7. The -4999999 of id
    // 4 belongs to 支出 and is left out, which makes the sum so long.
    EXPECT_EQ(grid->totalFooter("amount"), "合计:￥5000007.25");
    reopen();  // a new list measures again, still whole
    EXPECT_EQ(grid->shownTotalFooter("amount"), grid->totalFooter("amount"));
    EXPECT_GE(grid->columnWidth(kAmount), fm.horizontalAdvance(grid->totalFooter("amount")) + 6);
}

TEST_F(DataGridViewTest, ANarrowedColumnElidesItsTotalAndShowsItWholeAsTooltip) {
    grid->setFooterSum("amount", {},
                       [](double s) { return "合计:￥" + QString::number(s, 'f', 2); });
    show();
    reopen();
    const QString total = grid->totalFooter("amount");
    ASSERT_EQ(total, "合计:￥1016.50");
    dragWidth(kAmount, 50);
    grid->setColumnFilter("kind", {"收入"});  // the user's width holds; the text follows
    ASSERT_EQ(grid->columnWidth(kAmount), 50);
    // Read again because the filter changed the sum: 1000 and 7 remain of the earlier 1016.50.
    const QString full = grid->totalFooter("amount");
    const QString shown = grid->shownTotalFooter("amount");
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without the ellipsis, the rest must be the beginning of the full text, so the cut is at the
    // right end.
    EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();

    QWidget* bar = sumsBar();
    ASSERT_NE(bar, nullptr);
    QHeaderView* h = grid->horizontalHeader();
    // The bar and the grid's viewport have separate coordinates, so the column's position goes
    // through global ones. 20 pixels in is still inside a column 50 wide.
    const QPoint at = bar->mapFromGlobal(
        grid->viewport()->mapToGlobal(QPoint(h->sectionViewportPosition(kAmount) + 20, 0)));
    QHelpEvent help(QEvent::ToolTip, QPoint(at.x(), 5), bar->mapToGlobal(QPoint(at.x(), 5)));
    QApplication::sendEvent(bar, &help);
    // A Qt event starts out accepted, so this alone proves little; the tooltip's text below shows
    // that the bar answered. After the widening, a false means that the bar ignored the event.
    EXPECT_TRUE(help.isAccepted());
    EXPECT_EQ(QToolTip::text(), full);

    dragWidth(kAmount, 300);  // wide again: whole, no tooltip
    EXPECT_EQ(grid->shownTotalFooter("amount"), full);
    QHelpEvent again(QEvent::ToolTip, help.pos(), help.globalPos());
    QApplication::sendEvent(bar, &again);
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(DataGridViewTest, GroupFootersFitTheirColumnAfterAFilterAndAFold) {
    QString error;
    // Brings the sum of 收入 down to 1000 - 990 = 10, whose footer reads 10000000.00 after the
    // factor of a million. With id 5 filtered out it is 1000, and the footer reads 1000000000.00.
    ASSERT_TRUE(conn.execScript("update t set amount = -990 where id = 5;", error))
        << error.toStdString();
    grid->setGroupField("kind");
    grid->setFooterSum(
        "amount", [](double s) { return "本组合计:￥" + QString::number(s * 1e6, 'f', 2); },
        [](double s) { return QString::number(s); });
    show();
    reopen();
    // Takes the row-by-row width as the measure, so the column has to hold its widest cell
    // whichever that is.
    auto footerFits = [&] { return grid->columnWidth(kAmount) >= grid->rowByRowWidth(kAmount); };
    EXPECT_TRUE(footerFits());
    // Both groups are folded before the filter, so the footer grows while it is not on show.
    // Opening the group must then still find the column wide enough.
    grid->setGroupExpanded(1, false);
    grid->setGroupExpanded(0, false);
    grid->setColumnFilter("name", {"工资"});  // 收入's sum grows by two digits
    grid->setGroupExpanded(0, true);
    EXPECT_EQ(grid->groupFooter(0, "amount"), "本组合计:￥1000000000.00");
    EXPECT_TRUE(footerFits());
    // The footer's cell carries its whole text, for a column made narrower.
    const int footerRow = grid->viewRow(1) + 1;
    EXPECT_EQ(grid->model()->index(footerRow, kAmount).data(Qt::ToolTipRole).toString(),
              "本组合计:￥1000000000.00");
}

}  // namespace
