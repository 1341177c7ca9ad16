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

// The rows are kept in blocks of growing size: every row on either side of
// a block's edge reads back its own numbers, in their stored types.
TEST(QueryLongResult, EveryRowAcrossTheBlocksReadsBackItsNumbers) {
    QTemporaryDir dir;
    db::Connection c;
    QString err;
    ASSERT_TRUE(c.create(dir.path() + "/t.db", "k", err)) << err.toStdString();
    db::Query q(&c);
    q.setSql("with recursive r(i) as (select 0 union all select i+1 from r where i<29999) "
             "select i, i*0.5, case when i%3=0 then NULL else -i end from r");
    ASSERT_TRUE(q.open(err)) << err.toStdString();
    ASSERT_EQ(q.recordCount(), 30000);
    for (int i = 0; i < 30000; ++i) {
        const QVariant a = q.value(i, 0), b = q.value(i, 1), n = q.value(i, 2);
        ASSERT_EQ(a.typeId(), QMetaType::LongLong) << i;
        ASSERT_EQ(a.toLongLong(), i) << i;
        ASSERT_EQ(b.typeId(), QMetaType::Double) << i;
        ASSERT_EQ(b.toDouble(), i * 0.5) << i;
        if (i % 3 == 0)
            ASSERT_FALSE(n.isValid()) << i;
        else
            ASSERT_EQ(n.toLongLong(), -i) << i;
    }
    q.last();
    EXPECT_EQ(q.field(0).asInteger(), 29999);
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.field(0).isNull());

    // What the program writes into the buffer reads back as it was written.
    const std::vector<QVariant> written = {QVariant(), QVariant(7), QVariant(true),
                                           QVariant(qlonglong(-3)), QVariant(2.25),
                                           QVariant(QStringLiteral("写")),
                                           QVariant(QByteArray("\0b", 2))};
    for (size_t k = 0; k < written.size(); ++k) {
        const int row = 16319 + int(k);  // across the edge of the last growing block
        q.setValue(row, 0, written[k]);
        EXPECT_EQ(q.value(row, 0), written[k]) << k;
        EXPECT_EQ(q.value(row, 0).typeId(), written[k].typeId()) << k;
        EXPECT_EQ(q.value(row, 1).toDouble(), row * 0.5) << k;
    }
}

}  // namespace
