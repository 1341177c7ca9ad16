// The journal query and the asset query after a restore of the safety copy
// made elsewhere, which closes their lists with the connection: each lists
// again without a word, with its last conditions, filters, sort, folds and
// current row; a booking committed elsewhere lists nothing again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <memory>
#include <ostream>
#include <string>

#include "bookkeeping/SeqMoneyOutFrm.h"
#include "core/AttachComboBox.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "reports/QueryAssetsFrm.h"
#include "reports/QuerySeqFrm.h"
#include "tests/support/MoneyFixture.h"
#include "tests/support/ShowWindow.h"

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Expected prompts are written as messages() returns them: a mark, a colon, then the text. The
// mark is ? for the question, 2 for the errors and 0 for the success report used further down.
const QString kConfirm = "?:确认要保存本次操作吗？";
// The whole dialogue of a refused expense: the question, then the error ending in the trigger's
// own text. Tests compare the complete list, so one extra prompt from a window listing again makes
// them fail.
const QStringList kFailedExpense = {kConfirm, "2:更新支出资产错误,写入被拒绝"};

class QueryAfterRestoreFixture : public MoneyFixture {
protected:
    // The balances add up to 799400 (150 + 3000 - 5000 + 800000 + 1250), the total that the asset
    // tests expect. Changing a balance or adding an asset here changes those expectations too.
    void SetUp() override {
        p.exec("insert into operator values (100001, '', '小明', '2024-01-01', '2024-01-01')");
        asset(1, "钱包", 10, 0, "150");
        asset(2, "工资卡", 12, 0, "3000");
        asset(3, "房贷", 11, 0, "-5000");
        asset(5, "房子", 21, 0, "800000");
        asset(6, "股票A", 31, 0, "1250");
        // id, date, amount, pay type, from, to, kind, member, desc
        seq(1, "2024-03-01", "1000", 1, 0, 2, 11, 100000, "三月工资");
        // The one row of the second member, so choosing 管理员 leaves rows 1, 3 and 5.
        seq(2, "2024-03-15", "20.5", 1, 1, 0, 12, 100001, "午饭");
        seq(3, "2024-03-16", "3.2", 2, 1, 0, 12, 100000, "公交");
        seq(5, "2024-03-31", "200", 2, 0, 2, 11, 100000, "奖金");
        // The counter is moved well above the ids 1 to 8 written by hand, so an expense booked by
        // a window cannot collide with them.
        p.exec("update Seq set SeqId=50 where SeqType=1");  // the next journal id
    }

    // The id also serves as the day in create_date, so it has to be a single digit from 1 to 9:
    // asset 8 is created on 2024-01-08.
    void asset(int id, const QString& name, int item, int status, const QString& balance) {
        p.exec(QString("insert into assets (assets_id, assets_name, acctbk_item, user_id, status, "
                       "create_date, unit, count_now, price_now, balance, assets_nbr, "
                       "diff_type, diff_value, pay_type, borrow_assets_id, return_state) "
                       "values (%1, '%2', %3, 100000, %4, '2024-01-0%1', 1, 1, 0, %5, '', "
                       "0, 0, 1, 0, 0)")
                   .arg(id)
                   .arg(name)
                   .arg(item)
                   .arg(status)
                   .arg(balance));
    }
    // A live, counted journal row.
    void seq(int id, const QString& date, const QString& amount, int payType, int from, int to,
             int kind, int user, const QString& desc) {
        addJournal(id, date, amount, payType, from, to, kind, user, 0, desc, 0);
    }

    // An expense of 10 from 工资卡 in its own window; refuse: its balance
    // update fails after the journal row was written, so the safety copy is
    // put back.
    void expense(bool refuse) {
        auto out = ShowActive<TSeqMoneyOutForm>();
        out->EAmount->setText("10");
        choose(out->CBFromBook, "工资卡");
        choose(out->CBOperator, "管理员");
        // A trigger of this connection only: the restore drops it.
        if (refuse)
            p.exec(
                "create temp trigger fail_once before update on assets"
                " begin select raise(abort, '写入被拒绝'); end");
        // The answer is set up before the click, because the question is asked while the click is
        // being handled.
        p.prompts().answerYes();
        out->SpAdd->click();
    }
    // ASSERT macros return from the function they stand in, which must be void; a failure here is
    // recorded but does not stop the calling test.
    static void saveCopy() {
        QString err;
        ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
    }
    // Windows that are open during this call lose their connection and list again, so tests open
    // and arrange them before calling it.
    static void restoreCopy() {
        QString err;
        ASSERT_TRUE(RestoreSafetyCopy(err)) << err.toStdString();
    }
    // A safety copy whose table holds only the key: the restored book opens
    // and cannot be listed. The book in use is the copy's once restored.
    void saveCopyWithKeyOnly(const QString& table, const QString& key) {
        // The reduced table is built under another name, since the original is still being read,
        // and takes over the name after the drop. Table and key are pasted into the SQL as they
        // are, so they must be plain identifiers.
        p.exec("create table kept as select " + key + " from " + table);
        p.exec("drop table " + table);
        p.exec("alter table kept rename to " + table);
        saveCopy();
    }

