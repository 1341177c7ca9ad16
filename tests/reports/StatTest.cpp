// The monthly and the per-type statistics over a small journal of our own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTreeWidget>

#include "core/AttachComboBox.h"
#include "core/PubFun.h"
#include "platform/db/NumberText.h"
#include "platform/sys/Gbk.h"
#include "platform/ui/DataGrid.h"
#include "reports/StatSeqDetailFrm.h"
#include "reports/StatSeqFrm.h"
#include "reports/StatText.h"
#include "support/TestProgram.h"

namespace {

using Rows = std::vector<QStringList>;

// Finds the sample files beside the sources through __FILE__, as recorded at compile time, so the
// source tree has to be present when the tests run.
QString fixture(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../fixtures/") +
           name;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE leaves this helper and not the test that called it. WriteOnly truncates an
    // existing file, and the bytes are flushed when f goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

Rows treeRows(const QTreeWidget* tree) {
    Rows rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < tree->columnCount(); ++c) cells << tree->topLevelItem(i)->text(c);
        rows.push_back(cells);
    }
    return rows;
}

// qry_type, in_type, amount of every row, in the query's order.
Rows listRows(const db::Query& q) {
    Rows rows;
    for (int r = 0; r < q.recordCount(); ++r)
        rows.push_back({db::Field(q.value(r, q.fieldIndex("qry_type"))).asString(),
                        db::Field(q.value(r, q.fieldIndex("in_type"))).asString(),
                        db::Field(q.value(r, q.fieldIndex("amount"))).asString()});
    return rows;
}

// The text a view shows for a cell, through the cell's delegate.
QString shown(const QAbstractItemView* view, const QModelIndex& index) {
    // The cast relies on the cell having a delegate derived from QStyledItemDelegate. That is
    // where a raw -55 becomes -￥55.00.
    return static_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index))
        ->displayText(index.data(), QLocale());
}

// The event goes straight to the widget and is handled before the call returns. For an item view
// pass the viewport, which receives the mouse events, and set the current item first, since the
// position stays at (4, 4) by default.
void sendDoubleClick(QWidget* w, QPoint pos = {4, 4}) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(w->mapToGlobal(pos)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Files of this process may not grow beyond `bytes` while it lives; a write
// beyond fails instead of raising the signal.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, because its default action ends the
    // process. The soft limit alone changes; the hard one stays, so the destructor may raise the
    // soft limit again. The limit applies to the whole process, so keep the object's life short.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        // The limit goes first, so at no moment does the small limit meet the restored signal
        // action.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, handler_);
    }

private:
    rlimit saved_{};
    sighandler_t handler_ = nullptr;
};

int indexOfCode(const TAttachComboBox* box, const QString& code) {
    return int(box->Data().indexOf(code));
}

// Each month holds income from three sources and its total, spending and losses likewise, and the
// net amount. In March the sale gain is 120 - 10 * 10 = 20, the sale loss 2 * 100 - 180 = 20 and
// the net 170 - 50.5 = 119.5. The averages divide by the three months that have rows, not by
// twelve, as in 250 / 3 = 83.3333333333333.
const Rows kYear2024 = {
    {"2024-03", "150", "0", "20", "170", "30.5", "20", "0", "50.5", "119.5"},
    {"2024-05", "100", "12.25", "7.75", "120", "10", "0", "0", "10", "110"},
    {"2024-12", "0", "0", "0", "0", "0.3", "0", "0", "0.3", "-0.3"},
    {"合计:", "250", "12.25", "27.75", "290", "40.8", "20", "0", "60.8", "229.2"},
    {"平均:", "83.3333333333333", "4.08333333333333", "9.25", "96.6666666666667", "13.6",
     "6.66666666666667", "0", "20.2666666666667", "76.4"},
};

class StatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two members of the same name: the windows must tell them apart by code.
        p.exec("insert into operator values (100001, '', '张三', '2024-01-01', '2024-01-01')");
        p.exec("insert into operator values (100002, '', '张三', '2024-01-01', '2024-01-01')");
        // Sales are measured against buy_cost_price per unit: two units of asset 1 cost 200, ten
        // units of asset 2 cost 100.
        p.exec(
            "insert into assets (assets_id, assets_name, acctbk_item, user_id, status, "
            "buy_cost_price) values (1, '住宅', 21, 100001, 0, 100), "
            "(2, '某股票', 31, 100001, 0, 10), (3, '旧车', 22, 100001, 0, 50)");
        // id, date, amount, pay type, from asset, kind, member, status, stat type, count, price
        row(1, "2024-03-01", 100, 1, 0, 11, 100001);
        row(2, "2024-03-15", 30.5, 1, 0, 12, 100001);
        row(3, "2024-03-20", 50, 2, 0, 11, 100002);
        row(4, "2024-03-31", 180, 1, 1, 17, 100002, 0, 0, 2, 90);   // loss 20
        row(5, "2024-03-10", 120, 1, 2, 19, 100001, 0, 0, 10, 12);  // gain 20
        row(6, "2024-03-05", 50, 1, 2, 19, 100001, 0, 0, 5, 10);    // at cost
        row(7, "2024-03-02", 1000, 1, 0, 11, 100001, 1, 0);         // cancelled
        row(8, "2024-03-03", 2000, 1, 0, 11, 100001, 0, 1);         // not counted
        row(9, "2024-05-31", 12.25, 1, 1, 21, 100001);
        row(10, "2024-05-01", 7.75, 1, 2, 22, 100001);
        row(11, "2024-05-20", 10, 1, 0, 12, 100002);
        row(12, "2024-05-21", 100, 1, 0, 11, 100001);
        row(13, "2024-05-22", 999, 1, 0, 13, 100001);  // transfer
        // This row and the next fall one day outside 2024 on either side, so a range that is off
        // by one day would add 500 or 700 to the income.
        row(14, "2023-12-31", 500, 1, 0, 11, 100001);
        row(15, "2025-01-01", 700, 1, 0, 11, 100001);
        // 0.1 and 0.2 do not add up to exactly 0.3 in binary floating point; the results are still
        // expected to read 0.3.
        row(16, "2024-12-31", 0.1, 2, 0, 12, 100002);
        row(17, "2024-12-31", 0.2, 2, 0, 12, 100002);
        row(18, "2024-05-09", 50, 1, 3, 17, 100001, 0, 0, 1, 50);  // at cost
    }

    void row(int id, const char* date, double amount, int payType, int from, int kind, int member,
             int status = 0, int statType = 0, double count = 0, double price = 0) {
        // The markers are filled from the lowest up, so the arg calls must keep this order; the
        // form with two arguments fills two markers at once. desc is quoted because it is an SQL
        // keyword.
        p.exec(QStringLiteral("insert into payment_seq (seq_id, seq_date, amount, pay_type, "
                              "from_assets, to_assets, seq_type, user_id, create_date, status, "
                              "seq_flag, \"desc\", stat_type, curr_count, curr_price) values "
                              "(%1, '%2', %3, %4, %5, 0, %6, %7, '2024-01-01', %8, 0, '', %9, "
                              "%10, %11)")
                   .arg(id)
                   .arg(QString::fromLatin1(date), db::FormatGeneral(amount))
                   .arg(payType)
                   .arg(from)
                   .arg(kind)
                   .arg(member)
                   .arg(status)
                   .arg(statType)
                   .arg(db::FormatGeneral(count), db::FormatGeneral(price)));
    }

    static void setRange(QLineEdit* beg, QLineEdit* end, const QString& b, const QString& e) {
        beg->setText(b);
        end->setText(e);
    }

    // As a member of the fixture it is destroyed after the forms that a test body keeps on its
    // stack, so they still find the program while closing.
    TestProgram p;
};

TEST_F(StatTest, MonthlyOpensEmptyOnTheCurrentMonth) {
    TStatSeqForm form;
    const QString month = QDate::currentDate().toString("yyyy-MM");
    EXPECT_EQ(form.windowTitle(), "记帐统计");
    EXPECT_EQ(form.EMonthBeg->text(), month);
    EXPECT_EQ(form.EMonthEnd->text(), month);
    EXPECT_EQ(form.CBOperator->currentIndex(), -1);
    EXPECT_EQ(form.CBOperator->Items(), (QStringList{"", "家庭", "管理员", "张三", "张三"}));
    EXPECT_EQ(form.TLStatSeq->topLevelItemCount(), 0);
    QStringList captions;
    for (int c = 0; c < form.TLStatSeq->columnCount(); ++c)
        captions << form.TLStatSeq->headerItem()->text(c);
    EXPECT_EQ(captions,
              (QStringList{"月份", "日常收入", "实物资产收益", "投资资产收益", "总收入", "日常支出",
                           "实物资产亏损", "投资资产亏损", "总支出", "纯收入"}));

    form.EMonthBeg->setText("2024-03");
    // The double click copies the first month into the last, a shortcut for a range of one month.
    sendDoubleClick(form.EMonthEnd);
    EXPECT_EQ(form.EMonthEnd->text(), "2024-03");
}

