// The asset picker and the asset detail dialog, shown modally offscreen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

#include "ShowWindow.h"
#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "bookkeeping/SeqAssetsWrites.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInComeFrm.h"
#include "bookkeeping/SeqFixedRetBorrFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/MoneyFixture.h"
#include "tests/support/PickerAnswer.h"

namespace {

// Runs f on the modal dialog of type D once it is up, then closes it by `close`.
template <class D>
void whenShown(std::function<void(D&)> f) {
    // The zero timer is served by the event loop that exec() starts, so whenShown has to be called
    // before exec() or before the click that opens the dialog. f must close the dialog itself, or
    // exec() does not return. An ASSERT in the lambda leaves the lambda alone, not the test.
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        f(*d);
    });
}

// Base for the picker tests: asset() writes a row, pick() runs a picker over the table, and
// listed() reads back what that run left in the shared ADSelectAssets query.
class PickerTest : public MoneyFixture {
protected:
    // One asset: kind by item (21.. physical, 31.. investment, 10.. money).
    void asset(int id, const QString& name, int item, int status = 0, int returnState = 0,
               int borrow = 0, const QString& diff = "0", const QString& income = "0",
               int payType = 1) {
        // Chained arg() calls fill the lowest-numbered marker still present, so the calls follow
        // the marker numbers and not the column order: %7 stands before %5 in the SQL. Both %1 are
        // filled at once, so asset 5 also gets 'N5'. A name holding a marker such as %3 would be
        // filled by the later calls.
        p.exec(QString("insert into assets values (%1, '%2', %3, 100000, %4, "
                       "'2024-01-01 00:00:00', 1, 2, 50, 100, 'N%1', 2, 0, 40, 80, 0, 0, 0, 0, "
                       "%7, %9, 0, 0, 0, %6, 0, %5, 0, %8)")
                   .arg(id)
                   .arg(name)
                   .arg(item)
                   .arg(status)
                   .arg(returnState)
                   .arg(borrow)
                   .arg(diff)
                   .arg(income)
                   .arg(payType));
    }
    // The assets_id column of the picker's list, in its order.
    QStringList listed() {
        // Reads the model's query rather than the grid, so it works after pick() has destroyed its
        // picker. The ids are those of the latest run.
        QStringList ids;
        db::Query& q = p.model().ADSelectAssets;
        for (int r = 0; r < q.recordCount(); ++r)
            ids << db::Field(q.value(r, q.fieldIndex("assets_id"))).asString();
        return ids;
    }
    // Shows a picker with the filters and answers it with `ok`.
    bool pick(std::function<void(TSelectAssetsForm&)> filters, bool ok, int row = 0) {
        // The filters are set before exec(), and FSelected is read afterwards while the picker
        // still exists. Row 0 is not selected explicitly: the default leaves the picker on the row
        // it starts with, which is what OK then takes.
        TSelectAssetsForm picker;
        filters(picker);
        whenShown<TSelectAssetsForm>([ok, row](TSelectAssetsForm& d) {
            if (row > 0) d.dxDBGrid1->selectRow(row);
            (ok ? d.SpOk : d.SpOut)->click();
        });
        picker.exec();
        return picker.FSelected;
    }
};

