// The journal query and the asset query driven offscreen on small fixtures:
// their filters, groups and sums, the detail button, and the workbook read
// back.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <memory>

#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "core/AttachComboBox.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "reports/QueryAssetsFrm.h"
#include "reports/QuerySeqFrm.h"
#include "tests/platform/XlsxSheet.h"
#include "tests/support/MoneyFixture.h"

namespace {

// The message windows shown so far as "level:text" (file dialogs left out).
QStringList shownMessages(const TestProgram& p) {
    // The prompt list records file dialogs as well, so filtering on the kind lets a test that has
    // saved a file compare the messages alone, in the order they appeared.
    QStringList out;
    for (const ui::Prompt& pr : const_cast<TestProgram&>(p).prompts().shown())
        if (pr.kind == ui::PromptKind::ShowMsg) out << QString::number(pr.level) + ":" + pr.text;
    return out;
}

// The captions of the grid's shown columns, in display order.
QStringList shownCaptions(const TDataGrid* g) {
    // The header counts hidden sections too, and logicalIndex turns a visual position into a model
    // column, so the captions come out as a user reads them from left to right even if columns
    // were moved.
    QStringList out;
    const QHeaderView* h = g->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!g->isColumnHidden(logical))
            out << g->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- journal query

class QuerySeqTest : public MoneyFixture {
protected:
    // The journal is built around March 2024: rows 1, 2, 3 and 5 make up its list, 1000 + 20.5 +
    // 3.2 + 200 = 1223.7, while rows 6 and 7 sit on the day before and the day after the month.
    void SetUp() override {
        addAsset(1, "钱包", 10, "150");
        addAsset(2, "工资卡", 12, "3000");
        p.exec("insert into operator values (100001, '', '小明', '2024-01-01', '2024-01-01')");
        // id, date, amount, pay type, from, to, kind, member, status, desc, stat_type
        addJournal(1, "2024-03-01", "1000", 1, 0, 2, 11, 100000, 0, "三月工资", 0);
        addJournal(2, "2024-03-15", "20.5", 1, 1, 0, 12, 100001, 0, "", 0);
        addJournal(3, "2024-03-15", "3.2", 2, 1, 0, 12, 100000, 0, "", 1);  // not counted, listed
        addJournal(4, "2024-03-15", "99", 1, 1, 0, 12, 100000, 1, "", 0);   // undone: never listed
        addJournal(5, "2024-03-31", "200", 2, 0, 2, 11, 100000, 0, "", 0);
        addJournal(6, "2024-02-29", "10", 1, 1, 0, 12, 100000, 0, "", 0);
        addJournal(7, "2024-04-01", "-20", 1, 1, 0, 12, 100000, 0, "", 0);
    }