TEST_F(StatTest, MonthNodesTotalsAndAverages) {
    TStatSeqForm form;
    // Boundaries: the first and the last day belong to the range, the days
    // around it do not; the months are normalised first.
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-1", "2024-12");
    form.SpSelect->click();
    EXPECT_EQ(form.EMonthBeg->text(), "2024-01");
    EXPECT_EQ(treeRows(form.TLStatSeq), kYear2024);
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(StatTest, MemberFilterRunsOnEveryChoice) {
    TStatSeqForm form;
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    const struct {
        QString code;
        Rows rows;
    } cases[] = {
        // March and May only: the average divides by the two months with rows.
        {"100001",
         {{"2024-03", "100", "0", "20", "120", "30.5", "0", "0", "30.5", "89.5"},
          {"2024-05", "100", "12.25", "7.75", "120", "0", "0", "0", "0", "120"},
          {"合计:", "200", "12.25", "27.75", "240", "30.5", "0", "0", "30.5", "209.5"},
          {"平均:", "100", "6.125", "13.875", "120", "15.25", "0", "0", "15.25", "104.75"}}},
        {"100002",
         {{"2024-03", "50", "0", "0", "50", "0", "20", "0", "20", "30"},
          {"2024-05", "0", "0", "0", "0", "10", "0", "0", "10", "-10"},
          {"2024-12", "0", "0", "0", "0", "0.3", "0", "0", "0.3", "-0.3"},
          {"合计:", "50", "0", "0", "50", "10.3", "20", "0", "30.3", "19.7"},
          {"平均:", "16.6666666666667", "0", "0", "16.6666666666667", "3.43333333333333",
           "6.66666666666667", "0", "10.1", "6.56666666666667"}}},
        {"100000", {}},
        {"", kYear2024},  // the blank entry removes the condition
    };
    // The sale loss of March belongs to 100002 and its gain to 100001, so each member shows one of
    // the two 20s of the full result. Member 100000 has no rows and gets no total or average line
    // either.
    for (const auto& c : cases) {
        const int i = indexOfCode(form.CBOperator, c.code);
        ASSERT_GE(i, 0) << c.code.toStdString();
        form.CBOperator->setCurrentIndex(i);
        // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal
        // is sent by hand. No click on SpSelect follows: the choice itself must run the query.
        emit form.CBOperator->activated(i);
        EXPECT_EQ(treeRows(form.TLStatSeq), c.rows) << c.code.toStdString();
    }
}

TEST_F(StatTest, RangesWithoutRowsAndFailedQueries) {
    TStatSeqForm form;
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    form.SpSelect->click();
    // Three months with rows plus the total and the average line. The tree starts full, so the
    // empty ranges below really have something to clear.
    ASSERT_EQ(form.TLStatSeq->topLevelItemCount(), 5);

    // The second pair runs backwards; like a range without data it is answered with an empty tree
    // and no message.
    for (const auto& [b, e] : {std::pair{"2022-01", "2022-02"}, std::pair{"2024-05", "2024-03"}}) {
        setRange(form.EMonthBeg, form.EMonthEnd, b, e);
        form.SpSelect->click();
        EXPECT_EQ(form.TLStatSeq->topLevelItemCount(), 0) << b;
    }
    EXPECT_TRUE(p.prompts().shown().empty());

    // A failed query keeps the last result.
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    form.SpSelect->click();
    // Without a connection the query cannot run. It is reconnected right after the click, ahead of
    // the checks, so that a failing ASSERT does not leave it disconnected.
    p.model().AdQuery.setConnection(nullptr);
    form.SpSelect->click();
    p.model().AdQuery.setConnection(&p.model().ConnectQV);
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_TRUE(p.prompts().last().text.startsWith("查询错误,"))
        << p.prompts().last().text.toStdString();
    EXPECT_EQ(treeRows(form.TLStatSeq), kYear2024);
}

TEST_F(StatTest, SavedMonthlyFileIsByteExact) {
    TStatSeqForm form;
    const QString dir = p.folder();

    // Before any query: the caption line and one empty line.
    p.prompts().answerPath(dir + "empty");
    form.SpSaveFile->click();
    EXPECT_EQ(FromGbk(readAll(dir + "empty.txt")),
              "月份\t日常收入\t实物资产收益\t投资资产收益\t总收入\t日常支出\t实物资产亏损\t"
              "投资资产亏损\t总支出\t纯收入\r\n\r\n");

    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    form.SpSelect->click();
    p.prompts().clear();
    // The upper-case extension is recognised and the file ends up with the lower-case one, not as
    // year.TXT.txt.
    p.prompts().answerPath(dir + "year.TXT");
    form.SpSaveFile->click();
    const QByteArray expected = readAll(fixture("stat_month_2024.txt"));
    // readAll gives nothing for a missing sample, and two empty results would compare equal.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readAll(dir + "year.txt"), expected);
    ASSERT_EQ(p.prompts().shown().size(), 2u);
    EXPECT_EQ(p.prompts().last().text, "保存成功!");
    EXPECT_EQ(p.prompts().last().level, 0);

    // Cancelled: nothing written, nothing said.
    p.prompts().clear();
    p.prompts().answerCancel();
    form.SpSaveFile->click();
    EXPECT_EQ(p.prompts().shown().size(), 1u);
}

TEST_F(StatTest, FailedSaveKeepsTheExistingFile) {
    TStatSeqForm form;
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    form.SpSelect->click();
    const QString file = p.folder() + "keep.txt";
    writeAll(file, "old");

    {
        // The caption line alone takes more than 64 bytes in GBK, so the write is bound to break
        // off. The limit ends with this block, and the checks after it work with files under
        // normal conditions.
        FileSizeLimit limit(64);  // the new file needs more
        p.prompts().answerPath(file);
        p.prompts().answerYes();  // replace it
        form.SpSaveFile->click();
    }

    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_NE(p.prompts().last().text, "保存成功!");
    EXPECT_FALSE(p.prompts().texts().contains("保存成功!"));
    // The pattern, with hidden files included, would reveal a half-written temporary file left
    // beside the old one.
    EXPECT_EQ(QDir(p.folder()).entryList({"keep*"}, QDir::Files | QDir::Hidden),
              QStringList{"keep.txt"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Sales of member 1 in July to September: a gain and a loss of the same kind
// in one month, a sale at the cost price alone in a month, and sales that do
// not count (status 1, statistics type 1).
TEST_F(StatTest, SalesGainsAndLossesOfOneMonth) {
    // The unit costs are 50 for asset 3, 100 for asset 1 and 10 for asset 2. So row 32 loses 100 -
    // 40 = 60, row 33 gains 36 - 30 = 6 and row 34 loses 20 - 14 = 6. The equal gain and loss must
    // appear in their two columns and not cancel out.
    row(31, "2024-07-01", 50, 1, 3, 17, 1, 0, 0, 1, 50);    // at cost
    row(32, "2024-07-02", 40, 1, 1, 17, 1, 0, 0, 1, 40);    // loss 60
    row(33, "2024-07-03", 36, 1, 2, 19, 1, 0, 0, 3, 12);    // gain 6
    row(34, "2024-07-04", 14, 1, 2, 19, 1, 0, 0, 2, 7);     // loss 6
    row(35, "2024-07-05", 10, 1, 1, 17, 1, 1, 0, 1, 10);    // cancelled
    row(36, "2024-07-06", 200, 1, 2, 19, 1, 0, 1, 10, 20);  // not counted
    row(37, "2024-07-07", 5, 1, 1, 21, 1);
    row(38, "2024-08-08", 7, 1, 1, 21, 1);
    row(39, "2024-09-09", 40, 1, 2, 19, 1, 0, 0, 4, 10);  // at cost, alone

    TStatSeqForm form;
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-07", "2024-09");
    const int member1 = indexOfCode(form.CBOperator, "1");
    form.CBOperator->setCurrentIndex(member1);
    emit form.CBOperator->activated(member1);
    // September has one sale at cost and shows as a row of zeros, which still counts in the
    // averages: the rent gives 12 / 3 = 4. July nets 11 - 66 = -55.
    EXPECT_EQ(treeRows(form.TLStatSeq),
              (Rows{{"2024-07", "0", "5", "6", "11", "0", "60", "6", "66", "-55"},
                    {"2024-08", "0", "7", "0", "7", "0", "0", "0", "0", "7"},
                    {"2024-09", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
                    {"合计:", "0", "12", "6", "18", "0", "60", "6", "66", "-48"},
                    {"平均:", "0", "4", "2", "6", "0", "20", "2", "22", "-16"}}));
    const QModelIndex net = form.TLStatSeq->model()->index(0, TStatSeqForm::cInReal);
    EXPECT_EQ(shown(form.TLStatSeq, net), "-￥55.00");

    // Per type: the rent of two months merges; a sale at cost is in neither list.
    TStatSeqDetailForm detail;
    setRange(detail.EMonthBeg, detail.EMonthEnd, "2024-07", "2024-09");
    detail.CBOperator->setCurrentIndex(indexOfCode(detail.CBOperator, "1"));
    detail.SpSelect->click();
    EXPECT_TRUE(p.prompts().shown().empty());
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailIn),
              (Rows{{"2", "房产-租金收入", "12"}, {"3", "股票-卖出", "6"}}));
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailOut),
              (Rows{{"3", "房产-卖出", "60"}, {"3", "股票-卖出", "6"}}));
    EXPECT_EQ(detail.LSumIn->text(), "合计:￥18");
    EXPECT_EQ(detail.LSumOut->text(), "合计:￥66");
    // The income amount is a currency column, the expense amount is not.
    EXPECT_EQ(shown(detail.dxDBGrid1, detail.dxDBGrid1->model()->index(0, 2)), "￥12.00");
    EXPECT_EQ(shown(detail.dxDBGrid3, detail.dxDBGrid3->model()->index(0, 2)), "60");
}

TEST_F(StatTest, PerTypeListsAndFooters) {
    TStatSeqDetailForm form;
    EXPECT_EQ(form.windowTitle(), "记帐分类统计");
    // Nothing is queried on opening. The two lists live in the data model, not in the window.
    EXPECT_FALSE(p.model().ADStatSeqDetailIn.active());
    EXPECT_EQ(form.CBOperator->currentIndex(), -1);

    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    form.SpSelect->click();
    EXPECT_TRUE(p.prompts().shown().empty());
    // Ordinary types first, by their texts in the Chinese order; a sale at the
    // cost price (旧车, the second investment sale) is in neither list.
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailIn), (Rows{{"1", "工资", "200"},
                                                           {"1", "奖金", "50"},
                                                           {"2", "房产-租金收入", "12.25"},
                                                           {"2", "股票-分红", "7.75"},
                                                           {"3", "股票-卖出", "20"}}));
    // 餐饮 before 交通 by pinyin, the other way round by code point.
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailOut),
              (Rows{{"1", "餐饮", "40.5"}, {"1", "交通", "0.3"}, {"3", "房产-卖出", "20"}}));
    EXPECT_EQ(form.LSumIn->text(), "合计:￥290");
    EXPECT_EQ(form.LSumOut->text(), "合计:￥60.8");

    const int second = indexOfCode(form.CBOperator, "100002");
    form.CBOperator->setCurrentIndex(second);
    form.SpSelect->click();
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailIn), (Rows{{"1", "奖金", "50"}}));
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailOut),
              (Rows{{"1", "餐饮", "10"}, {"1", "交通", "0.3"}, {"3", "房产-卖出", "20"}}));
    EXPECT_EQ(form.LSumOut->text(), "合计:￥30.3");

    // No rows: empty lists with a zero sum.
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-05", "2024-03");
    form.SpSelect->click();
    EXPECT_EQ(p.model().ADStatSeqDetailIn.recordCount(), 0);
    EXPECT_EQ(form.LSumIn->text(), "合计:￥0");

    // Closing the window closes both lists (kept alive here: it is on the stack).
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.close();
    // The queries belong to the model and outlive the window, so closing it has to close them
    // explicitly.
    EXPECT_FALSE(p.model().ADStatSeqDetailIn.active());
    EXPECT_FALSE(p.model().ADStatSeqDetailOut.active());
}

