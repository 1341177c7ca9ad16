// The grid's value filters as the user meets them: the mark on a filtered
// column's title, the line under the grid that names the filters and clears
// them, and the value list with its search box, placed inside the screen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "GridFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridFilterPopup.h"

namespace {

// Drives a shown grid through its filter calls, real clicks and typed keys, then compares what it
// displays with expected texts, ids and sums. Set-up loads five rows, gives three columns captions
// and filters, and adds a sum under the amount column. The helpers read results back through the
// grid, its popup or the widget tree, so the checks follow what is on display. Filters stay set
// from one step of a test to the next, so the order of steps matters. A closed popup is deleted
// later through a posted event, which has to be flushed before another popup is looked up by name.
class DataGridFilterTest : public GridFixture {
protected:
    void SetUp() override {
        // Two names shared by four rows give repeated values to filter on. The fifth row has a
        // blank name, and the "(空白)" checks rely on it.
        Build(GridRowsScript("小红", "小明", "小红", "小明"));
        box->setContentsMargins(0, 0, 0, 0);
        grid->setCaption("kind", "类型");
        grid->setCaption("name", "操作员");
        grid->setCaption("day", "日期");
        grid->setFilterFields({"kind", "name", "day"});
        // The empty second argument leaves out a text for group sums; the last one formats the
        // total over the rows shown.
        grid->setFooterSum("amount", {}, [](double s) { return "合计:" + QString::number(s); });
        QApplication::processEvents();
    }

    QStringList ids() const {
        QStringList out;
        // View rows are not query rows once the grid filters or sorts, so each one goes through
        // sourceRow before field 0, the id, is read.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << db::Field(query.value(grid->sourceRow(r), 0)).asString();
        return out;
    }

    TDataGridFilterPopup* openPopup(const QString& field) {
        grid->showFilterPopup(field);
        // The lookup by object name gives null when no popup exists, so callers assert on the
        // result. It would also find a closed popup still waiting for its deferred deletion.
        return grid->findChild<TDataGridFilterPopup*>("FilterPopup");
    }

    static QStringList entries(const TDataGridFilterPopup* popup) {
        QStringList out;
        // Reads the popup's own model, which holds what the search left over. data() without a
        // role is the display text, so the blank value comes back as "(空白)" and not as an empty
        // string.
        const QAbstractItemModel* m = popup->list()->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
        return out;
    }

    static QString current(const TDataGridFilterPopup* popup) {
        // With no current entry the index is invalid and its data converts to an empty text, so
        // this needs no null check.
        return popup->list()->currentIndex().data().toString();
    }