    // The form is shown and its pending events are handled before a test touches it. The grid
    // stays empty until SpSelect is clicked. The caller owns the form through the unique_ptr.
    std::unique_ptr<TQuerySeqForm> open() {
        auto w = std::make_unique<TQuerySeqForm>();
        w->resize(980, 520);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // A row in the view is not the same row in the query once a filter or a sort applies, so each
    // one is mapped through sourceRow before its id is read. Without an active query the result is
    // an empty list.
    static QList<int> shownIds(const TQuerySeqForm& w) {
        QList<int> ids;
        const db::Query* q = w.DBGridAssetsAll->query();
        if (!q || !q->active()) return ids;
        for (int v = 0; v < w.DBGridAssetsAll->model()->rowCount(); ++v)
            ids << db::Field(q->value(w.DBGridAssetsAll->sourceRow(v), q->fieldIndex("seq_id")))
                       .asInteger();
        return ids;
    }
};

TEST_F(QuerySeqTest, OpensOnThisMonthWithAnEmptyGrid) {
    auto w = open();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w->windowTitle(), "查询记帐流水");
    EXPECT_EQ(w->DTBeginDate->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(w->DTEndDate->date(), today);
    EXPECT_EQ(w->CBSeqType->currentIndex(), 0);
    EXPECT_EQ(w->CBSeqType->currentText(), "");
    EXPECT_FALSE(w->CBPayType->isEnabled());
    EXPECT_EQ(w->CBOperator->currentIndex(), -1);
    EXPECT_EQ(w->CBOperator->itemText(0), "");
    EXPECT_GE(w->CBOperator->findText("家庭"), 1);  // member 1 is offered too
    EXPECT_EQ(w->DBGridAssetsAll->model()->rowCount(), 0);
    EXPECT_TRUE(w->SpSaveExcel->isEnabled());

    // The detail box depends on the kind: choosing an expense fills and enables it, and going back
    // to the blank kind must empty it again, or a detail of the old kind could linger.
    choose(w->CBSeqType, "支出");
    EXPECT_TRUE(w->CBPayType->isEnabled());
    EXPECT_EQ(w->CBPayType->itemText(0), "");
    EXPECT_EQ(w->CBPayType->itemText(1), "餐饮");
    choose(w->CBSeqType, "");
    EXPECT_FALSE(w->CBPayType->isEnabled());
    EXPECT_EQ(w->CBPayType->count(), 0);
}

// Display order matters here, because the same list is compared with the grid and with row 1 of
// the workbook. 金额 is third, which is why its sum is looked for in the third cell.
const QStringList kSeqCaptions = {"记帐类型", "类型明细", "金额",   "流水时间",
                                  "输出资产", "输入资产", "操作员", "操作数量",
                                  "操作单价", "录入时间", "备注"};

TEST_F(QuerySeqTest, ColumnsAndEmptySumsBeforeTheFirstList) {
    // A row dated today lies in the default range, so it would appear if opening the form ran the
    // query. The empty grid below then shows that nothing was fetched.
    addJournal(8, QDate::currentDate().toString("yyyy-MM-dd"), "5", 1, 1, 0, 12, 100000, 0, "", 0);
    auto w = open();
    const TDataGrid* g = w->DBGridAssetsAll;
    EXPECT_EQ(g->model()->rowCount(), 0);  // nothing listed, not even today's row
    EXPECT_EQ(shownCaptions(g), kSeqCaptions);
    EXPECT_EQ(g->totalFooter("amount"), "合计:￥0");
    EXPECT_EQ(w->PDesc->text(), "");
    EXPECT_TRUE(p.prompts().shown().empty());

    // Saved as it stands: the captions and the sums of nothing.
    const QString file = p.folder() + "empty.xlsx";
    p.prompts().answerPath(file);
    w->SpSaveExcel->click();
    ASSERT_EQ(shownMessages(p), QStringList({"0:保存成功!"}));
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    const auto cells = xlsx_test::readSheet(file);
    EXPECT_EQ(xlsx_test::row(cells, 1, 11), kSeqCaptions);
    EXPECT_EQ(xlsx_test::row(cells, 2, 3), QStringList({"", "", "合计:￥0"}));
    // Eleven captions plus the one sum make 12, so the blank cells of the sum row are not stored;
    // row() hands them back as empty texts.
    EXPECT_EQ(cells.size(), 12);
}

TEST_F(QuerySeqTest, ASaveThatFailsSaysWhyAndKeepsTheEarlierFile) {
    // 40000 characters exceed the 32767 that one workbook cell can hold, so the save has to fail
    // on its content while the path is fine.
    addJournal(9, "2024-05-01", "5", 1, 1, 0, 12, 100000, 0, QString(40000, QChar(u'长')), 0);
    auto w = open();
    w->DTBeginDate->setDate(QDate(2024, 5, 1));
    w->DTEndDate->setDate(QDate(2024, 5, 1));
    w->SpSelect->click();
    ASSERT_EQ(w->DBGridAssetsAll->model()->rowCount(), 1);
    const QString root = p.folder();
    ASSERT_TRUE(QDir(root).mkdir("taken.xlsx"));
    {
        QFile f(root + "seq.xlsx");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {root + "taken", "2:保存失败：该名称是一个文件夹"},
        {root + "missing/seq", "2:保存失败：文件夹不存在"},
        {root + "seq",
         "2:保存失败：第2行“备注”一栏的文字有40000个字符，超过了单元格最多32767个字符的上限"},
    };
    // Prompts are cleared for each case so that the comparison sees one message. The row number in
    // the last message counts the caption line, so the first journal row is 第2行.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        p.prompts().clear();
        p.prompts().answerPath(c.file);
        // The question whether to replace comes up for an existing ordinary file, so the cases of
        // the folder and of the missing folder queue no answer to it.
        if (QFileInfo(c.file + ".xlsx").isFile()) p.prompts().answerYes();  // replace it
        w->SpSaveExcel->click();
        EXPECT_EQ(shownMessages(p), QStringList({c.message}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The old bytes survive although the replacement was confirmed: agreeing to replace does not
    // cost the file when the new one cannot be written.
    EXPECT_EQ(readAll(root + "seq.xlsx"), "earlier");
    EXPECT_TRUE(QFileInfo(root + "taken.xlsx").isDir());
}

TEST_F(QuerySeqTest, FiltersAndTheirSum) {
    auto w = open();
    struct Case {
        const char* name;
        QDate from, to;
        QString kind, detail, member;
        QList<int> ids;
        QString footer;
    };
    const QDate m1(2024, 3, 1), m31(2024, 3, 31), d15(2024, 3, 15);
    const std::vector<Case> cases = {
        {"March, all (status 1 out, stat_type 1 in)",
         m1,
         m31,
         "",
         "",
         "",
         {1, 2, 3, 5},
         "合计:￥1223.7"},
        {"one day", d15, d15, "", "", "", {2, 3}, "合计:￥23.7"},
        {"last day of the range included", m1, m31, "收入", "", "", {1, 5}, "合计:￥1200"},
        {"one expense type", m1, m31, "支出", "餐饮", "", {2}, "合计:￥20.5"},
        {"one member", m1, m31, "", "", "小明", {2}, "合计:￥20.5"},
        {"the blank member again", m1, m31, "", "", "", {1, 2, 3, 5}, "合计:￥1223.7"},
        {"a negative sum", QDate(2024, 4, 1), QDate(2024, 4, 1), "", "", "", {7}, "合计:-￥20"},
        {"first day after the last", QDate(2024, 3, 16), d15, "", "", "", {}, "合计:￥0"},
    };
    // One form serves all the cases, so leftovers count: the blank member after 小明 has to bring
    // back all four rows. The sums follow from the ids, such as 20.5 + 3.2 = 23.7 for the 15th and
    // 1000 + 200 = 1200 for the income of March.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->DTBeginDate->setDate(c.from);
        w->DTEndDate->setDate(c.to);
        // Kind goes before detail, because choosing the kind is what fills the detail box; the
        // other way round there would be no 餐饮 to pick.
        choose(w->CBSeqType, c.kind);
        if (!c.detail.isEmpty()) choose(w->CBPayType, c.detail);
        choose(w->CBOperator, c.member);
        w->SpSelect->click();
        EXPECT_EQ(shownIds(*w), c.ids);
        EXPECT_EQ(w->DBGridAssetsAll->totalFooter("amount"), c.footer);
    }
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(QuerySeqTest, DescriptionFollowsTheCurrentRowAndColumnFiltersAreOffered) {
    auto w = open();
    w->DTBeginDate->setDate(QDate(2024, 3, 1));
    w->DTEndDate->setDate(QDate(2024, 3, 31));
    w->SpSelect->click();
    TDataGrid* g = w->DBGridAssetsAll;
    EXPECT_EQ(w->PDesc->text(), "备注:三月工资");  // the first row is current
    g->setCurrentIndex(g->model()->index(1, 2));
    EXPECT_EQ(w->PDesc->text(), "");

    for (const char* f : {"d_seq.class_note", "d_pay.class_note", "seq_date", "a1.assets_name",
                          "a2.assets_name", "name", "create_date"})
        EXPECT_TRUE(g->isFilterField(f)) << f;
    for (const char* f : {"amount", "curr_count", "curr_price", "desc", "seq_id"})
        EXPECT_FALSE(g->isFilterField(f)) << f;
    EXPECT_EQ(g->filterValues("d_seq.class_note"), QStringList({"收入", "支出"}));
    // The sum follows the value filter without another click on SpSelect: rows 2 and 3 remain,
    // 20.5 + 3.2 = 23.7.
    g->setColumnFilter("d_seq.class_note", {"支出"});
    EXPECT_EQ(shownIds(*w), QList<int>({2, 3}));
    EXPECT_EQ(g->totalFooter("amount"), "合计:￥23.7");
    EXPECT_TRUE(g->isColumnHidden(g->query()->fieldIndex("seq_id")));
    EXPECT_EQ(g->caption("a1.assets_name"), "输出资产");
}

TEST_F(QuerySeqTest, DescriptionAndCurrentRowFollowTheValueFiltersAndTheSort) {
    // The seven-digit amount brings the sum to 1171761.5, a long text for the footer check in the
    // loop below.
    addJournal(8, "2024-03-20", "1170537.8", 1, 1, 0, 12, 100001, 0, "超市购物：牛奶、面包", 0);
    auto w = open();
    w->DTBeginDate->setDate(QDate(2024, 3, 1));
    w->DTEndDate->setDate(QDate(2024, 3, 31));
    w->SpSelect->click();
    TDataGrid* g = w->DBGridAssetsAll;
    // Identifies the current row by its journal id rather than by its position, which changes with
    // filters and sorting; -1 stands for no current row.
    auto currentId = [&] {
        const int r = g->currentSourceRow();
        return r < 0
                   ? -1
                   : db::Field(g->query()->value(r, g->query()->fieldIndex("seq_id"))).asInteger();
    };
    ASSERT_EQ(shownIds(*w), QList<int>({1, 2, 3, 5, 8}));
    struct Step {
        const char* what;
        const char* field;
        QStringList values;
        QList<int> shown;
        int current;
        QString desc;
    };
    const std::vector<Step> steps = {
        {"the first row", nullptr, {}, {1, 2, 3, 5, 8}, 1, "备注:三月工资"},
        {"its row hidden: the first row shown", "name", {"小明"}, {2, 8}, 2, ""},
        {"one row left", "seq_date", {"2024-03-20"}, {8}, 8, "备注:超市购物：牛奶、面包"},
        {"nothing left", "d_seq.class_note", {"收入"}, {}, -1, ""},
        {"the kind filter gone", "d_seq.class_note", {}, {8}, 8, "备注:超市购物：牛奶、面包"},
    };
    // The filters add up from step to step: member 小明 leaves 2 and 8, the date leaves 8, and the
    // income kind leaves nothing. The empty value list then lifts the kind filter, and 8 returns
    // because the other two still hold.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.field) g->setColumnFilter(s.field, s.values);
        EXPECT_EQ(shownIds(*w), s.shown);
        EXPECT_EQ(currentId(), s.current);
        EXPECT_EQ(w->PDesc->text(), s.desc);
        // Whatever the rows, the sum is shown whole.
        EXPECT_EQ(g->shownTotalFooter("amount"), g->totalFooter("amount"));
    }
    // With all rows back, 8 is the last one in the view, so the current row is kept by record; a
    // grid that fell back to its first row would give 1.
    g->clearFilters();
    EXPECT_EQ(currentId(), 8);
    g->sortByColumn(g->query()->fieldIndex("amount"), Qt::DescendingOrder);
    EXPECT_EQ(shownIds(*w), QList<int>({8, 1, 5, 2, 3}));
    EXPECT_EQ(currentId(), 8);
    EXPECT_EQ(w->PDesc->text(), "备注:超市购物：牛奶、面包");
    // After the sort view row 1 holds journal row 1, while in the query's own order it would be
    // row 2. The description must therefore come from the sorted view.
    g->setCurrentIndex(g->model()->index(1, 2));
    EXPECT_EQ(w->PDesc->text(), "备注:三月工资");
}

TEST_F(QuerySeqTest, SavesTheListAsAWorkbookOrNothingWhenCancelled) {
    auto w = open();
    w->DTBeginDate->setDate(QDate(2024, 3, 1));
    w->DTEndDate->setDate(QDate(2024, 3, 31));
    w->SpSelect->click();

    p.prompts().answerCancel();
    w->SpSaveExcel->click();
    EXPECT_EQ(shownMessages(p), QStringList());

    const QString file = p.folder() + "seq";  // no extension typed
    p.prompts().answerPath(file);
    w->SpSaveExcel->click();
    ASSERT_EQ(shownMessages(p), QStringList({"0:保存成功!"}));
    EXPECT_EQ(p.prompts().shown().front().filter, ".xlsx|*.xlsx");
    ASSERT_TRUE(QFile::exists(file + ".xlsx"));
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    const auto cells = xlsx_test::readSheet(file + ".xlsx");
    EXPECT_EQ(xlsx_test::row(cells, 1, 11),
              QStringList({"记帐类型", "类型明细", "金额", "流水时间", "输出资产", "输入资产",
                           "操作员", "操作数量", "操作单价", "录入时间", "备注"}));
    // Amounts, counts and prices come back with a leading #, while dates and texts have none. The
    // source asset 0 of this row is written as 无.
    EXPECT_EQ(xlsx_test::row(cells, 2, 11),
              QStringList({"收入", "工资", "#1000", "2024-03-01", "无", "工资卡", "管理员", "#0",
                           "#0", "2024-04-02 10:00:00", "三月工资"}));
    EXPECT_EQ(xlsx_test::row(cells, 6, 3), QStringList({"", "", "合计:￥1223.7"}));

    // An existing file is replaced only after Yes.
    p.prompts().clear();
    p.prompts().answerPath(file + ".xlsx");
    p.prompts().answerNo();
    // The workbook just saved is swapped for a short marker, so that an overwrite despite the No
    // would show in the content.
    QFile::remove(file + ".xlsx");
    {
        QFile old(file + ".xlsx");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    w->SpSaveExcel->click();
    QFile old(file + ".xlsx");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

// ---- asset query

class QueryAssetsTest : public MoneyFixture {
protected:
    // The assets cover status 0 to 3 and all three groups. The money group sums to 150 + 0 - 5000
    // = -4850; the investments give 1250 + 10.5 = 1260.5 with a result of 250 - 30.2 = 219.8.
    void SetUp() override {
        // id, name, item, status, count, price, balance, diff type, diff, loan
        asset(1, "钱包", 10, 0, "1", "0", "150", 0, "0", 0);
        asset(2, "旧卡", 12, 1, "1", "0", "0", 0, "0", 0);      // cancelled
        asset(3, "房贷", 11, 0, "1", "0", "-5000", 0, "0", 0);  // an open loan
        asset(4, "车贷", 11, 3, "1", "0", "0", 0, "0", 0);      // repaid: never listed
        asset(5, "房子", 21, 0, "1", "800000", "800000", 0, "0", 3);
        asset(6, "股票A", 31, 0, "100", "12.5", "1250", 1, "250", 0);
        asset(7, "基金B", 32, 2, "10.5", "1", "10.5", 2, "-30.2", 0);  // sold out
    }

    void asset(int id, const QString& name, int item, int status, const QString& count,
               const QString& price, const QString& balance, int diffType, const QString& diff,
               int loan) {
        // The id is also the last digit of the day in create_date, so it has to lie between 1 and
        // 9. QString::arg reads %10 as one marker, not as %1 and a zero, and the chained calls
        // fill the markers from the lowest up, so their order must match the numbers.
        p.exec(QString("insert into assets (assets_id, assets_name, acctbk_item, user_id, status, "
                       "create_date, unit, count_now, price_now, balance, assets_nbr, "
                       "diff_type, diff_value, pay_type, borrow_assets_id, return_state) "
                       "values (%1, '%2', %3, 100000, %4, '2024-01-0%1', 1, %5, %6, %7, "
                       "'N%1', %8, %9, 1, %10, 0)")
                   .arg(id)
                   .arg(name)
                   .arg(item)
                   .arg(status)
                   .arg(count)
                   .arg(price)
                   .arg(balance)
                   .arg(diffType)
                   .arg(diff)
                   .arg(loan));
    }

    // Unlike the journal form, this one lists its assets as it opens, so a test that needs other
    // data has to change it before this call.
    std::unique_ptr<TQueryAssetsForm> open() {
        auto w = std::make_unique<TQueryAssetsForm>();
        w->resize(980, 560);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Each group as "kind: ids | balance sum | count sum | diff sum".
    static QStringList groups(const TQueryAssetsForm& w) {
        QStringList out;
        const TDataGrid* g = w.DBGridAssetsAll;
        const db::Query* q = g->query();
        for (int i = 0; i < g->groupCount(); ++i) {
            QStringList ids;
            for (int r : g->groupRows(i))
                ids << db::Field(q->value(r, q->fieldIndex("assets_id"))).asString();
            out << g->groupValue(i) + ": " + ids.join(',') + " | " + g->groupFooter(i, "balance") +
                       " | " + g->groupFooter(i, "count_now") + " | " +
                       g->groupFooter(i, "diff_value");
        }
        return out;
    }

    // Walks the view, where group headings take up rows too; sourceRow is negative for those and
    // they are skipped. An asset that is not found is reported as a failure, yet the test goes on.
    static void pickAsset(TQueryAssetsForm& w, int id) {
        TDataGrid* g = w.DBGridAssetsAll;
        const db::Query* q = g->query();
        for (int v = 0; v < g->model()->rowCount(); ++v) {
            const int src = g->sourceRow(v);
            if (src >= 0 &&
                db::Field(q->value(src, q->fieldIndex("assets_id"))).asInteger() == id) {
                g->setCurrentIndex(g->model()->index(v, q->fieldIndex("assets_name")));
                return;
            }
        }
        ADD_FAILURE() << "asset " << id << " not shown";
    }
};

TEST_F(QueryAssetsTest, GroupsByKindWithSumsWithAndWithoutTheLimitBox) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "查询资产");
    EXPECT_FALSE(w->CBLimitState->isChecked());
    EXPECT_EQ(groups(*w),
              QStringList({"货币类资产: 1,3,2 | 合计:-￥4850 | 合计:3 | 合计:0",
                           "实物类资产: 5 | 合计:￥800000 | 合计:1 | 合计:0",
                           "投资类资产: 6,7 | 合计:￥1260.5 | 合计:110.5 | 合计:219.8"}));
    TDataGrid* g = w->DBGridAssetsAll;
    // The totals span the groups: -4850 + 800000 + 1260.5 = 796410.5 and 3 + 1 + 110.5 = 114.5.
    EXPECT_EQ(g->totalFooter("balance"), "合计:￥796410.5");
    EXPECT_EQ(g->totalFooter("count_now"), "合计:114.5");
    EXPECT_EQ(g->totalFooter("diff_value"), "合计:219.8");
    EXPECT_TRUE(g->isColumnHidden(g->query()->fieldIndex("d1.class_note")));

    // The box leaves status 0 alone: asset 2 with status 1 and asset 7 with status 2 drop out,
    // which takes the investment sum from 1260.5 to 1250 and the money group's count from 3 to 2.
    w->CBLimitState->click();  // runs the query at once
    EXPECT_EQ(groups(*w), QStringList({"货币类资产: 1,3 | 合计:-￥4850 | 合计:2 | 合计:0",
                                       "实物类资产: 5 | 合计:￥800000 | 合计:1 | 合计:0",
                                       "投资类资产: 6 | 合计:￥1250 | 合计:100 | 合计:250"}));

    // These are the four assets still listed, so with the box checked nothing is left. The detail
    // button then has no row to act on and must go off.
    p.exec("update assets set status = 1 where assets_id in (1, 3, 5, 6)");
    w->SpSelect->click();
    EXPECT_EQ(g->groupCount(), 0);
    EXPECT_EQ(g->totalFooter("balance"), "合计:￥0");
    EXPECT_FALSE(w->SpQryDetail->isEnabled());
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(QueryAssetsTest, ColumnsAndEmptySumsWithoutAnyAsset) {
    p.exec("delete from assets");
    auto w = open();
    const TDataGrid* g = w->DBGridAssetsAll;
    const QStringList captions = {"资产科目", "资产名称", "金额",     "单价",
                                  "数量",     "单位",     "资产状态", "代码/联系方式/帐户",
                                  "盈亏类型", "盈亏金额"};
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_EQ(shownCaptions(g), captions);
    EXPECT_TRUE(p.prompts().shown().empty());

    const QString file = p.folder() + "none.xlsx";
    p.prompts().answerPath(file);
    w->SpSaveExcel->click();
    ASSERT_EQ(shownMessages(p), QStringList({"0:保存成功!"}));
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    const auto cells = xlsx_test::readSheet(file);
    EXPECT_EQ(xlsx_test::row(cells, 1, 10), captions);
    EXPECT_EQ(xlsx_test::row(cells, 2, 10),
              QStringList({"合计", "", "合计:￥0", "", "合计:0", "", "", "", "", "合计:0"}));
    // Ten captions and four filled cells in the sum row, the 合计 label and three sums, make 14.
    EXPECT_EQ(cells.size(), 14);
}

TEST_F(QueryAssetsTest, DetailButtonOnlyForPhysicalAssetsAndInvestments) {
    auto w = open();
    pickAsset(*w, 1);
    EXPECT_FALSE(w->SpQryDetail->isEnabled());
    pickAsset(*w, 3);  // a loan is a money asset
    EXPECT_FALSE(w->SpQryDetail->isEnabled());
    pickAsset(*w, 6);
    EXPECT_TRUE(w->SpQryDetail->isEnabled());
    TDataGrid* g = w->DBGridAssetsAll;
    g->setCurrentIndex(g->model()->index(0, 2));  // a group's heading
    EXPECT_FALSE(w->SpQryDetail->isEnabled());

    pickAsset(*w, 5);
    ASSERT_TRUE(w->SpQryDetail->isEnabled());
    QString id, typeName, loan;
    int type = 0;
    // click() below does not return until the modal window closes, so the inspection is queued
    // first and runs inside that window's event loop. The fields are copied out, because the
    // window may be gone once click() returns, and reject() ends the loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TQueryAssetsDetailForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        id = d->FAssetsId;
        type = d->FAssetsType;
        typeName = d->FAssetsTypeName;
        loan = d->FBorrowAssetsId;
        d->reject();
    });
    w->SpQryDetail->click();
    EXPECT_EQ(id, "5");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(typeName, "实物类资产");
    EXPECT_EQ(loan, "3");
}

TEST_F(QueryAssetsTest, WorkbookHoldsEveryGroupUnderItsHeading) {
    auto w = open();
    TDataGrid* g = w->DBGridAssetsAll;
    g->setGroupExpanded(0, false);  // collapsed groups are written too
    const QString file = p.folder() + "assets.xlsx";
    p.prompts().answerPath(file);
    w->SpSaveExcel->click();
    ASSERT_EQ(shownMessages(p), QStringList({"0:保存成功!"}));
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    const auto cells = xlsx_test::readSheet(file);
    EXPECT_EQ(xlsx_test::row(cells, 1, 10),
              QStringList({"资产科目", "资产名称", "金额", "单价", "数量", "单位", "资产状态",
                           "代码/联系方式/帐户", "盈亏类型", "盈亏金额"}));
    // The captions take row 1, this heading row 2, assets 1, 3 and 2 rows 3 to 5, and their sums
    // row 6. The next groups take rows 7 to 9 and 10 to 13, so the sums of the whole land on row
    // 14.
    EXPECT_EQ(xlsx_test::row(cells, 2, 1), QStringList({"资产分类 : 货币类资产"}));
    EXPECT_EQ(xlsx_test::row(cells, 3, 10),
              QStringList({"现金", "钱包", "#150", "#0", "#1", "元", "正常", "N1", "无", "#0"}));
    EXPECT_EQ(xlsx_test::row(cells, 6, 10),
              QStringList({"", "", "合计:-￥4850", "", "合计:3", "", "", "", "", "合计:0"}));
    EXPECT_EQ(xlsx_test::row(cells, 7, 1), QStringList({"资产分类 : 实物类资产"}));
    // The sums of the whole are marked, or they would read as a fourth group's.
    EXPECT_EQ(xlsx_test::row(cells, 14, 3), QStringList({"合计", "", "合计:￥796410.5"}));
}

}  // namespace
