// A long result shares its repeated texts between cells: every cell must still
// read back exactly its own value, whatever else the column held before it.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// Row i of the table below: NULL, empty, a long text, or one of 97 short
// texts that recur (more than the column's cache holds at once).
QVariant expected(int i) {
    if (i % 50 == 0) return QVariant();
    if (i % 41 == 0) return QString();
    if (i % 37 == 0) return QString::number(i).rightJustified(70, QLatin1Char('0'));
    return QStringLiteral("名") + QString::number(i * 7 % 97);
}

TEST(QueryLongResult, RepeatedTextsReadBackExactly) {
    QTemporaryDir dir;
    db::Connection c;
    QString err;
    ASSERT_TRUE(c.create(dir.path() + "/t.db", "k", err)) << err.toStdString();
    ASSERT_TRUE(c.execScript(
        "create table t as with recursive r(i) as (select 0 union all select i+1 from r "
        "where i<1999) select i, case when i%50=0 then NULL when i%41=0 then '' "
        "when i%37=0 then printf('%070d', i) else '名' || (i*7%97) end as s, "
        "'同' as same from r;",
        err))
        << err.toStdString();

    db::Query q(&c);
    q.setSql("select i, s, same from t order by i");
    ASSERT_TRUE(q.open(err)) << err.toStdString();
    ASSERT_EQ(q.recordCount(), 2000);
    for (int i = 0; i < 2000; ++i) {
        const QVariant v = q.value(i, 1);
        const QVariant want = expected(i);
        if (want.isNull()) {
            EXPECT_TRUE(v.isNull()) << i;
            continue;
        }
        ASSERT_EQ(v.typeId(), QMetaType::QString) << i;
        EXPECT_EQ(v.toString(), want.toString()) << i;
        EXPECT_EQ(q.value(i, 2).toString(), QStringLiteral("同")) << i;
    }

    // Cells that share a text stay independent of the program's own writes.
    q.setValue(100, 2, QStringLiteral("改"));
    EXPECT_EQ(q.value(100, 2).toString(), QStringLiteral("改"));
    EXPECT_EQ(q.value(99, 2).toString(), QStringLiteral("同"));
    EXPECT_EQ(q.value(101, 2).toString(), QStringLiteral("同"));
}

}  // namespace