    // Looked up afresh at each call because the line may not exist before the first filter is set.
    QWidget* line() const { return window.findChild<QWidget*>("GridFilters"); }
};

// Pixels of the mark's colour in the button at the right end of a column's title.
int markPixels(TDataGrid* grid, int column) {
    QHeaderView* h = grid->horizontalHeader();
    // Grabbing the viewport renders the header into an image, so windows lying over it on the
    // desktop do not disturb the count.
    const QImage image = h->viewport()->grab().toImage();
    const QColor mark = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const int right = h->sectionViewportPosition(column) + h->sectionSize(column);
    int n = 0;
    // Looks at the last 20 pixels of the column, clipped to the image. A column ending at x = 12
    // is scanned from 0 and not from -8.
    for (int x = std::max(0, right - 20); x < right && x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) n += QColor(image.pixel(x, y)) == mark;
    return n;
}

TEST_F(DataGridFilterTest, TheHeaderMarksExactlyTheFilteredColumns) {
    show();
    struct Case {
        QStringList kind, name, day;
    };
    // The cases run on one grid, and each sets all three filters, so a mark must also go away
    // again. From the third case to the fourth, for example, the name filter changes from one
    // value to an empty list, which removes it.
    const Case cases[] = {
        {{}, {}, {}},
        {{}, {"小红"}, {}},
        {{"支出"}, {"小红"}, {}},
        {{"支出"}, {}, {"2024-03-02", "2024-03-03"}},
        {{}, {""}, {}},  // the blank entry is a filter too
    };
    for (const Case& c : cases) {
        grid->setColumnFilter("kind", c.kind);
        grid->setColumnFilter("name", c.name);
        grid->setColumnFilter("day", c.day);
        QApplication::processEvents();
        const std::pair<const char*, bool> marks[] = {
            {"kind", !c.kind.isEmpty()}, {"name", !c.name.isEmpty()}, {"day", !c.day.isEmpty()}};
        for (const auto& [field, filtered] : marks) {
            SCOPED_TRACE(std::string(field) + " in case " +
                         (c.kind + c.name + c.day).join('|').toStdString());
            EXPECT_EQ(grid->hasFilterMark(field), filtered);
            // Painted by the grid itself, whatever the style does with colours.
            const int pixels = markPixels(grid, query.fieldIndex(field));
            // Only exact matches of the highlight colour are counted, so blended edge pixels are
            // left out and the check asks for a minimum. An unfiltered column must not have even
            // one such pixel.
            if (filtered)
                EXPECT_GT(pixels, 40);
            else
                EXPECT_EQ(pixels, 0);
        }
        // This column is not among the filter fields, so it stays unmarked in every case.
        EXPECT_FALSE(grid->hasFilterMark("amount"));
    }
}

TEST_F(DataGridFilterTest, TheLineUnderTheGridNamesTheFiltersInTheOrderSet) {
    show();
    EXPECT_EQ(grid->filterLineText(), "");
    EXPECT_TRUE(line() == nullptr || line()->isHidden());

    struct Step {
        const char* field;
        QStringList values;
        QString text;
    };
    // Each step builds on the ones before. A changed filter keeps its position, but one that was
    // removed and set again goes to the end: the name stands first until it is cleared, and later
    // returns after the kind. Values appear in the column's order, not in the order given, as the
    // two days passed in reverse show.
    const Step steps[] = {
        {"name", {"小红"}, "筛选：操作员 = 小红"},
        {"kind", {"支出"}, "筛选：操作员 = 小红，类型 = 支出"},
        {"name", {"小明"}, "筛选：操作员 = 小明，类型 = 支出"},  // keeps its place
        {"day",
         {"2024-03-03", "2024-03-02"},
         "筛选：操作员 = 小明，类型 = 支出，日期 = 2024-03-02、2024-03-03"},
        {"name", {}, "筛选：类型 = 支出，日期 = 2024-03-02、2024-03-03"},
        {"day", {}, "筛选：类型 = 支出"},
        {"name", {""}, "筛选：类型 = 支出，操作员 = (空白)"},
        {"kind", {}, "筛选：操作员 = (空白)"},
        {"name", {}, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text.toStdString());
        grid->setColumnFilter(s.field, s.values);
        QApplication::processEvents();
        EXPECT_EQ(grid->filterLineText(), s.text);
        ASSERT_NE(line(), nullptr);
        // isVisible is true only if the parents are visible too, which is why the window is shown
        // at the start. The line still exists after the last step, but hidden.
        EXPECT_EQ(line()->isVisible(), !s.text.isEmpty());
        if (!s.text.isEmpty()) {
            auto* label = line()->findChild<QLabel*>("GridFilterText");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), s.text);
        }
    }
    // Under the grid and its sums.
    EXPECT_EQ(box->indexOf(grid), 0);
    EXPECT_EQ(box->indexOf(window.findChild<QWidget*>("GridSums")), 1);
    EXPECT_EQ(box->indexOf(line()), 2);
}

TEST_F(DataGridFilterTest, TheLineKeepsTheFiltersOfANewListAndItsButtonClearsThemAll) {
    show();
    grid->setColumnFilter("name", {"小红"});
    grid->setColumnFilter("kind", {"收入"});
    // The two filters combine, and no 收入 row is named 小红, so the view is empty and its sum is 0.
    EXPECT_EQ(ids(), QStringList());
    EXPECT_EQ(grid->totalFooter("amount"), "合计:0");
    QString error;
    ASSERT_TRUE(query.open(error)) << error.toStdString();  // the next 查询
    QApplication::processEvents();
    // Opening the query again loads the same five rows, so an empty view shows that the filters
    // were applied to the new list as well.
    EXPECT_EQ(ids(), QStringList());
    EXPECT_EQ(grid->filterLineText(), "筛选：操作员 = 小红，类型 = 收入");
    ASSERT_NE(line(), nullptr);
    EXPECT_TRUE(line()->isVisible());

    auto* clear = line()->findChild<QAbstractButton*>("GridClearFilters");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), "清除筛选");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(ids(), QStringList({"1", "2", "3", "4", "5"}));
    // The full sum is back: 10.5 + 1000 + 2 - 3 + 7 = 1016.5.
    EXPECT_EQ(grid->totalFooter("amount"), "合计:1016.5");
    EXPECT_FALSE(line()->isVisible());
    EXPECT_FALSE(grid->hasFilterMark("name"));
    EXPECT_FALSE(grid->hasFilterMark("kind"));

    // Enter on the focused button clears as a click does.
    grid->setColumnFilter("day", {"2024-03-01"});
    // The click above hid the line, so a new filter has to bring it back before the button can
    // take the focus. The same button pointer is used again, which requires that the line is
    // hidden and not deleted when the filters go.
    QApplication::processEvents();
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_EQ(ids().size(), 5);
}