// Ids and items are deliberately out of step, so the expected order cannot come from ids: 3 (item
// 10), 6 (item 21), 5 (item 22), 8 (item 31). Assets 7 and 9 have status 2 and 1, so they drop out
// unless a case asks for their status.
TEST_F(PickerTest, FiltersAndOrder) {
    asset(5, "汽车甲", 22);
    asset(6, "房子", 21, 0, 1, 9);
    asset(7, "旧车", 22, 2);  // sold out
    asset(8, "股票A", 31);
    asset(9, "注销房", 21, 1);  // cancelled
    addAsset(3, "钱包", 10, "10");
    const struct {
        const char* name;
        std::function<void(TSelectAssetsForm&)> filters;
        QStringList ids;
    } cases[] = {
        {"no filter: status 0 of every kind, by kind and item",
         [](TSelectAssetsForm&) {},
         {"3", "6", "5", "8"}},
        {"physical", [](TSelectAssetsForm& f) { f.FAssetsType = "2"; }, {"6", "5"}},
        {"investment", [](TSelectAssetsForm& f) { f.FAssetsType = "3"; }, {"8"}},
        {"item", [](TSelectAssetsForm& f) { f.FAcctbkItem = "22"; }, {"5"}},
        {"one asset", [](TSelectAssetsForm& f) { f.FAssetsId = "6"; }, {"6"}},
        {"status 2", [](TSelectAssetsForm& f) { f.FStatus = "2"; }, {"7"}},
        {"outstanding loans",
         [](TSelectAssetsForm& f) {
             // Assets 5 and 6 are both physical with status 0. Only 6 was written with return
             // state 1, so it alone is left.
             f.FAssetsType = "2";
             f.FReturnState = "1";
         },
         {"6"}},
    };
    // Each case lists at least one asset, so OK has a row to take and pick() must return true.
    // listed() has to follow its own pick(), as the next one reopens the query.
    for (const auto& c : cases) {
        EXPECT_TRUE(pick(c.filters, true)) << c.name;
        EXPECT_EQ(listed(), c.ids) << c.name;
    }
    // Filtering and choosing must not raise a message in any of the cases.
    EXPECT_TRUE(p.prompts().shown().empty());
}

// Covers the three ways a picker can end: cancelled, answered with OK on a row, and answered with
// OK on an empty list.
TEST_F(PickerTest, ResultAndCurrentRow) {
    asset(5, "汽车甲", 22);
    asset(6, "汽车乙", 22);
    const auto physical = [](TSelectAssetsForm& f) { f.FAssetsType = "2"; };
    EXPECT_FALSE(pick(physical, false)) << "取消";
    // Rows count from 0, so row 1 is the second asset, 6. Choosing a row other than the first
    // shows that the selection moves the query's record too.
    EXPECT_TRUE(pick(physical, true, 1));
    // The query stays open on the chosen row after the picker is gone.
    EXPECT_EQ(p.model().ADSelectAssets.fieldByName("assets_id").asString(), "6");
    EXPECT_EQ(p.model().ADSelectAssets.fieldByName("class_note").asString(), "实物类资产");
    // No asset of type 3 exists here, so OK has nothing to take and FSelected must stay false.
    EXPECT_FALSE(pick([](TSelectAssetsForm& f) { f.FAssetsType = "3"; }, true)) << "empty list";
}

TEST_F(PickerTest, CaptionsAndTheMoneyLayout) {
    addAsset(3, "钱包", 10, "10");
    TSelectAssetsForm picker;
    picker.FAssetsType = "1";
    QStringList shownCaptions;
    QList<int> widths;
    int room = 0;
    whenShown<TSelectAssetsForm>([&](TSelectAssetsForm& d) {
        QApplication::processEvents();  // the widths set after the list
        TDataGrid* g = d.dxDBGrid1;
        QHeaderView* h = g->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            // Walks the columns in visual order and maps each to its logical index, so the
            // captions come out as they stand on screen. Hidden columns are skipped, since
            // headerData would give captions for them too.
            const int col = h->logicalIndex(v);
            if (g->isColumnHidden(col)) continue;
            shownCaptions << g->model()->headerData(col, Qt::Horizontal).toString();
            widths << g->columnWidth(col);
        }
        // Measured while the dialog is still up and laid out, in the same state as the widths.
        room = g->viewport()->width();
        d.SpOut->click();
    });
    picker.exec();
    EXPECT_EQ(picker.windowTitle(), "选择资产");
    EXPECT_EQ(shownCaptions, QStringList({"资产科目", "资产名称", "资产金额"}));
    // 170, 300 and 150, grown alike to fill the grid.
    ASSERT_EQ(widths.size(), 3);
    // An exact sum, so rounding while the columns grow may not leave a gap or bring up a scroll
    // range.
    EXPECT_EQ(widths[0] + widths[1] + widths[2], room);
    // 620 is 170 + 300 + 150. A wider room proves that the columns really had to grow, otherwise
    // the ratio checks would say nothing about growth.
    EXPECT_GT(room, 620);
    // Scales the width back by the growth of the first column: with 340 and 600, 600 * 170 / 340
    // gives 300. The tolerance of 2 allows for whole-pixel rounding.
    EXPECT_NEAR(widths[1] * 170.0 / widths[0], 300, 2);
    EXPECT_NEAR(widths[2] * 170.0 / widths[0], 150, 2);
    EXPECT_EQ(picker.SpOk->text(), "确定");
    EXPECT_EQ(picker.SpOut->text(), "取消");
    EXPECT_EQ(picker.SpQryDetail->text(), "查询资产详细信息");
}

