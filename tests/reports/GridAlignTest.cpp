// Numbers stand right-aligned in every list and texts left-aligned, whichever
// window set the list up: counts, amounts, prices and ids alike.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

#include "admin/BankCfgFrm.h"
#include "admin/OperUnit.h"
#include "bookkeeping/AssetsInvestMgrFrm.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "core/CurrentUser.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/StringGrid.h"
#include "reports/QuerySeqFrm.h"
#include "reports/StatSeqDetailFrm.h"
#include "tests/support/MoneyFixture.h"

namespace {

// The delegates' own option set-up, which they keep protected.
struct StyledDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// The horizontal alignment the view draws a cell with.
Qt::Alignment drawnAlignment(const QAbstractItemView* view, const QModelIndex& index) {
    // A cell whose delegate is not a QStyledItemDelegate gives an empty alignment, which equals
    // neither AlignLeft nor AlignRight, so the caller's comparison fails instead of passing by
    // accident.
    auto* styled = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index));
    if (!styled) return {};
    QStyleOptionViewItem o;
    // The view's own state is filled in first, then the delegate adds what it takes from the
    // index. The member pointer on the next line has the type of the base class, because the using
    // declaration merely makes the name public; so it can be called on a delegate that is no
    // StyledDelegate, and the virtual call still reaches that delegate's own override.
    o.initFrom(view);
    (styled->*(&StyledDelegate::initStyleOption))(&o, index);
    // The mask drops the vertical part, so callers can compare with plain AlignLeft or AlignRight.
    return o.displayAlignment & Qt::AlignHorizontal_Mask;
}

// A field of the grid's first shown row.
Qt::Alignment fieldAlignment(const TDataGrid* g, const char* field) {
    // The field's position in the query is used directly as the model's column. An unknown name
    // gives -1, which is recorded as a failure with the field's name while the test goes on.
    const int c = g->query()->fieldIndex(QString::fromLatin1(field));
    EXPECT_GE(c, 0) << field;
    return drawnAlignment(g, g->model()->index(0, c));
}

class GridAlignTest : public MoneyFixture {
protected:
    void SetUp() override {
        // CurrentUserId is a global that outlives the test; TearDown empties it again so that
        // later tests do not inherit this user.
        CurrentUserId = "100000";
        addAsset(1, "钱包", 10, "150");
        p.exec("insert into operator values (100001, '', '小明', '2024-01-01', '2024-01-01')");
        p.exec("insert into bank values (1000, '本地银行', 17)");
        // A sale of 2.5 at 12.34: count and price are shown as they are.
        p.exec(
            "insert into payment_seq values (1, '2024-03-01', 30.85, 1, 0, 1, 11, 100000, "
            "'2024-03-02 10:00:00', 0, 0, '三月', 0, 2.5, 12.34)");
        // An expense out of asset 1 with count and price 0, entered by the second member, so the
        // lists hold both directions and both members.
        p.exec(
            "insert into payment_seq values (2, '2024-03-02', 20, 1, 1, 0, 12, 100001, "
            "'2024-03-02 10:00:00', 0, 0, '', 0, 0, 0)");
        // The row for the investment register; 100 units at 12.5 make the balance of 1250.
        addRow(21, {{"assets_name", "股票A"},
                    {"acctbk_item", "31"},
                    {"count_now", "100"},
                    {"price_now", "12.5"},
                    {"balance", "1250"},
                    {"assets_nbr", "S-21"}});
    }
    void TearDown() override { CurrentUserId.clear(); }

    // Events are processed before the click so that the window is really shown and laid out, and
    // again after it so that work posted by the click is done before cells are inspected. A null
    // button skips the click.
    static void showAndRun(QWidget* w, QAbstractButton* run) {
        w->resize(1100, 600);
        w->show();
        QApplication::processEvents();
        if (run) run->click();
        QApplication::processEvents();
    }
};