TEST_F(DataGridFilterTest, TheValueListIsNarrowedByItsSearchAndEnterChooses) {
    show();
    TDataGridFilterPopup* popup = openPopup("day");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(entries(popup), QStringList({"(全部)", "2024-03-01", "2024-03-02", "2024-03-03"}));
    EXPECT_EQ(current(popup), "(全部)");
    EXPECT_TRUE(popup->searchBox()->hasFocus());

    // The search matches anywhere in the text: "03-0" is found inside all three days but not in
    // "(全部)", which therefore drops out.
    QTest::keyClicks(popup->searchBox(), "03-0");
    EXPECT_EQ(entries(popup), QStringList({"2024-03-01", "2024-03-02", "2024-03-03"}));
    EXPECT_EQ(current(popup), "2024-03-01");  // the first match
    // The key goes to the search box, yet the current entry of the list moves, so the user can
    // choose without leaving the box.
    QTest::keyClick(popup->searchBox(), Qt::Key_Down);
    EXPECT_EQ(current(popup), "2024-03-02");
    // The search text is now "03-02", which leaves a single day.
    QTest::keyClicks(popup->searchBox(), "2");  // still listed: stays current
    EXPECT_EQ(entries(popup), QStringList({"2024-03-02"}));
    QTest::keyClick(popup->searchBox(), Qt::Key_Return);
    EXPECT_EQ(ids(), QStringList({"2", "3"}));
    EXPECT_EQ(grid->columnFilter("day"), QStringList({"2024-03-02"}));
    // Deferred deletions wait for the event loop, so they are delivered by hand here. Without this
    // the lookup below could still find the closed popup.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid->findChild<TDataGridFilterPopup*>(), nullptr);

    // The list opens on the chosen value; a search that matches nothing
    // chooses nothing; clearing it brings "(全部)" back; Esc leaves the filter.
    popup = openPopup("day");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(current(popup), "2024-03-02");
    popup->searchBox()->setText("1999");
    EXPECT_EQ(entries(popup), QStringList());
    // Key_Enter is the keypad's key and Key_Return the main one; both are covered in this test.
    // With an empty list there is nothing to choose, so the popup stays open.
    QTest::keyClick(popup->searchBox(), Qt::Key_Enter);
    EXPECT_TRUE(popup->isVisible());
    popup->searchBox()->clear();
    EXPECT_EQ(entries(popup).size(), 4);
    EXPECT_EQ(entries(popup).first(), "(全部)");
    QTest::keyClick(popup->searchBox(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(grid->columnFilter("day"), QStringList({"2024-03-02"}));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Texts are searched as shown, the blank entry by its name; "(全部)" by a click.
    grid->setColumnFilter("day", {});
    // The day filter had to go first. With 2024-03-02 kept, only rows 2 and 3 would supply names,
    // and the blank name of row 5 would not be offered.
    popup = openPopup("name");
    ASSERT_NE(popup, nullptr);
    popup->searchBox()->setText("红");
    EXPECT_EQ(entries(popup), QStringList({"小红"}));
    popup->searchBox()->setText("空白");
    EXPECT_EQ(entries(popup), QStringList({"(空白)"}));
    QTest::keyClick(popup->searchBox(), Qt::Key_Return);
    EXPECT_EQ(ids(), QStringList({"5"}));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    popup = openPopup("name");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(current(popup), "(空白)");
    const QModelIndex all = popup->list()->model()->index(0, 0);
    // Item rectangles are in viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    QTest::mouseClick(popup->list()->viewport(), Qt::LeftButton, {},
                      popup->list()->visualRect(all).center());
    EXPECT_EQ(grid->columnFilter("name"), QStringList());
    EXPECT_EQ(ids(), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_F(DataGridFilterTest, TheValueListComesInTheColumnsOrderSortedOrNot) {
    QString error;
    ASSERT_TRUE(
        conn.execScript("insert into t values (6, 'b', 'Zoe', 0.5, null);"
                        "insert into t values (7, 'A', '阿姨', 20, '');",
                        error))
        << error.toStdString();
    // The query is run again so that the two inserted rows reach the grid.
    ASSERT_TRUE(query.open(error)) << error.toStdString();
    const QStringList names = {"", "Zoe", "阿姨", "小红", "小明"};  // ASCII first, then pinyin
    // Ordered as numbers: as texts, "10.5" and "1000" would come before "2". The values are
    // available although the amount is not a filter field.
    const QStringList amounts = {"-3", "0.5", "2", "7", "10.5", "20", "1000"};
    const QStringList kinds = {"A", "b", "收入", "支出"};
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "after a sort by each column" : "unsorted");
        // Sorts in descending order, so a list that merely followed the rows on display would come
        // out reversed.
        if (sorted)
            for (int c : {1, 2, 3}) grid->sortByColumn(c, Qt::DescendingOrder);
        EXPECT_EQ(grid->filterValues("name"), names);
        EXPECT_EQ(grid->filterValues("amount"), amounts);
        EXPECT_EQ(grid->filterValues("kind"), kinds);
    }
}

TEST_F(DataGridFilterTest, TheValueListTakesTheGridsSelectionColour) {
    // The program's style sheet colours the selection of its tables.
    window.setStyleSheet(
        "QTableView { selection-background-color: #2e8b8b; selection-color: white; }");
    show();
    TDataGridFilterPopup* popup = openPopup("kind");
    ASSERT_NE(popup, nullptr);
    // A view paints its selection from the active or the inactive colours, depending on whether
    // its window is active, so both must carry the style sheet's colour.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(popup->list()->palette().color(group, QPalette::Highlight), QColor("#2e8b8b"));
        EXPECT_EQ(popup->list()->palette().color(group, QPalette::HighlightedText),
                  QColor("white"));
    }
    popup->close();
}