// The delegates' own option set-up, which they keep protected.
struct StyledDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// Checks what the cells display, not what the query holds: the delegate is asked for the text and
// alignment it would paint, and the column widths are compared with the room their contents need.
TEST_F(PickerTest, AmountsAsMoneyQuantitiesRightAlignedColumnsFillTheGrid) {
    // A long name and a seven-digit balance strain the column widths. The price is 1280000.5 / 12
    // rounded to two decimals, 106666.71, so money and plain number formats can be told apart.
    p.exec(
        "insert into assets select 5, '城东花园三室两厅住房', 21, 100000, 0, "
        "'2024-01-01 00:00:00', 1, 12, 106666.71, 1280000.5, 'F-1', 12, 0, 0, 0, 0, 0, 0, 0, "
        "0, 1, 0, 0, 0, 0, 0, 0, 0, 0");
    asset(6, "藏品", 21);
    TSelectAssetsForm picker;
    picker.FAssetsType = "2";
    QMap<QString, QString> text;
    QMap<QString, int> align;
    int sum = 0, room = 0;
    QStringList cut;
    whenShown<TSelectAssetsForm>([&](TSelectAssetsForm& d) {
        QApplication::processEvents();
        TDataGrid* g = d.dxDBGrid1;
        const db::Query& q = p.model().ADSelectAssets;
        for (const char* f : {"name", "assets_name", "balance", "count_now", "price_now"}) {
            // viewRow(0) gives the grid's row for the first record. The column is looked up by
            // field name, so the check does not depend on the field order of the query.
            const QModelIndex i = g->model()->index(g->viewRow(0), q.fieldIndex(f));
            auto* styled = qobject_cast<QStyledItemDelegate*>(g->itemDelegateForIndex(i));
            ASSERT_NE(styled, nullptr);
            // initStyleOption is protected in Qt. StyledDelegate's using-declaration makes the
            // name reachable, while the member pointer still has the base class type, so it can be
            // applied to the grid's delegate without casting it to StyledDelegate.
            QStyleOptionViewItem o;
            o.initFrom(g);
            (styled->*(&StyledDelegate::initStyleOption))(&o, i);
            text[f] = o.text;
            // The mask drops the vertical bits, so the comparison with AlignRight or AlignLeft is
            // about the horizontal side alone.
            align[f] = int(o.displayAlignment & Qt::AlignHorizontal_Mask);
        }
        QHeaderView* h = g->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (g->isColumnHidden(c)) continue;
            sum += g->columnWidth(c);
            // A column narrower than its size hint would elide some text. The field names are
            // collected so that a failure tells which columns were too narrow.
            if (g->columnWidth(c) < g->sizeHintForColumn(c)) cut << q.fieldNames()[c];
        }
        room = g->viewport()->width();
        d.SpOut->click();
    });
    picker.exec();
    // The balance gets the currency sign, thousands separators and two decimals, while the unit
    // price below stays a plain number although it is an amount too.
    EXPECT_EQ(text["balance"], "￥1,280,000.50");
    EXPECT_EQ(text["price_now"], "106666.71");
    EXPECT_EQ(text["count_now"], "12");
    EXPECT_EQ(text["assets_name"], "城东花园三室两厅住房");
    for (const char* f : {"balance", "price_now", "count_now"})
        EXPECT_EQ(align[f], int(Qt::AlignRight)) << f;
    EXPECT_EQ(align["name"], int(Qt::AlignLeft));
    EXPECT_EQ(sum, room) << "the columns share the grid's width";
    EXPECT_TRUE(cut.isEmpty()) << cut.join(',').toStdString();
}