TEST_F(StatTest, PerTypeFailedQueries) {
    TStatSeqDetailForm form;
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    form.SpSelect->click();
    ASSERT_EQ(p.model().ADStatSeqDetailOut.recordCount(), 3);

    // The expense query fails after the income query of March succeeded: the
    // old year's expense list must not stand beside March's income.
    db::Query& in = p.model().ADStatSeqDetailIn;
    db::Query& out = p.model().ADStatSeqDetailOut;
    // resetDone of the income query comes between the two runs, which lets this handler cut the
    // expense query off at just that point.
    auto breakOut =
        QObject::connect(&in, &db::Query::resetDone, [&] { out.setConnection(nullptr); });
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-03", "2024-03");
    form.SpSelect->click();
    // The handler must go before the next query, or a refreshed income list would disconnect the
    // expense query again.
    QObject::disconnect(breakOut);
    out.setConnection(&p.model().ConnectQV);
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_EQ(listRows(in),
              (Rows{{"1", "工资", "100"}, {"1", "奖金", "50"}, {"3", "股票-卖出", "20"}}));
    EXPECT_EQ(out.recordCount(), 0);
    EXPECT_EQ(form.dxDBGrid3->model()->rowCount(), 0);
    EXPECT_EQ(form.LSumOut->text(), "");

    // A failed income query says so and does not run the expense query.
    form.SpSelect->click();
    // Now the expenses of March are loaded, 餐饮 and 房产-卖出. The full year has three types, so still
    // finding 2 after the failure below shows that the expense query was not run.
    ASSERT_EQ(out.recordCount(), 2);
    p.prompts().clear();
    in.setConnection(nullptr);
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-01", "2024-12");
    form.SpSelect->click();
    in.setConnection(&p.model().ConnectQV);
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_TRUE(p.prompts().last().text.startsWith("查询收入错误,"));
    EXPECT_EQ(out.recordCount(), 2);
}