TEST(DataGridFilterPlacement, APopupIsMovedAndShrunkIntoTheScreen) {
    const QRect screen(0, 0, 1366, 768);
    struct Case {
        const char* what;
        QRect anchor;
        QSize size;
        QRect expected;
    };
    // The wanted place is the anchor's left edge and just below it: 100 + 24 = 124. At the right
    // edge x becomes 1366 - 200 = 1166. For the anchor at 600, 144 pixels remain below and 600
    // above, so the popup ends at the anchor's top: 600 - 300 = 300. With 444 below and 300 above,
    // a height of 700 fits neither, so it takes the larger side and shrinks to 444.
    const Case cases[] = {
        {"room below", {100, 100, 80, 24}, {200, 300}, {100, 124, 200, 300}},
        {"right edge", {1300, 100, 66, 24}, {200, 300}, {1166, 124, 200, 300}},
        {"left of the screen", {-50, 100, 60, 24}, {200, 300}, {0, 124, 200, 300}},
        {"more room above", {100, 600, 80, 24}, {200, 300}, {100, 300, 200, 300}},
        {"little room either way", {100, 300, 80, 24}, {200, 700}, {100, 324, 200, 444}},
        {"wider than the screen", {100, 100, 80, 24}, {2000, 300}, {0, 124, 1366, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = TDataGridFilterPopup::placement(c.anchor, c.size, screen);
        EXPECT_EQ(r, c.expected);
        EXPECT_TRUE(screen.contains(r));
    }
}

TEST_F(DataGridFilterTest, TheValueListOpensInsideTheScreenWhenItsColumnIsScrolledOff) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Scrolling by pixel makes the scroll bar's value a pixel offset; by item, 600 would count
    // columns.
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Five columns of 260 make 1300 pixels in a window of 450, so there is plenty to scroll.
    for (int c = 0; c < 5; ++c) grid->setColumnWidth(c, 260);
    struct Case {
        const char* what;
        int windowX;     // from the screen's left
        bool rightEdge;  // the window reaches past the screen's right edge
        int scroll;      // horizontal scroll in pixels; -1: to the end
        const char* field;
    };
    // Name is column 2 and spans 520 to 780, so a scroll of 600 hides its first 80 pixels. Kind
    // spans 260 to 520, and a window 200 left of the screen leaves 60 of the column's offset
    // before it on screen.
    const Case cases[] = {
        {"column's left scrolled off", 0, true, 600, "name"},
        {"window partly off the left of the screen", -200, false, 0, "kind"},
        {"window partly off the right of the screen", 0, true, -1, "day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.resize(450, 250);
        // With rightEdge set, windowX is not used: the window starts 300 pixels before the edge
        // and, being 450 wide, reaches well past it.
        const int x = c.rightEdge ? screen.right() - 300 : screen.left() + c.windowX;
        window.move(x, screen.top() + 40);
        window.show();
        QApplication::processEvents();
        QScrollBar* bar = grid->horizontalScrollBar();
        // The bar's maximum is known only after the window has been laid out, hence the events
        // processed before this.
        bar->setValue(c.scroll < 0 ? bar->maximum() : c.scroll);
        QApplication::processEvents();
        TDataGridFilterPopup* popup = openPopup(c.field);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(screen.contains(popup->geometry()))
            << popup->geometry().x() << "," << popup->geometry().y() << " "
            << popup->geometry().width() << "x" << popup->geometry().height();
        // Under the title's visible part, not under the part scrolled away.
        QHeaderView* h = grid->horizontalHeader();
        // The point just below the header's left end, in screen coordinates like the popup's
        // geometry.
        const QPoint viewportLeft = h->viewport()->mapToGlobal(QPoint(0, h->height()));
        EXPECT_GE(popup->geometry().left(), std::max(viewportLeft.x(), screen.left()));
        EXPECT_EQ(popup->geometry().top(), viewportLeft.y());
        popup->close();
        // Removes the closed popup so that the next case finds its own.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
