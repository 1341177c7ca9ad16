/*
 * Runs QueryPaymentSeq and QueryAssetsDetail on the database of a TestProgram and compares rows,
 * field names and error texts with what was inserted. SetUp writes the rows with plain SQL before
 * each test. A test then passes one of the model's two shared query objects to the function and
 * reads the result back from that same object. Names that come from lookup tables are fetched with
 * a second, direct select instead of being written out, so the tests hold whatever wording those
 * tables carry. The two failure tests pass a query that was given no connection.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/QuvanFun.h"
#include "support/TestProgram.h"

namespace {

// A small journal: two money assets, one physical asset with a loan and one
// without, and journal rows of several kinds, inserted out of id order.
class SharedQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows go into assets by position, without a column list. The three account rows spell out
        // their first eleven values and take the rest from this tail, while the two physical rows
        // write out all of theirs, so a change to the table's columns has to reach both forms.
        const QString zeros = ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)";
        p.exec(
            "insert into assets values (501, '钱包', 10, 100000, 0, '2024-01-01 00:00:00', 1, 1, "
            "0, 50, 'n1'" +
            zeros);
        p.exec(
            "insert into assets values (502, '工资卡', 12, 100000, 0, '2024-01-01 00:00:00', 1, 1, "
            "0, 80, 'n2'" +
            zeros);
        // The loan account carries -300, matching the 300 that row 511 records as borrowed from
        // asset 503.
        p.exec(
            "insert into assets values (503, '房贷', 11, 100000, 0, '2024-01-01 00:00:00', 1, 1, "
            "0, -300, 'acct'" +
            zeros);
        // Physical: unit 3, pay type 1, no loan (borrow_assets_id 0).
        p.exec(
            "insert into assets values (510, '冰箱', 23, 100000, 0, '2024-02-01 10:00:00', 3, 2, "
            "1500, 3000, 'F1',"
            " 2, 100, 1550, 3100, 0, 0, 0, 0, 0, 1, 3000, 501, 0, 0, 0, 0, 0, 7)");
        // Physical with a loan on 503.
        p.exec(
            "insert into assets values (511, '房子', 21, 100000, 0, '2024-02-01 10:00:00', 1, 1, "
            "1000, 1000, 'H1',"
            " 1, 0, 1000, 1000, 0, 0, 0, 0, 0, 2, 700, 501, 300, 503, 0, 1, 1, 0)");
        // Gives row 5 a member of its own to filter by. The other listed rows belong to 100000,
        // which is not inserted here and has to be in the database already.
        p.exec("insert into operator values (200001, '', '小明', '2024-01-01', '2024-01-01')");

        // Asset 0 fills the open side of a receipt or an expense. It is found like any other
        // asset, which is why rows 1, 2, 5 and 6 are listed while row 8 with asset 998 is not.
        journal(5, "2024-03-03", 11, 1, 0, 502, 200001, 1, "五");
        journal(3, "2024-03-02", 13, 1, 502, 501, 100000, 0, "三");
        journal(1, "2024-03-01", 11, 1, 0, 501, 100000, 0, "一");
        journal(2, "2024-03-02", 12, 2, 501, 0, 100000, 0, "二");
        // Expense type 77 has no entry in dictionary 12: never listed.
        journal(4, "2024-03-02", 12, 77, 501, 0, 100000, 0, "四");
        // No member 999999, no asset 998: never listed either.
        journal(7, "2024-03-02", 12, 1, 501, 0, 999999, 0, "七");
        journal(8, "2024-03-02", 13, 1, 501, 998, 100000, 0, "八");
        journal(6, "2024-03-04", 12, 1, 501, 0, 100000, 0, "六");
    }

    // The amount is derived as id * 10, so row 3 holds 30. The parameters do not follow the column
    // order: seqType comes third here but goes into %7.
    void journal(int id, const char* date, int seqType, int payType, int from, int to, int user,
                 int statType, const char* desc) {
        // Each arg() call fills the lowest-numbered marker still present, so the chain has to run
        // in the order %1 to %10. Qt reads %10 as one marker, not as %1 followed by a 0.
        p.exec(QString("insert into payment_seq values (%1, '%2', %3, %4, %5, %6, %7, %8,"
                       " '2024-03-10', 0, 0, '%9', %10, 0, 0)")
                   .arg(id)
                   .arg(date)
                   .arg(id * 10)
                   .arg(payType)
                   .arg(from)
                   .arg(to)
                   .arg(seqType)
                   .arg(user)
                   .arg(desc)
                   .arg(statType));
    }

    // Rewinds first, so it does not matter on which row the query stands, and leaves it at the
    // end. The ids keep the order of the result, so comparing them checks the sorting as well as
    // the selection.
    QStringList ids(db::Query& q) {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName("seq_id").asString();
        return out;
    }

    TestProgram p;
    db::Query& q() { return p.model().ADQryPaymentSeq; }
    db::Query& detail() { return p.model().ADQryAssetsDetail; }
};

// One call of QueryPaymentSeq: the strings from assets to user are its filters in the order of the
// call, and an empty one leaves that filter out.
struct SeqCase {
    const char* what;
    const char* assets;
    const char* from;
    const char* to;
    const char* seqType;
    const char* payType;
    const char* statType;
    const char* status;
    const char* user;
    // Expected seq_id values in ascending order, although the rows were inserted as 5, 3, 1, 2 and
    // so on.
    QStringList ids;
};

// Filters combine: asset 501 alone gives 1, 2, 3 and 6, and the day 2024-03-02 on both bounds
// leaves 2 and 3 of them. Statistics type 1 finds row 5 while status 1 finds nothing, so
// exchanging those two arguments would show.
TEST_F(SharedQueriesTest, JournalFilters) {
    const std::vector<SeqCase> cases = {
        {"no filter", "", "", "", "", "", "", "", "", {"1", "2", "3", "5", "6"}},
        {"one day", "", "2024-03-02", "2024-03-02", "", "", "", "", "", {"2", "3"}},
        {"both bounds inclusive",
         "",
         "2024-03-01",
         "2024-03-03",
         "",
         "",
         "",
         "",
         "",
         {"1", "2", "3", "5"}},
        {"from only", "", "2024-03-03", "", "", "", "", "", "", {"5", "6"}},
        {"to only", "", "", "2024-03-01", "", "", "", "", "", {"1"}},
        {"asset 502 on either side", "502", "", "", "", "", "", "", "", {"3", "5"}},
        {"asset 501 on either side", "501", "", "", "", "", "", "", "", {"1", "2", "3", "6"}},
        {"kind", "", "", "", "12", "", "", "", "", {"2", "6"}},
        {"kind and pay type", "", "", "", "12", "2", "", "", "", {"2"}},
        {"statistics type", "", "", "", "", "", "1", "", "", {"5"}},
        {"status", "", "", "", "", "", "", "1", "", {}},
        {"member", "", "", "", "", "", "", "", "200001", {"5"}},
        {"asset and day", "501", "2024-03-02", "2024-03-02", "", "", "", "", "", {"2", "3"}},
    };
    for (const SeqCase& c : cases) {
        SCOPED_TRACE(c.what);
        QString err;
        // The cases share one query object, so each call also has to replace the filters and rows
        // of the call before.
        ASSERT_TRUE(QueryPaymentSeq(q(), c.assets, c.from, c.to, c.seqType, c.payType, c.statType,
                                    c.status, c.user, err))
            << err.toStdString();
        EXPECT_EQ(ids(q()), c.ids);
    }
}

TEST_F(SharedQueriesTest, JournalFieldsByTheirNames) {
    QString err;
    ASSERT_TRUE(QueryPaymentSeq(q(), "", "", "", "", "", "", "", "", err));
    EXPECT_EQ(q().fieldNames(),
              QStringList({"seq_id", "d_seq.class_note", "d_pay.class_note", "amount",
                           "a1.assets_name", "a2.assets_name", "name", "curr_count", "curr_price",
                           "seq_date", "create_date", "desc", "seq_type", "pay_type", "from_assets",
                           "to_assets", "user_id"}));
    q().first();
    q().next();
    q().next();  // row 3: transfer 502 -> 501
    EXPECT_EQ(q().fieldByName("seq_id").asString(), "3");
    // The kind is looked up in dictionary 10, the pay type in the dictionary numbered like the
    // kind. Row 3 has kind 13, so its pay type 1 is read from dictionary 13; for kind 12 it would
    // be dictionary 12.
    EXPECT_EQ(q().fieldByName("d_seq.class_note").asString(),
              p.scalar("select class_note from dict_def where dict_id=10 and class=13"));
    EXPECT_EQ(q().fieldByName("d_pay.class_note").asString(),
              p.scalar("select class_note from dict_def where dict_id=13 and class=1"));
    EXPECT_EQ(q().fieldByName("a1.assets_name").asString(), "工资卡");
    EXPECT_EQ(q().fieldByName("a2.assets_name").asString(), "钱包");
    EXPECT_EQ(q().fieldByName("name").asString(),
              p.scalar("select name from operator where user_id=100000"));
    EXPECT_EQ(q().fieldByName("amount").asString(), "30");
    EXPECT_EQ(q().fieldByName("desc").asString(), "三");
    EXPECT_EQ(q().fieldByName("seq_date").asString(), "2024-03-02");
    EXPECT_EQ(q().fieldByName("from_assets").asString(), "502");
    EXPECT_EQ(q().fieldByName("to_assets").asString(), "501");
}

TEST_F(SharedQueriesTest, JournalFailureHasItsPrefix) {
    db::Query broken;
    // Text already in err is replaced here, whereas QueryAssetsDetail appends to it.
    QString err = "old";
    EXPECT_FALSE(QueryPaymentSeq(broken, "", "", "", "", "", "", "", "", err));
    EXPECT_TRUE(err.startsWith("查询记帐流水错误,")) << err.toStdString();
    EXPECT_FALSE(err.contains("old"));
}

// Compared by position as well as by name. buy_cost_price occurs twice in the result, and the
// class_note columns differ only in their alias, so dropping an apparent duplicate would shift the
// columns after it.
const QStringList kDetailFields = {
    "i.name",           "a.assets_name",  "d1.class_note",  "assets_nbr",
    "count_now",        "price_now",      "balance",        "d2.class_note",
    "buy_count_all",    "buy_cost_price", "buy_add_charge", "buy_cost_price",
    "buy_charge_all",   "sell_count_all", "sell_price_all", "sell_value_all",
    "d3.class_note",    "diff_value",     "d4.class_note",  "pay_first",
    "pay_borrow",       "a1.assets_name", "return_borrow",  "p.name",
    "create_date",      "acctbk_item",    "assets_id",      "unit",
    "status",           "diff_type",      "pay_type",       "pay_assets_id",
    "borrow_assets_id", "user_id",        "d5.class_note",  "return_state",
    "other_income",     "assets_type",    "d6.class_note"};

// The arguments 102 and 132 choose the dictionaries for the unit and the pay type: unit 3 is read
// as class 3 of 102, and pay type 1 as class 1 of 132.
TEST_F(SharedQueriesTest, DetailOfAnAssetWithoutLoan) {
    QString err;
    ASSERT_TRUE(QueryAssetsDetail(detail(), "510", 102, 132, err)) << err.toStdString();
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(detail().fieldNames(), kDetailFields);
    ASSERT_EQ(detail().recordCount(), 1);
    auto f = [&](const char* name) { return detail().fieldByName(name).asString(); };
    // A borrow_assets_id of 0 resolves to the name of asset row 0, so an asset without a loan
    // still yields its row.
    EXPECT_EQ(f("a1.assets_name"), p.scalar("select assets_name from assets where assets_id=0"));
    EXPECT_EQ(f("a.assets_name"), "冰箱");
    EXPECT_EQ(f("i.name"), p.scalar("select name from acctbk_item_def where accbk_item=23"));
    EXPECT_EQ(f("d1.class_note"),
              p.scalar("select class_note from dict_def where dict_id=102 and class=3"));
    EXPECT_EQ(f("d2.class_note"),
              p.scalar("select class_note from dict_def where dict_id=4 and class=0"));
    EXPECT_EQ(f("d4.class_note"),
              p.scalar("select class_note from dict_def where dict_id=132 and class=1"));
    EXPECT_EQ(f("d6.class_note"),
              p.scalar("select class_note from dict_def where dict_id=1 and class=2"));
    EXPECT_EQ(f("p.name"), p.scalar("select name from operator where user_id=100000"));
    // SetUp stores these figures ready-made. They fit together as (2 * 1500 + 100) / 2 = 1550, and
    // as they all differ, a mix-up of columns would show.
    EXPECT_EQ(f("buy_cost_price"), "1550");
    EXPECT_EQ(f("buy_add_charge"), "100");
    EXPECT_EQ(f("price_now"), "1500");
    EXPECT_EQ(f("pay_assets_id"), "501");
    EXPECT_EQ(f("other_income"), "7");
    EXPECT_EQ(f("assets_type"), "2");
}

TEST_F(SharedQueriesTest, DetailNamesTheLoanAsset) {
    QString err;
    ASSERT_TRUE(QueryAssetsDetail(detail(), "511", 102, 132, err)) << err.toStdString();
    ASSERT_EQ(detail().recordCount(), 1);
    // Here a1 is the loan asset 503, not the paying asset 501; in the journal query a1 is the
    // source side.
    EXPECT_EQ(detail().fieldByName("a1.assets_name").asString(), "房贷");
    EXPECT_EQ(detail().fieldByName("a.assets_name").asString(), "房子");
    EXPECT_EQ(detail().fieldByName("d5.class_note").asString(),
              p.scalar("select class_note from dict_def where dict_id=7 and class=1"));
}

// Finding nothing counts as success: the call returns true, the query stays open with no rows and
// err stays empty. In the second call asset 510 exists, but the failed unit lookup drops the whole
// row instead of leaving the unit name blank.
TEST_F(SharedQueriesTest, DetailWithoutMatchingRows) {
    QString err;
    // No such asset; and a unit dictionary without the asset's unit 3.
    EXPECT_TRUE(QueryAssetsDetail(detail(), "999", 102, 132, err));
    EXPECT_TRUE(detail().active());
    EXPECT_EQ(detail().recordCount(), 0);
    EXPECT_TRUE(QueryAssetsDetail(detail(), "510", 101, 132, err));
    EXPECT_EQ(detail().recordCount(), 0);
    EXPECT_TRUE(err.isEmpty());
}

TEST_F(SharedQueriesTest, DetailFailureAddsItsText) {
    db::Query broken;
    QString err = "前:";
    EXPECT_FALSE(QueryAssetsDetail(broken, "510", 102, 132, err));
    EXPECT_TRUE(err.startsWith("前:查询资产错误,")) << err.toStdString();
    // Longer than the fixed text, so a reason has to follow it.
    EXPECT_GT(err.size(), QString("前:查询资产错误,").size());
}

}  // namespace
