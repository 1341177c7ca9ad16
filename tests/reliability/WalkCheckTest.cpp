// The book the scripted walk (tests/walk/walk.sh) left in its program
// folder, read after the program's restart with the program's own launch:
// the assets, the income, the undone expense, the transfer, the manual backup and the exit
// copy are there and the book is whole. Skipped unless the walk runs it.

#include <gtest/gtest.h>

#include <QFile>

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
    // to the second asset (50 at the start).
    EXPECT_EQ(scalar(m.AdQuery, "select balance from assets where assets_name='WalkCash'"),
              "3200.5");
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
    EXPECT_EQ(scalar(m.AllAdQuery, "select count(*) from bak_db where bak_desc='walk backup'"), "1");
    const QString copy = scalar(m.AllAdQuery, "select bak_file from bak_db where bak_desc='walk backup'");
    EXPECT_TRUE(QFile::exists(copy)) << copy.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "data/bakdb/logout/Ledgora.mdb"));
    const QStringList bad = CheckOpenModel(m);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}

}  // namespace