TEST_F(GridAlignTest, DataGridsRightAlignTheirNumberFields) {
    const struct {
        const char* window;
        // The window is returned together with its grid because the grid pointer is valid just as
        // long as the window lives; the caller must hold both.
        std::function<std::pair<std::unique_ptr<QWidget>, TDataGrid*>()> open;
        std::vector<const char*> numbers, texts;
    } lists[] = {
        {"undo",
         [] {
             auto w = std::make_unique<TSeqUndoForm>();
             // Both journal rows are dated in March 2024, so the range has to be set before the
             // list is run.
             w->DTBeginDate->setDate(QDate(2024, 3, 1));
             w->DTEndDate->setDate(QDate(2024, 3, 31));
             showAndRun(w.get(), w->SpSelect);
             // The pointer is read before w is moved into the pair; afterwards w is null.
             TDataGrid* g = w->DBGridSeq;
             return std::make_pair(std::unique_ptr<QWidget>(std::move(w)), g);
         },
         {"amount", "curr_count", "curr_price"},
         {"d_seq.class_note", "seq_date", "a2.assets_name", "name", "create_date", "desc"}},
        {"journal query",
         [] {
             auto w = std::make_unique<TQuerySeqForm>();
             w->DTBeginDate->setDate(QDate(2024, 3, 1));
             w->DTEndDate->setDate(QDate(2024, 3, 31));
             showAndRun(w.get(), w->SpSelect);
             TDataGrid* g = w->DBGridAssetsAll;
             return std::make_pair(std::unique_ptr<QWidget>(std::move(w)), g);
         },
         {"amount", "curr_count", "curr_price"},
         {"d_seq.class_note", "seq_date", "name", "desc"}},
        {"per-type statistics",
         [] {
             auto w = std::make_unique<TStatSeqDetailForm>();
             w->EMonthBeg->setText("2024-03");
             w->EMonthEnd->setText("2024-03");
             showAndRun(w.get(), w->SpSelect);
             // This grid is looked up by its object name, so a renamed grid gives null, which the
             // ASSERT_NE in the loop below catches.
             TDataGrid* g = w->findChild<TDataGrid*>("dxDBGrid3");
             return std::make_pair(std::unique_ptr<QWidget>(std::move(w)), g);
         },
         {"amount"},
         {"in_type"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.window);
        auto [w, g] = l.open();
        ASSERT_NE(g, nullptr);
        // Alignment is read from row 0, so an empty list would give invalid indexes and prove
        // nothing. A failure here ends the whole test, leaving the later windows unchecked.
        ASSERT_GT(g->model()->rowCount(), 0);
        for (const char* f : l.numbers) EXPECT_EQ(fieldAlignment(g, f), Qt::AlignRight) << f;
        for (const char* f : l.texts) EXPECT_EQ(fieldAlignment(g, f), Qt::AlignLeft) << f;
    }
}

// The rule lies with the grid, not with each window: a list without any
// delegate of its own shows its numbers right-aligned too, whatever their
// kind, and its texts (digits in a text included) left-aligned.
TEST_F(GridAlignTest, PlainDataGridAlignsByTheValuesKind) {
    // Query, model and grid are declared in this order because locals are destroyed in reverse:
    // the grid goes first, then the model it points to, then the query below that.
    db::Query q(&p.model().ConnectQV);
    // One row of literals covers the kinds of value: integer, real, negative, text and null.
    // '0123' is quoted and therefore text, so it belongs on the left although it reads as a
    // number.
    q.setSql(
        "select 7 as whole, 2.5 as part, -3 as negative, 'abc' as word, "
        "'2024-03-01' as day, '0123' as code, null as nothing");
    QString error;
    ASSERT_TRUE(q.open(error)) << error.toStdString();
    db::QueryModel model(&q);
    TDataGrid g;
    g.setDataSource(&model);
    const struct {
        const char* field;
        Qt::Alignment drawn;
    } cases[] = {{"whole", Qt::AlignRight}, {"part", Qt::AlignRight}, {"negative", Qt::AlignRight},
                 {"word", Qt::AlignLeft},   {"day", Qt::AlignLeft},   {"code", Qt::AlignLeft},
                 {"nothing", Qt::AlignLeft}};
    for (const auto& c : cases) EXPECT_EQ(fieldAlignment(&g, c.field), c.drawn) << c.field;
}

// The string grids hold texts only: a column whose cells all read as numbers
// is a number column.
TEST_F(GridAlignTest, StringGridsRightAlignTheirNumberColumns) {
    const struct {
        const char* window;
        // As in the data grid test, the window travels with its grid to keep the grid alive. The
        // columns below are given by position, because a string grid has no field names.
        std::function<std::pair<std::unique_ptr<QWidget>, TStringGrid*>()> open;
        std::vector<int> numbers, texts;
    } lists[] = {
        {"members",
         [] {
             auto w = std::make_unique<TOperMgr>();
             showAndRun(w.get(), w->findChild<QAbstractButton*>("SpSelect"));
             TStringGrid* g = w->findChild<TStringGrid*>("OperatorSg");
             return std::make_pair(std::unique_ptr<QWidget>(std::move(w)), g);
         },
         {0, 1},  // 序号, 用户号码
         {2, 3, 4}},
        {"banks",
         [] {
             auto w = std::make_unique<TBankCfgForm>();
             // No button is passed: the bank window has to fill its list on being shown, or the
             // row count check below fails.
             showAndRun(w.get(), nullptr);
             TStringGrid* g = w->findChild<TStringGrid*>("BankSg");
             return std::make_pair(std::unique_ptr<QWidget>(std::move(w)), g);
         },
         {0, 1},  // 序号, 银行编号 (sorted as text, shown as a number)
         {2}},
        {"investment register",
         [] {
             auto w = std::make_unique<TAssetsInvestMgrForm>();
             showAndRun(w.get(), w->SpSelect);
             TStringGrid* g = w->AcctbkSg;
             return std::make_pair(std::unique_ptr<QWidget>(std::move(w)), g);
         },
         {0, 4, 5, 6},  // 序号, 剩余数量, 当前单价, 当前总价值
         {1, 2}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.window);
        auto [w, g] = l.open();
        // Row 0 of the cells is the heading, so a count of 1 would mean a list without data.
        ASSERT_GT(g->RowCount(), 1);
        for (int c : l.numbers)
            EXPECT_EQ(drawnAlignment(g, g->model()->index(0, c)), Qt::AlignRight)
                << g->Cells(c, 0).toStdString();
        for (int c : l.texts)
            EXPECT_EQ(drawnAlignment(g, g->model()->index(0, c)), Qt::AlignLeft)
                << g->Cells(c, 0).toStdString();
    }
}

// This needs no database, so it runs without the fixture. The cases fix what reads as a number: a
// sign and a decimal point do, while an exponent, a comma or a date does not, and a column with no
// filled cell is not a number column.
TEST(StringGridNumberColumns, EveryFilledCellMustReadAsANumber) {
    const struct {
        QStringList cells;
        bool number;
    } cases[] = {
        {{"1", "20", "-3.5"}, true},
        {{"1", "", "2"}, true},  // empty cells do not count
        {{"", ""}, false},
        {{"1", "a"}, false},
        {{"2024-01-01"}, false},
        {{"1e3"}, false},
        {{"1,5"}, false},
        {{"甲"}, false},
    };
    for (const auto& c : cases) {
        TStringGrid g;
        // Column 1 is tested. One row more than the cells is needed because row 0 is the heading,
        // so three cells go to rows 1 to 3.
        g.SetColCount(2);
        g.SetRowCount(int(c.cells.size()) + 1);
        for (int r = 0; r < c.cells.size(); ++r) g.SetCells(1, r + 1, c.cells[r]);
        EXPECT_EQ(g.IsNumberColumn(1), c.number) << c.cells.join('|').toStdString();
        // A cell written later changes what the column holds.
        g.SetCells(1, 1, "x");
        // The column was already asked about once, so for the two number cases this fails if the
        // first answer were kept: "1", "20", "-3.5" becomes "x", "20", "-3.5" and must turn into
        // text.
        EXPECT_FALSE(g.IsNumberColumn(1));
    }
}

}  // namespace