// Works on pixels: the grid is grabbed to an image, and the lower half of each row, where the kind
// is written, is compared with its background colour.
TEST_F(PickerTest, TheKindLineSpansTheWholeRowUnderItsCells) {
    asset(5, "房子", 21);
    asset(6, "汽车", 22);
    TSelectAssetsForm picker;
    picker.FAssetsType = "2";
    picker.resize(700, 400);
    whenShown<TSelectAssetsForm>([&](TSelectAssetsForm& d) {
        QApplication::processEvents();
        auto* g = qobject_cast<TSelectAssetsGrid*>(d.dxDBGrid1);
        ASSERT_NE(g, nullptr);
        // Focus takes effect in the active window, so the dialog is activated before the grid gets
        // focus. Without focus the check for a missing focus frame would prove nothing.
        QApplication::setActiveWindow(&d);
        g->setFocus(Qt::TabFocusReason);  // a cell would show its focus frame
        // A narrow first column: the kind's name runs on past it.
        // Dragged by the user, so that it stays narrow (the columns then grow
        // in proportion to fill the grid, this one too).
        QHeaderView* header = g->horizontalHeader();
        // Qt clamps a section to the minimum size, so the minimum has to go below the 10 pixels
        // set further down.
        header->setMinimumSectionSize(4);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(header->viewport(), &press);
        // The width changes between the press and the release, which is what makes it count as a
        // drag by the user.
        g->setColumnWidth(p.model().ADSelectAssets.fieldIndex("name"), 10);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(header->viewport(), &release);
        // Lets the resize settle before the grab, so the image and the column positions read below
        // belong to the same layout.
        QApplication::processEvents();
        const QImage img = g->viewport()->grab().toImage();
        const QColor highlight = g->palette().color(QPalette::Highlight);
        QList<int> edges;  // the right edge of every shown column, the grid line
        QHeaderView* h = g->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            // The -1 gives the last pixel inside the column: one at position 0 with width 10 has
            // its edge at 9.
            if (!g->isColumnHidden(c))
                edges << g->columnViewportPosition(c) + g->columnWidth(c) - 1;
        }
        ASSERT_GE(edges.size(), 6);
        for (int r = 0; r < 2; ++r) {
            SCOPED_TRACE(r);
            // The band starts halfway down the row and must run over the full header length, from
            // x = 0, whatever the width of the first column.
            const QRect band = g->previewRect(r);
            EXPECT_EQ(band.left(), 0);
            EXPECT_EQ(band.width(), h->length());
            EXPECT_EQ(band.top(), g->rowViewportPosition(r) + g->rowHeight(r) / 2);
            // The background sample is taken just inside the right end of the band, away from the
            // text at the left, so it can serve as reference for the pixels below.
            const QColor back = img.pixelColor(edges.last() - 3, band.center().y());
            if (r == 0) {
                EXPECT_EQ(back, highlight) << "the chosen row, its kind line too";
            }
            // No column line crosses the band (beside the text).
            const int textEnd = 8 + g->fontMetrics().horizontalAdvance("实物类资产") + 2;
            int crossed = 0;
            // The last edge is left out: it ends the grid and does not separate two columns.
            for (int x : edges.mid(0, edges.size() - 1)) {
                if (x <= textEnd) continue;
                ++crossed;
                EXPECT_EQ(img.pixelColor(x, band.center().y()), back) << x;
            }
            // Guards against an empty check: if the text covered nearly all edges, the loop above
            // would pass without having compared anything.
            EXPECT_GE(crossed, 3);
            // The text goes on past the first column.
            EXPECT_LT(edges[0] + 40, textEnd) << "the first column is narrower than the kind";
            // One pixel unlike the background is enough. The strip starts 2 pixels past the first
            // column's edge, so its line is not counted, and the check above makes sure that the
            // strip ends before the text does.
            bool inked = false;
            for (int x = edges[0] + 2; x < edges[0] + 40; ++x)
                for (int y = band.top(); y <= band.bottom(); ++y)
                    inked = inked || img.pixelColor(x, y) != back;
            EXPECT_TRUE(inked);
        }
        // The chosen row is highlighted in every cell, without a focus frame
        // round the current one: inside each cell's left edge, all highlight.
        QList<int> insides = {1};
        // An edge is the last pixel of its cell, so edge + 1 is the first pixel of the next cell
        // and edge + 2 the second. That matches the 1 used for the first cell, which starts at 0.
        for (int i = 0; i + 1 < edges.size(); ++i) insides << edges[i] + 2;
        // The y range stays in the upper half of row 0, above the kind line, and leaves out the
        // outermost pixels.
        for (int x : insides)
            for (int y = 1; y < g->rowHeight(0) / 2 - 1; ++y)
                EXPECT_EQ(img.pixelColor(x, y), highlight) << x << "," << y;
        d.SpOut->click();
    });
    picker.exec();
}