    // ---- the journal query

    std::unique_ptr<TQuerySeqForm> seqWindow() {
        // Showing the journal query lists nothing yet; a test has to press 查询, usually through
        // listMarch.
        auto w = std::make_unique<TQuerySeqForm>();
        w->resize(980, 520);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static void listMarch(TQuerySeqForm& w) {
        w.DTBeginDate->setDate(QDate(2024, 3, 1));
        w.DTEndDate->setDate(QDate(2024, 3, 31));
        w.SpSelect->click();
    }
    static int seqIdAt(const TDataGrid* g, int viewRow) {
        const db::Query* q = g->query();
        // Filter and sort make view rows differ from query rows, so the view row is translated
        // first. A row that stands for no record gives -1.
        const int src = g->sourceRow(viewRow);
        return src < 0 ? -1 : db::Field(q->value(src, q->fieldIndex("seq_id"))).asInteger();
    }
    static QList<int> shownIds(const TQuerySeqForm& w) {
        QList<int> ids;
        const TDataGrid* g = w.DBGridAssetsAll;
        // A closed query and an open one without rows both give an empty list here; tests that
        // care about the difference check active() themselves.
        if (!g->query()->active()) return ids;
        for (int v = 0; v < g->model()->rowCount(); ++v) ids << seqIdAt(g, v);
        return ids;
    }
    static int currentSeqId(const TQuerySeqForm& w) {
        const TDataGrid* g = w.DBGridAssetsAll;
        return g->currentIndex().isValid() ? seqIdAt(g, g->currentIndex().row()) : -1;
    }
    static void pickSeq(TQuerySeqForm& w, int seqId) {
        const int v = shownIds(w).indexOf(seqId);
        ASSERT_GE(v, 0) << seqId;
        // The column is of no importance to the checks, as currentSeqId reads just the row of the
        // current index.
        w.DBGridAssetsAll->setCurrentIndex(w.DBGridAssetsAll->model()->index(v, 2));
    }

    // ---- the asset query

    std::unique_ptr<TQueryAssetsForm> assetsWindow() {
        // Unlike the journal query, this window lists on being shown, so tests pick an asset
        // straight away without pressing 查询.
        auto w = std::make_unique<TQueryAssetsForm>();
        w->resize(980, 560);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static int groupOf(const TQueryAssetsForm& w, const QString& value) {
        for (int i = 0; i < w.DBGridAssetsAll->groupCount(); ++i)
            if (w.DBGridAssetsAll->groupValue(i) == value) return i;
        // The function returns a value, so it cannot use ASSERT; it records the failure and
        // returns -1.
        ADD_FAILURE() << "no group " << value.toStdString();
        return -1;
    }
    static void fold(TQueryAssetsForm& w, const QString& group) {
        w.DBGridAssetsAll->setGroupExpanded(groupOf(w, group), false);
    }
    // Each group as "kind: ids" or "kind: (folded)", and the balance total.
    static QStringList groups(const TQueryAssetsForm& w) {
        QStringList out;
        const TDataGrid* g = w.DBGridAssetsAll;
        const db::Query* q = g->query();
        if (!q->active()) return out;
        for (int i = 0; i < g->groupCount(); ++i) {
            QStringList ids;
            // groupRows gives rows of the query itself, not of the view, so the ids are read
            // without sourceRow and a folded group still shows them, as in "货币类资产: 1,3,2
            // (folded)".
            for (int r : g->groupRows(i))
                ids << db::Field(q->value(r, q->fieldIndex("assets_id"))).asString();
            out << g->groupValue(i) + ": " + ids.join(',') +
                       (g->isGroupExpanded(i) ? "" : " (folded)");
        }
        // The total comes last, after the groups, so a list of three groups gives four entries.
        out << g->totalFooter("balance");
        return out;
    }
    static int assetAt(const TDataGrid* g, int viewRow) {
        const db::Query* q = g->query();
        const int src = g->sourceRow(viewRow);
        return src < 0 ? -1 : db::Field(q->value(src, q->fieldIndex("assets_id"))).asInteger();
    }
    // The current row as "asset N", "heading of KIND" or "none".
    static QString currentRow(const TQueryAssetsForm& w) {
        const TDataGrid* g = w.DBGridAssetsAll;
        if (!g->currentIndex().isValid()) return "none";
        const int v = g->currentIndex().row();
        // An asset row is tried first; a heading has no record, gives -1 there and is then looked
        // up among the groups.
        if (assetAt(g, v) >= 0) return "asset " + QString::number(assetAt(g, v));
        const int group = g->groupAtViewRow(v);
        return group >= 0 ? "heading of " + g->groupValue(group) : "none";
    }
    static void pickAsset(TQueryAssetsForm& w, int id) {
        TDataGrid* g = w.DBGridAssetsAll;
        // The search runs over view rows, so an asset hidden in a folded group is not found and
        // counts as a failure. Pick the asset before folding its group, or pick from an open one.
        for (int v = 0; v < g->model()->rowCount(); ++v)
            if (assetAt(g, v) == id) {
                g->setCurrentIndex(g->model()->index(v, g->query()->fieldIndex("assets_name")));
                return;
            }
        ADD_FAILURE() << "asset " << id << " not shown";
    }
};

// ---- the journal query

TEST_F(QueryAfterRestoreFixture, TheJournalListComesBackWithItsConditionsFilterSortAndRow) {
    auto w = seqWindow();
    choose(w->CBOperator, "管理员");
    listMarch(*w);
    TDataGrid* g = w->DBGridAssetsAll;
    ASSERT_EQ(shownIds(*w), QList<int>({1, 3, 5}));
    // The column filter works on top of the listed rows: of 1, 3 and 5 it leaves the incomes 1 and
    // 5, and sorting by amount puts 1000 before 200.
    g->setColumnFilter("d_seq.class_note", {"收入"});
    g->sortByColumn(g->query()->fieldIndex("amount"), Qt::DescendingOrder);
    pickSeq(*w, 1);
    ASSERT_EQ(w->PDesc->text(), "备注:三月工资");
    // Conditions changed since the list: none of them is used until 查询.
    choose(w->CBOperator, "");
    choose(w->CBSeqType, "支出");
    w->DTBeginDate->setDate(QDate(2024, 3, 16));
    p.prompts().clear();

    // The refused booking puts the safety copy back, which closes this window's list as well and
    // makes it list again.
    expense(true);
    EXPECT_EQ(messages(), kFailedExpense);  // the list itself says nothing
    // Had the combos as they now stand been used, row 3 would be the only candidate and the filter
    // would hide it; 1 and 5 show that the conditions of the last 查询 were kept.
    EXPECT_EQ(shownIds(*w), QList<int>({1, 5}));
    EXPECT_EQ(currentSeqId(*w), 1);
    EXPECT_EQ(w->PDesc->text(), "备注:三月工资");
    EXPECT_EQ(g->columnFilter("d_seq.class_note"), QStringList({"收入"}));
    EXPECT_EQ(g->filterLineText(), "筛选：记帐类型 = 收入");
    // The footer sums the filtered rows: 1000 + 200, without the 3.2 of row 3.
    EXPECT_EQ(g->totalFooter("amount"), "合计:￥1200");
    EXPECT_EQ(w->CBSeqType->currentText(), "支出");
    EXPECT_EQ(w->DTBeginDate->date(), QDate(2024, 3, 16));

    // Without the filter: the member's rows of all March, still by amount.
    g->clearFilters();
    // Row 3 returns in last place because the sort by amount is still in force: 1000, 200, 3.2.
    EXPECT_EQ(shownIds(*w), QList<int>({1, 5, 3}));
    EXPECT_EQ(currentSeqId(*w), 1);
    // The next 查询 takes the combos as they are now.
    w->SpSelect->click();
    // Expenses from 16 March on, of any member: row 2 is an expense too, but dated the 15th, and
    // the refused expense left no row behind.
    EXPECT_EQ(shownIds(*w), QList<int>({3}));
    EXPECT_EQ(messages(), kFailedExpense);
}

TEST_F(QueryAfterRestoreFixture, AJournalRowNotInTheCopyGivesWayToTheFirstRowShown) {
    // The copy is taken before row 8 exists, so the restore removes the very row that the window
    // has as current.
    saveCopy();
    seq(8, "2024-03-20", "7", 1, 1, 0, 12, 100000, "后记");
    auto w = seqWindow();
    listMarch(*w);
    ASSERT_EQ(shownIds(*w), QList<int>({1, 2, 3, 5, 8}));
    pickSeq(*w, 8);
    ASSERT_EQ(w->PDesc->text(), "备注:后记");

    restoreCopy();
    EXPECT_EQ(shownIds(*w), QList<int>({1, 2, 3, 5}));
    // With row 8 gone the current row falls to the first one shown, and the note below the list
    // has to follow it.
    EXPECT_EQ(currentSeqId(*w), 1);
    EXPECT_EQ(w->PDesc->text(), "备注:三月工资");
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(QueryAfterRestoreFixture, BeforeTheFirstListTheEmptyGridKeepsItsColumnsAndSum) {
    auto w = seqWindow();
    saveCopy();
    restoreCopy();
    const TDataGrid* g = w->DBGridAssetsAll;
    // The grid's query is open although it holds no rows; that is what keeps the captions and the
    // sum of 0 in place.
    EXPECT_TRUE(g->query()->active());
    EXPECT_EQ(g->model()->rowCount(), 0);  // no list was asked for
    EXPECT_EQ(g->caption("a1.assets_name"), "输出资产");
    EXPECT_EQ(g->totalFooter("amount"), "合计:￥0");
    EXPECT_TRUE(p.prompts().shown().empty());
}

// ---- both windows

struct FailingCase {
    const char* table;  // only its key is left in the safety copy
    const char* key;
    bool journal;  // the journal query, else the asset query
    const char* stepText;
};

// Without this, gtest would print the parameter of a failing case as raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.table; }

class FailingRelistTest : public QueryAfterRestoreFixture,
                          public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingRelistTest, SaysNothingAndTheNextQuerySays) {
    const FailingCase& c = GetParam();
    // One of the two pointers stays null; which one is set decides the checks after the restore.
    std::unique_ptr<TQuerySeqForm> s;
    std::unique_ptr<TQueryAssetsForm> a;
    if (c.journal) {
        s = seqWindow();
        listMarch(*s);
        pickSeq(*s, 1);
        ASSERT_EQ(s->PDesc->text(), "备注:三月工资");
    } else {
        a = assetsWindow();
        pickAsset(*a, 5);
        ASSERT_TRUE(a->SpQryDetail->isEnabled());
    }
    // The copy is spoiled after the window has listed good data, so the failure can come only from
    // listing again.
    saveCopyWithKeyOnly(c.table, c.key);
    p.prompts().clear();

    restoreCopy();
    EXPECT_TRUE(p.prompts().shown().empty());
    if (s) {
        // The failed list stays closed, and what depended on its current row is reset: the note is
        // emptied here, the detail button is disabled in the other branch.
        EXPECT_FALSE(s->DBGridAssetsAll->query()->active());
        EXPECT_EQ(s->PDesc->text(), "");
        s->SpSelect->click();
    } else {
        EXPECT_FALSE(a->DBGridAssetsAll->query()->active());
        EXPECT_FALSE(a->SpQryDetail->isEnabled());
        a->SpSelect->click();
    }
    // Exactly one message: the silent attempt during the restore must not be reported late,
    // together with that of 查询.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(c.stepText)) << messages()[0].toStdString();
    EXPECT_GT(messages()[0].size(), QString(c.stepText).size()) << "the driver's message follows";
}

// The generated test names have to be unique within the suite. They depend on the journal flag
// alone, so a second case for the same window would need another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Windows, FailingRelistTest,
    ::testing::Values(FailingCase{"operator", "user_id", true, "2:查询记帐流水错误,"},
                      FailingCase{"acctbk_item_def", "accbk_item", false, "2:查询资产错误,"}),
    [](const auto& info) { return std::string(info.param.journal ? "Journal" : "Assets"); });

TEST_F(QueryAfterRestoreFixture, ABookingCommittedElsewhereListsNothingAgain) {
    auto s = seqWindow();
    s->SpSelect->click();  // this month: none of the fixture's rows
    ASSERT_EQ(shownIds(*s), QList<int>());
    auto a = assetsWindow();
    pickAsset(*a, 2);
    // The whole picture, total included, is kept for comparison, since the booking changes a
    // balance that the asset list shows.
    const QStringList before = groups(*a);

    expense(false);
    ASSERT_EQ(messages(), QStringList({kConfirm, "0:支出录入成功!"}));
    ASSERT_EQ(balance(2), "2990");
    EXPECT_EQ(shownIds(*s), QList<int>());
    // The book now has 2990 for asset 2, yet the window still shows the old total of 799400; had
    // it listed again, the total would be 799390.
    EXPECT_EQ(groups(*a), before);
    EXPECT_EQ(currentRow(*a), "asset 2");
    s->SpSelect->click();
    // The expense carries a date in the current month, so pressing 查询 now finds it as the single
    // row.
    EXPECT_EQ(shownIds(*s).size(), 1);
}

// ---- the asset query

TEST_F(QueryAfterRestoreFixture, TheAssetListComesBackWithItsFoldsAndRow) {
    auto w = assetsWindow();
    // Within the first group the assets stand by kind, not by id: 10, 11 and 12 belong to the
    // assets 1, 3 and 2.
    const QStringList listed = {"货币类资产: 1,3,2", "实物类资产: 5", "投资类资产: 6",
                                "合计:￥799400"};
    ASSERT_EQ(groups(*w), listed);
    fold(*w, "货币类资产");
    pickAsset(*w, 5);
    ASSERT_TRUE(w->SpQryDetail->isEnabled());
    p.prompts().clear();

    expense(true);
    EXPECT_EQ(messages(), kFailedExpense);
    EXPECT_EQ(groups(*w), QStringList({"货币类资产: 1,3,2 (folded)", "实物类资产: 5",
                                       "投资类资产: 6", "合计:￥799400"}));
    EXPECT_EQ(currentRow(*w), "asset 5");
    EXPECT_TRUE(w->SpQryDetail->isEnabled());

    // A folded group's heading stays current too.
    fold(*w, "投资类资产");
    // Folding the group made its heading current, although asset 5 of another group was current
    // before.
    ASSERT_EQ(currentRow(*w), "heading of 投资类资产");
    saveCopy();
    restoreCopy();
    EXPECT_EQ(groups(*w), QStringList({"货币类资产: 1,3,2 (folded)", "实物类资产: 5",
                                       "投资类资产: 6 (folded)", "合计:￥799400"}));
    EXPECT_EQ(currentRow(*w), "heading of 投资类资产");
    // A heading stands for no asset, so there is nothing whose details could be opened.
    EXPECT_FALSE(w->SpQryDetail->isEnabled());

    // 查询 itself opens every group, as before.
    w->SpSelect->click();
    EXPECT_EQ(groups(*w), listed);
    EXPECT_EQ(messages(), kFailedExpense);
}

TEST_F(QueryAfterRestoreFixture, AnAssetNotInTheCopyGivesWayToTheFirstAssetShown) {
    saveCopy();
    // Kind 32 falls into the same group as kind 31, so the new asset appears beside asset 6. It is
    // added after the copy was taken and disappears with the restore.
    asset(8, "新基金", 32, 0, "10");
    auto w = assetsWindow();
    w->CBLimitState->click();
    fold(*w, "货币类资产");
    pickAsset(*w, 8);
    ASSERT_EQ(groups(*w).at(2), "投资类资产: 6,8");

    restoreCopy();
    EXPECT_TRUE(w->CBLimitState->isChecked());
    EXPECT_EQ(groups(*w), QStringList({"货币类资产: 1,3,2 (folded)", "实物类资产: 5",
                                       "投资类资产: 6", "合计:￥799400"}));
    // The first group is folded and shows just its heading, so the first asset on view is 5 in the
    // second group, not asset 1. Landing on an asset also keeps the detail button enabled.
    EXPECT_EQ(currentRow(*w), "asset 5");
    EXPECT_TRUE(w->SpQryDetail->isEnabled());
    EXPECT_TRUE(p.prompts().shown().empty());
}

}  // namespace
