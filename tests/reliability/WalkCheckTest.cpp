// The book the scripted walk (tests/walk/walk.sh) left in its program
// folder, read after the program's restart with the program's own launch:
// the money assets, the income, the undone expense, the transfer (undone
// after the manual backup and back with the restore of it), the flat
// bought on a loan with its payment and repayment, the investment; the sale,
// the incomes and a second round (payment, repayment, more of the investment,
// a car on a loan) undone; the manual backup and the exit copy are there and
// the book is whole. Skipped unless the walk runs it.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

QString scalar(db::Query& q, const QString& sql) {
    QString error;
    if (!OpenSql(q, sql, error)) {
        ADD_FAILURE() << sql.toStdString() << ": " << error.toStdString();
        return {};
    }
    return q.field(0).asString();
}

TEST(WalkCheck, TheBookHoldsWhatTheWalkDid) {
    const QString folder = QString::fromLocal8Bit(qgetenv("LEDGORA_WALK_FOLDER"));
    if (folder.isEmpty()) GTEST_SKIP() << "run by the scripted walk";
    Launched l(folder);
    ASSERT_TRUE(l.ready()) << l.prompts().texts().join(" / ").toStdString();
    TQvModel& m = l.model();

    EXPECT_EQ(scalar(m.AdQuery, "select count(*) from assets where assets_name='WalkCash'"), "1");
    // 1000 at the start, 2500.50 in, the expense of 120.25 undone, 300 over
    // to the second asset (50 at the start; the undo of the transfer went with
    // the restore of the backup before it); then 100 down on the flat, 500
    // for the investment, 80 paid on the flat and 200 of its loan repaid. The
    // rent, the dividend and the sale came in, the second round went out;
    // all of them undone.
    EXPECT_EQ(scalar(m.AdQuery, "select balance from assets where assets_name='WalkCash'"),
              "2320.5");
    EXPECT_EQ(scalar(m.AdQuery, "select balance from assets where assets_name='WalkBank'"),
              "350");
    EXPECT_EQ(scalar(m.AdQuery, "select count(*) from payment_seq p join assets f on "
                                "f.assets_id=p.from_assets join assets t on t.assets_id=p.to_assets "
                                "where p.\"desc\"='walk transfer' and p.status=0 and p.amount=300 "
                                "and f.assets_name='WalkCash' and t.assets_name='WalkBank'"),
              "1");
    EXPECT_EQ(scalar(m.AdQuery, "select count(*) from payment_seq where \"desc\"='walk income' "
                                "and status=0 and amount=2500.5"),
              "1");
    EXPECT_EQ(scalar(m.AdQuery,
                     "select count(*) from payment_seq where \"desc\"='walk expense' and status=0"),
              "0");

    // The asset rows, column by column as the bookings and undos left them.
    const struct {
        const char* name;
        const char* columns;
        const char* values;
    } assets[] = {
        // 2 bought for 600 (100 down, 500 loan), 80 paid on: cost 680 / 2;
        // 200 of the loan repaid; the rent undone.
        {"WalkFlat",
         "count_now, buy_count_all, buy_charge_all, buy_add_charge, buy_cost_price, price_now, "
         "balance, pay_first, pay_borrow, return_borrow, return_state, other_income, status",
         "2|2|680|80|340|300|600|100|500|200|1|0|0"},
        // The loan, less the repayment.
        {"中国工商银行_购买WalkFlat贷款", "acctbk_item, balance, assets_nbr, status", "11|-300|L-01|0"},
        // 100 bought for 500; 50 more for 300 at 6, the sale of 40 and the
        // dividend undone: the 100 at the price the second purchase set.
        {"WalkFund",
         "count_now, buy_count_all, buy_charge_all, buy_cost_price, price_now, balance, "
         "pay_first, sell_count_all, sell_value_all, other_income, diff_value, status",
         "100|100|500|5|6|600|500|0|0|0|0|0"},
    };
    for (const auto& a : assets) {
        SCOPED_TRACE(a.name);
        const QString sql = QString("select %1 from assets where assets_name='%2'")
                                .arg(a.columns, QString::fromUtf8(a.name));
        QString error;
        ASSERT_TRUE(OpenSql(m.AdQuery, sql, error)) << error.toStdString();
        ASSERT_FALSE(m.AdQuery.eof());
        QStringList got;
        for (int c = 0; c < m.AdQuery.fieldNames().size(); ++c) got << m.AdQuery.field(c).asString();
        m.AdQuery.next();
        EXPECT_TRUE(m.AdQuery.eof()) << "more than one row";
        EXPECT_EQ(got.join('|').toStdString(), a.values);
    }
    EXPECT_EQ(scalar(m.AdQuery, "select count(*) from assets f join assets l on "
                                "l.assets_id=f.borrow_assets_id where f.assets_name='WalkFlat' "
                                "and l.assets_name='中国工商银行_购买WalkFlat贷款'"),
              "1");
    // The car and its loan went with the undo of its purchase.
    EXPECT_EQ(scalar(m.AdQuery, "select count(*) from assets where assets_name in "
                                "('WalkCar', '中国工商银行_购买WalkCar贷款')"),
              "0");

    // The journal rows of the asset bookings that stand: kind, amount,
    // quantity; the undone ones are gone.
    const struct {
        const char* desc;
        const char* rows;
    } journal[] = {
        {"walk flat", "14|100|2;15|500|2"},
        {"walk fund", "18|500|100"},
        {"walk repair", "16|80|0"},
        {"walk repay", "20|200|0"},
        {"walk rent", ""},
        {"walk dividend", ""},
        {"walk fund sale", ""},
        {"walk repair 2", ""},
        {"walk repay 2", ""},
        {"walk fund more", ""},
        {"walk car", ""},
    };
    for (const auto& j : journal) {
        SCOPED_TRACE(j.desc);
        const QString sql = QString("select seq_type, amount, curr_count from payment_seq "
                                    "where \"desc\"='%1' and status=0 order by seq_type")
                                .arg(j.desc);
        QString error;
        ASSERT_TRUE(OpenSql(m.AdQuery, sql, error)) << error.toStdString();
        QStringList rows;
        for (m.AdQuery.first(); !m.AdQuery.eof(); m.AdQuery.next())
            rows << m.AdQuery.field(0).asString() + "|" + m.AdQuery.field(1).asString() + "|" +
                        m.AdQuery.field(2).asString();
        EXPECT_EQ(rows.join(';').toStdString(), j.rows);
    }

    EXPECT_EQ(scalar(m.AllAdQuery, "select count(*) from bak_db where bak_desc='walk backup'"), "1");
    const QString copy = scalar(m.AllAdQuery, "select bak_file from bak_db where bak_desc='walk backup'");
    EXPECT_TRUE(QFile::exists(copy)) << copy.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "data/bakdb/logout/Ledgora.mdb"));
    // The restore left no copy of the book beside it.
    for (const char* aside : {".old", ".tmp"})
        EXPECT_FALSE(QFile::exists(m.MainDbPath() + aside)) << aside;
    // The walk's own money assets and what they opened with.
    const QList<MoneyOpening> openings = {
        {scalar(m.AdQuery, "select assets_id from assets where assets_name='WalkCash'").toInt(),
         "WalkCash", 1000},
        {scalar(m.AdQuery, "select assets_id from assets where assets_name='WalkBank'").toInt(),
         "WalkBank", 50},
    };
    const QStringList bad = CheckOpenModel(m, openings);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}

}  // namespace