// Renaming the table makes the picker's select fail while the dialog itself still opens, so OK is
// clicked on a picker without a list.
TEST_F(PickerTest, AFailedListIsAWarning) {
    p.exec("alter table assets rename to assets_gone");
    TSelectAssetsForm picker;
    whenShown<TSelectAssetsForm>([](TSelectAssetsForm& d) { d.SpOk->click(); });
    picker.exec();
    EXPECT_FALSE(picker.FSelected);
    // ASSERT, since last() needs a prompt to look at. The count of one also shows that clicking OK
    // adds no second message.
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Warning);
    EXPECT_EQ(p.prompts().last().text, "查询失败！");
    p.exec("alter table assets_gone rename to assets");
}

// ---- A loan left after the asset was sold out

TEST_F(PickerTest, SoldOutAssetsWithAnOpenLoanAreOfferedOnlyForRepayment) {
    asset(5, "房子", 21, 0, 1, 9);        // normal, loan outstanding
    asset(6, "卖掉的房", 21, 2, 1, 10);   // sold out, loan outstanding
    asset(7, "卖掉的车", 22, 2, 0, 11);   // sold out after its loan was closed
    asset(8, "卖掉的铺", 21, 2, 0);       // sold out, bought without a loan
    asset(12, "注销的房", 21, 1, 1, 12);  // cancelled
    asset(13, "卖掉的股", 31, 2, 1, 13);  // an investment never has a loan to repay
    // Asset 6 is the sold-out row that belongs in the list. The others fail on one point or more:
    // 7 and 8 have return state 0, 12 has status 1, and 13 matches 6 in both but is an investment.
    const struct {
        const char* name;
        std::function<void(TSelectAssetsForm&)> filters;
        QStringList ids;
    } cases[] = {
        {"repayment",
         [](TSelectAssetsForm& f) {
             // The same type and return state as in the outstanding-loans case of FiltersAndOrder.
             // FSoldOutLoans is what adds asset 6, of status 2, to the normal asset 5.
             f.FAssetsType = "2";
             f.FReturnState = "1";
             f.FSoldOutLoans = true;
         },
         {"5", "6"}},
        {"no kind given: still physical assets only among the sold-out",
         [](TSelectAssetsForm& f) { f.FSoldOutLoans = true; },
         {"5", "6"}},
        {"without it: status 0 only", [](TSelectAssetsForm& f) { f.FAssetsType = "2"; }, {"5"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(pick(c.filters, true)) << c.name;
        EXPECT_EQ(listed(), c.ids) << c.name;
    }
}

// Plays one house through purchase on a loan, sale and repayment, using the real booking windows,
// and checks the stored rows after each step.
class SoldOutLoanTest : public PickerTest {
protected:
    void SetUp() override {
        addAsset(1, "工资卡", 12, "500000", "6228");
        // Fixes the asset counter, so that the next two ids drawn are known: 301 for the house and
        // 302 for its loan.
        p.exec("update Seq set SeqId=301 where SeqType=3");
        asset(20, "汽车", 22);  // a car bought outright, still held
    }
    // A house bought for 300000, 200000 of it on a loan, as the purchase writes it.
    int buyHouseOnLoan() {
        // The parts must add up: 100000 paid from asset 1 plus 200000 borrowed make the cost of
        // 300000. The same figures go into the booking and into the house's row.
        FixedInBooking b;
        b.seqDate = b.createDate = "2024-01-02";
        b.userId = "100000";
        b.paid = "100000";
        b.payAssets = "1";
        b.borrowed = "200000";
        b.hasLoan = true;
        b.count = "1";
        b.cost = "300000";
        AssetRow& a = b.asset;
        // The house draws its id before the loan does, which is why it gets 301. a and l are
        // references, so filling them fills the booking itself.
        a.assetsId = GetNextSeqId(p.model().AdQuery, codes::kCounterAsset);
        a.assetsName = "住房";
        a.acctbkItem = "21";
        a.userId = "100000";
        a.createDate = "2024-01-02 09:00:00";
        a.countNow = a.buyCountAll = 1;
        a.priceNow = a.balance = a.buyCostPrice = a.buyChargeAll = 300000;
        a.payType = "2";
        a.payFirst = 100000;
        a.payAssetsId = "1";
        a.payBorrow = 200000;
        a.returnState = codes::kLoanOutstanding;
        AssetRow& l = b.loan;
        l.assetsId = GetNextSeqId(p.model().AdQuery, codes::kCounterAsset);
        l.assetsName = "中国银行_购买住房贷款";
        l.acctbkItem = "11";
        l.userId = "100000";
        l.createDate = a.createDate;
        l.countNow = 1;
        // A debt is kept as a negative balance, and repayments bring it up towards 0.
        l.balance = -200000;
        l.bankId = "3";
        // Ties the house to its loan, so it has to come after the loan has drawn its id.
        a.borrowAssetsId = QString::number(l.assetsId);
        // The method returns an int, and gtest's ASSERT macros need a void function, hence EXPECT
        // here.
        const BookingResult r = WriteFixedIn(p.model(), b);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return a.assetsId;
    }
    // The ids the window's picker offers (it is then cancelled).
    template <class W>
    QStringList offeredBy(W& w) {
        QStringList ids;
        // Armed before the click, since SpSelect's picker is modal and click() returns after it
        // has closed. By then ids is filled, so capturing it by reference is sound.
        whenShown<TSelectAssetsForm>([&ids](TSelectAssetsForm& d) {
            db::Query& q = QvModel->ADSelectAssets;
            for (int r = 0; r < q.recordCount(); ++r)
                ids << db::Field(q.value(r, q.fieldIndex("assets_id"))).asString();
            d.SpOut->click();
        });
        w.SpSelect->click();
        return ids;
    }
    // Lays the answer ready before the click that opens the picker, then makes w the active window
    // again. The final check confirms that the window took over the id.
    template <class W>
    void choose(W& w, const QString& id) {
        PickNextAsset(id);
        w.SpSelect->click();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        ASSERT_EQ(w.AssetsId(), id);
    }
    using PickerTest::choose;
    QString col(int id, const QString& column) {
        return p.scalar(QString("select %1 from assets where assets_id=%2").arg(column).arg(id));
    }
};

// Follows asset 1 through the whole story: 500000 - 100000 paid down + 350000 from the sale =
// 750000, then - 50000 = 700000 and - 150000 = 550000.
TEST_F(SoldOutLoanTest, AHouseSoldOutOnAnOpenLoanIsRepaidAndClosed) {
    const int house = buyHouseOnLoan();  // 301, its loan 302
    ASSERT_EQ(house, 301);
    {
        auto w = ShowActive<TSeqFixedSellForm>();
        choose(*w, "301");
        w->ESellCount->setText("1");
        w->ESellValue->setText("350000");
        choose(w->CBPayAssets, "工资卡");
        choose(w->CBOperator, "管理员");
        // The answer has to be in place before SpAdd is clicked, because the click asks for
        // confirmation and goes on within the same call.
        p.prompts().answerYes();
        w->SpAdd->click();
        // Entry 0 is the question, entry 1 the result. value() gives an empty string when there is
        // no second message, so a failed booking shows up as a mismatch and not as a crash.
        ASSERT_EQ(messages().value(1), "0:卖出录入成功!");
    }
    // What the sale leaves: sold out, the loan as it was.
    EXPECT_EQ(col(301, "status"), "2");
    EXPECT_EQ(col(301, "return_state"), "1");
    EXPECT_EQ(col(301, "borrow_assets_id"), "302");
    EXPECT_EQ(balance(1), "750000");

    // Every other window's picker offers assets of status 0 only.
    EXPECT_EQ(offeredBy(*ShowActive<TSeqFixedSellForm>()), QStringList({"20"}));
    EXPECT_EQ(offeredBy(*ShowActive<TSeqFixedAddPayForm>()), QStringList({"20"}));
    EXPECT_EQ(offeredBy(*ShowActive<TSeqFixedInComeForm>()), QStringList({"20"}));

    auto w = ShowActive<TSeqFixedRetBorrForm>();
    // The car, 20, is still held but has no open loan, so here the list is the reverse of the
    // other windows'.
    EXPECT_EQ(offeredBy(*w), QStringList({"301"}));
    choose(*w, "301");
    EXPECT_EQ(w->findChild<QLineEdit*>("DEName")->text(), "住房");
    EXPECT_EQ(w->findChild<QLineEdit*>("DEBorrName")->text(), "中国银行_购买住房贷款");
    EXPECT_TRUE(w->EReturnBorrow->isEnabled());
    EXPECT_TRUE(w->SpAdd->isEnabled());
    // Clears the prompts first, so that messages() holds this booking alone and can be compared as
    // a whole list. The asset is not chosen here: the window must already hold one.
    auto repay = [&](const QString& amount, bool all) {
        p.prompts().clear();
        w->EReturnBorrow->setText(amount);
        w->CHBIsAll->setChecked(all);
        choose(w->CBPayAssets, "工资卡");
        choose(w->CBOperator, "管理员");
        p.prompts().answerYes();
        w->SpAdd->click();
        EXPECT_EQ(messages(),
                  QStringList({"?:确认要保存本次操作吗？", "0:实物类资产还贷款录入成功!"}));
    };
    // Part of the loan: the debt goes from -200000 to -150000, and the return state stays 1
    // because something is still owed.
    repay("50000", false);
    EXPECT_EQ(col(301, "return_borrow"), "50000");
    EXPECT_EQ(col(301, "return_state"), "1");
    EXPECT_EQ(col(302, "balance"), "-150000");
    EXPECT_EQ(balance(1), "700000");
    // Shared tail of the next three queries: the payment with the highest seq_id, which is the
    // repayment just booked.
    const QString last = " from payment_seq where seq_id=(select max(seq_id) from payment_seq)";
    EXPECT_EQ(p.scalar("select seq_type" + last), "20");
    EXPECT_EQ(p.scalar("select to_assets" + last), "301");
    EXPECT_EQ(p.scalar("select amount" + last), "50000");
    EXPECT_EQ(offeredBy(*w), QStringList({"301"})) << "still outstanding";

    // The house is not chosen again, so the window must have kept 301 through the partial
    // repayment and the cancelled picker. 50000 + 150000 reaches the 200000 borrowed, which closes
    // the loan with balance 0 and status 3, while the house stays sold out.
    repay("150000", true);
    EXPECT_EQ(col(301, "return_borrow"), "200000");
    EXPECT_EQ(col(301, "return_state"), "0");
    EXPECT_EQ(col(301, "status"), "2");
    EXPECT_EQ(col(302, "balance"), "0");
    EXPECT_EQ(col(302, "status"), "3");
    EXPECT_EQ(balance(1), "550000");
    // Once the loan is closed the window lets go of the house.
    EXPECT_EQ(w->EAssetsId->text(), "-1");
    EXPECT_EQ(offeredBy(*w), QStringList()) << "a closed loan is not offered";
}

// ---- The detail dialog

struct DetailSeen {
    // What the dialog showed, copied out while it was open, so that the tests can compare it after
    // the dialog has been destroyed.
    int height = 0;
    bool loanShown = false;
    QString typeName, diffReal, diffValue, name, borrowName;
};

DetailSeen showDetail(const QString& id, int type, const QString& borrow) {
    DetailSeen seen;
    TQueryAssetsDetailForm d;
    d.FAssetsId = id;
    d.FAssetsType = type;
    d.FAssetsTypeName = "实物类资产";
    d.FBorrowAssetsId = borrow;
    whenShown<TQueryAssetsDetailForm>([&seen](TQueryAssetsDetailForm& w) {
        seen.height = w.height();
        // isVisible() is true only while the window is on screen, so this has to be read before
        // SpOut is clicked.
        seen.loanShown = w.GBBorrow->isVisible();
        seen.typeName = w.findChild<QLineEdit*>("DEAcctBkTypeName")->text();
        seen.diffReal = w.EDDiffValueReal->text();
        seen.diffValue = w.findChild<QLineEdit*>("EDDiffValue")->text();
        seen.name = w.findChild<QLineEdit*>("DEName")->text();
        seen.borrowName = w.findChild<QLineEdit*>("DEBorrName")->text();
        w.findChild<QAbstractButton*>("SpOut")->click();
    });
    d.exec();
    return seen;
}

// The real gain is expected as the difference less the income: 150 - 50 = 100. For 0.3 - 0.1 plain
// doubles give 0.19999999999999998, so "0.2" shows the rounding. The dialog is 125 taller with the
// loan group, 615 against 490.
TEST_F(PickerTest, DetailHeightsLoanGroupAndTheTradingGain) {
    asset(9, "房贷", 11);  // the loan asset (its item makes no difference here)
    asset(5, "房子", 21, 0, 1, 9, "150", "50", 2);
    asset(6, "汽车", 22, 0, 0, 0, "0.3", "0.1");
    // Given loan 9 just like the house, so that the hidden loan group in its case is due to type 3
    // and not to a missing loan.
    asset(8, "股票A", 31, 0, 0, 9);
    const struct {
        const char* name;
        QString id;
        int type;
        QString borrow;
        int height;
        bool loan;
        QString diffReal;
    } cases[] = {
        {"physical with a loan", "5", 2, "9", 615, true, "100"},
        {"physical without a loan: stored figures, rounded", "6", 2, "0", 490, false, "0.2"},
        {"investment never shows the loan", "8", 3, "9", 490, false, "0"},
        {"no such asset: blank", "77", 2, "0", 490, false, ""},
    };
    for (const auto& c : cases) {
        const DetailSeen s = showDetail(c.id, c.type, c.borrow);
        EXPECT_EQ(s.height, c.height) << c.name;
        EXPECT_EQ(s.loanShown, c.loan) << c.name;
        EXPECT_EQ(s.diffReal, c.diffReal) << c.name;
    }
    const DetailSeen house = showDetail("5", 2, "9");
    EXPECT_EQ(house.name, "房子");
    EXPECT_EQ(house.typeName, "实物类资产");
    EXPECT_EQ(house.diffValue, "150");
    EXPECT_EQ(house.borrowName, "房贷");
    EXPECT_FALSE(p.model().ADQryAssetsDetail.active()) << "closed with the dialog";
    // Covers the unknown id 77 as well: it gives blank fields, not a message.
    EXPECT_TRUE(p.prompts().shown().empty());
}

// Two modal dialogs are nested here. The inner handler is queued from within the outer one, right
// before the click, so that the detail is the active modal widget when it runs. The click returns
// after w.reject(), and only then is the picker closed.
TEST_F(PickerTest, PickerOpensTheDetailOfItsCurrentRow) {
    asset(5, "房子", 21);
    TSelectAssetsForm picker;
    picker.FAssetsType = "2";
    QString detailName;
    whenShown<TSelectAssetsForm>([&detailName](TSelectAssetsForm& d) {
        whenShown<TQueryAssetsDetailForm>([&detailName](TQueryAssetsDetailForm& w) {
            detailName = w.findChild<QLineEdit*>("DEName")->text();
            w.reject();
        });
        d.SpQryDetail->click();
        d.SpOut->click();
    });
    picker.exec();
    EXPECT_EQ(detailName, "房子");
}

}  // namespace