TEST_F(StatTest, PerTypeFileReadsBack) {
    TStatSeqDetailForm form;
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-03", "2024-03");
    form.SpSelect->click();
    const QString file = p.folder() + "types.txt";
    p.prompts().answerPath(file);
    form.SpSaveFile->click();
    EXPECT_EQ(p.prompts().last().text, "保存成功!");
    const QByteArray bytes = readAll(file);
    // Both sections carry their own captions and sum line: 100 + 50 + 20 = 170 and 30.5 + 20 =
    // 50.5. Amounts are plain numbers without a currency sign.
    EXPECT_EQ(FromGbk(bytes),
              "收入列表:\r\n收入类型\t收入金额\r\n\r\n"
              "工资\t100\r\n奖金\t50\r\n股票-卖出\t20\r\n合计:\t170\r\n"
              "\r\n"
              "支出列表:\r\n支出类型\t支出金额\r\n\r\n"
              "餐饮\t30.5\r\n房产-卖出\t20\r\n合计:\t50.5\r\n");
    EXPECT_EQ(ToGbk(FromGbk(bytes)), bytes);  // code page 936, no byte-order mark
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
}

class StatMdiTest : public StatTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so it is called by hand; without it the journal
        // and the members would be missing.
        StatTest::SetUp();
        // From here on main owns area and deletes it with itself.
        main.setCentralWidget(area);
        main.resize(1200, 800);
        main.show();
    }
    // Collects the widgets of the given type from the open MDI windows, so a test can count them
    // and reach the one it expects.
    template <class T>
    std::vector<T*> children() {
        std::vector<T*> found;
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* f = qobject_cast<T*>(w->widget())) found.push_back(f);
        return found;
    }
    // Destroyed ahead of p, which sits in the base class, so windows still open can use the
    // program while they go.
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

TEST_F(StatMdiTest, DoubleClickOnAMonthOpensThePerTypeWindowForIt) {
    TStatSeqForm* form = ShowMdiChild<TStatSeqForm>(area);
    ASSERT_NE(form, nullptr);
    setRange(form->EMonthBeg, form->EMonthEnd, "2024-01", "2024-12");
    // The second of the two members named 张三.
    const int second = indexOfCode(form->CBOperator, "100002");
    form->CBOperator->setCurrentIndex(second);
    // Activating the member runs the query for 100002, who has rows in March, May and December,
    // hence the five lines.
    emit form->CBOperator->activated(second);
    ASSERT_EQ(form->TLStatSeq->topLevelItemCount(), 5);
    QWidget* viewport = form->TLStatSeq->viewport();

    // The total and the average rows open nothing.
    for (int i : {3, 4}) {
        form->TLStatSeq->setCurrentItem(form->TLStatSeq->topLevelItem(i));
        sendDoubleClick(viewport);
    }
    EXPECT_TRUE(children<TStatSeqDetailForm>().empty());

    // Row 0 is 2024-03: both month boxes of the new window take that month, and the member goes
    // over by code, as the name would fit two.
    form->TLStatSeq->setCurrentItem(form->TLStatSeq->topLevelItem(0));
    sendDoubleClick(viewport);
    ASSERT_EQ(children<TStatSeqDetailForm>().size(), 1u);
    TStatSeqDetailForm* detail = children<TStatSeqDetailForm>().front();
    EXPECT_EQ(detail->EMonthBeg->text(), "2024-03");
    EXPECT_EQ(detail->EMonthEnd->text(), "2024-03");
    EXPECT_EQ(detail->CBOperator->CurrentCode(), "100002");
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailIn), (Rows{{"1", "奖金", "50"}}));
    EXPECT_EQ(listRows(p.model().ADStatSeqDetailOut), (Rows{{"3", "房产-卖出", "20"}}));

    // 详细信息 reuses the open window for the whole range, as the boxes stand.
    form->EMonthEnd->setText("2024-05");
    // This does not emit activated, so the tree still shows the old member while the button must
    // read the boxes.
    form->CBOperator->setCurrentIndex(0);  // the blank entry: every member
    form->SpDetail->click();
    ASSERT_EQ(children<TStatSeqDetailForm>().size(), 1u);
    EXPECT_EQ(detail->EMonthBeg->text(), "2024-01");
    EXPECT_EQ(detail->EMonthEnd->text(), "2024-05");
    EXPECT_EQ(detail->CBOperator->currentIndex(), 0);
    // All five income types occur between March and May, so ending the range in May loses none of
    // them.
    EXPECT_EQ(p.model().ADStatSeqDetailIn.recordCount(), 5);
    EXPECT_TRUE(p.prompts().shown().empty());

    // 返回 closes the window and its frame.
    detail->SpOut->click();
    // Deferred deletions normally wait for the event loop, which does not run here, so they are
    // delivered by hand. The second call picks up deletions that the first one may have caused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_FALSE(p.model().ADStatSeqDetailIn.active());
}

}  // namespace

namespace {

// A name outside code page 936 was written as "?" without a word.
TEST_F(StatTest, TextOutsideCodePage936FailsTheSaveAndKeepsTheOldFile) {
    p.exec("update dict_def set class_note='工资🎵' where dict_id=11 and class=1");
    TStatSeqDetailForm form;
    setRange(form.EMonthBeg, form.EMonthEnd, "2024-03", "2024-03");
    form.SpSelect->click();
    const QString file = p.folder() + "types.txt";
    writeAll(file, "old");
    p.prompts().answerPath(file);
    p.prompts().answerYes();  // replace it
    form.SpSaveFile->click();
    EXPECT_EQ(p.prompts().last().text, "保存失败，以下字符无法用GBK编码保存：🎵");
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_FALSE(p.prompts().texts().contains("保存成功!"));
    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QString error;
    // ㄅ is part of GBK and must not be reported, although it stands before 𝄞. The file keeps its
    // old content after this failure too.
    EXPECT_FALSE(WriteStatText(file, {{"a", "ㄅ𝄞"}, {"𝄞", "€"}}, error));
    EXPECT_TRUE(error.startsWith("保存失败，以下字符无法用GBK编码保存：𝄞")) << error.toStdString();
    EXPECT_EQ(readAll(file), "old");
    // Cells are joined by a tab and the line ends with CR LF. The earlier refusal does not stop a
    // later save to the same path.
    ASSERT_TRUE(WriteStatText(file, {{"ㄅ", "测试"}}, error)) << error.toStdString();
    EXPECT_EQ(readAll(file), ToGbk("ㄅ\t测试\r\n"));
}

}  // namespace
