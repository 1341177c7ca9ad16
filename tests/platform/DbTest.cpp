/*
 * Checks the database layer from the file up: a connection creates or opens a keyed file, a query
 * runs on the connection and buffers its rows, and a model shows the query's rows. Most tests
 * first write a small table through a connection of its own and then open the file afresh, so what
 * they read has been through the disk. Failures come back as a false result with a message in the
 * caller's string. The last two tests cover the number texts, which must be the same in any
 * locale.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/NumberText.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

namespace {

// Each test gets a fresh folder, removed again with the fixture, so no database is left over for
// the next test.
struct DbFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/t.db"; }
    // The connection is local and gone on return, so the tests open the file anew. A failed
    // assertion here leaves only this function; the calling test goes on.
    void make(const QString& key) {
        db::Connection c;
        QString err;
        ASSERT_TRUE(c.create(path(), key, err)) << err.toStdString();
        ASSERT_TRUE(c.execScript("create table t(id INTEGER, name TEXT, amount REAL);"
                                 "insert into t values(1,'甲',100.0);"
                                 "insert into t values(2,'乙',12.5);",
                                 err))
            << err.toStdString();
    }
};

// The order matters: the first open must run before the file exists. The same connection is used
// throughout, so a refused open must leave it fit for another try.
TEST_F(DbFixture, OpensOnlyExistingFilesWithTheRightKey) {
    db::Connection c;
    QString err;
    EXPECT_FALSE(c.open(path(), "k1", err));
    EXPECT_FALSE(QFile::exists(path())) << "open must never create a file";
    make("k1");
    EXPECT_FALSE(c.open(path(), "wrong", err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(c.open(path(), "k1", err)) << err.toStdString();
}

// SQLite itself may open a file without reading it, so garbage would otherwise show up only at the
// first statement. The error has to come from open, with a message.
TEST_F(DbFixture, GarbageFileFailsAtOpen) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    db::Connection c;
    QString err;
    EXPECT_FALSE(c.open(path(), "k1", err));
    EXPECT_FALSE(err.isEmpty());
}

TEST_F(DbFixture, QueryBuffersRowsAndReadsFieldsByAlias) {
    make("k");
    db::Connection c;
    QString err;
    ASSERT_TRUE(c.open(path(), "k", err));
    db::Query q(&c);
    // The alias contains a dot and is looked up as one whole name, not split into table and
    // column.
    q.setSql("select id, name as \"a1.assets_name\", amount from t where id >= :min order by id");
    q.setParams({{":min", 1}});
    ASSERT_TRUE(q.open(err)) << err.toStdString();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("a1.assets_name").asString(), "甲");
    EXPECT_EQ(q.fieldByName("amount").asString(), "100") << "never SQLite's 100.0";
    q.next();
    EXPECT_EQ(q.fieldByName("amount").asFloat(), 12.5);
    // The second step goes past the last of two rows. Reading a field there gives null, as does a
    // name the query does not have, so neither needs a check beforehand.
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.fieldByName("id").isNull());
    EXPECT_TRUE(q.fieldByName("nosuch").isNull());
}

TEST_F(DbFixture, RefusedStatementReturnsMessageAndLeavesQueryClosed) {
    make("k");
    db::Connection c;
    QString err;
    ASSERT_TRUE(c.open(path(), "k", err));
    db::Query q(&c);
    q.setSql("insert into nosuch values(1)");
    EXPECT_FALSE(q.exec(err));
    EXPECT_TRUE(err.contains("nosuch")) << err.toStdString();
    EXPECT_FALSE(q.active());
    // A text with quotes stays a value when bound.
    q.setSql("insert into t values(3, :n, 0)");
    q.setParams({{":n", "x'); drop table t; --"}});
    EXPECT_TRUE(q.exec(err)) << err.toStdString();
    // Pasted into the statement, that text would have ended the literal and dropped the table.
    // Reading it back unchanged shows that it was stored as a value and that the table is still
    // there.
    q.setSql("select name from t where id = 3");
    q.setParams({});
    ASSERT_TRUE(q.open(err));
    EXPECT_EQ(q.field(0).asString(), "x'); drop table t; --");
}

TEST_F(DbFixture, CloseFinalisesAndModelFollowsReopen) {
    make("k");
    db::Connection c;
    QString err;
    ASSERT_TRUE(c.open(path(), "k", err));
    db::Query q(&c);
    // The model is attached before the query opens, so it has to learn of the rows from the query.
    // Declared last, it is also destroyed before the query it points to.
    db::QueryModel m(&q);
    q.setSql("select * from t");
    ASSERT_TRUE(q.open(err));
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), "100");
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    // SQLite does not fully close a database while statements are unfinalised, so closing the
    // connection must end the open query too. The model then reports no rows instead of keeping
    // the old ones.
    c.close();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(q.active());
}

TEST_F(DbFixture, DateValueAndTransactions) {
    make("k");
    db::Connection c;
    QString err;
    ASSERT_TRUE(c.open(path(), "k", err));
    db::Query q(&c);
    // A single-digit month and day are padded, while a date not in the calendar (February 2024 has
    // 29 days) and a text that is no date both give null.
    q.setSql("select DateValue('2024-3-5'), DateValue('2024-02-30'), DateValue('x')");
    ASSERT_TRUE(q.open(err)) << err.toStdString();
    EXPECT_EQ(q.field(0).asString(), "2024-03-05");
    EXPECT_TRUE(q.field(1).isNull());
    EXPECT_TRUE(q.field(2).isNull());
    ASSERT_TRUE(c.beginTransaction(err));
    EXPECT_TRUE(c.inTransaction());
    ASSERT_TRUE(c.execScript("delete from t", err));
    EXPECT_TRUE(c.rollback());
    EXPECT_FALSE(c.inTransaction());
    q.setSql("select count(*) from t");
    ASSERT_TRUE(q.open(err));
    EXPECT_EQ(q.field(0).asInteger(), 2);
}

TEST(NumberText, GeneralFormatFifteenDigits) {
    // The limit is fifteen significant digits, not decimals: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and rounds to 0.3, while 1/30000 keeps fifteen digits after its leading
    // zeros. 999999999999999 has fifteen digits and stays plain; 1e15 needs sixteen and takes the
    // exponent form. Negative zero loses its sign.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},
        {3.0, "3"},
        {0.1 + 0.2, "0.3"},
        {-0.0, "0"},
        {100, "100"},
        {-12.34, "-12.34"},
        {99999999999, "99999999999"},
        {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"},
        {1e20, "1E20"},
        {123456789012345.0, "123456789012345"},
        // Plain down to 0.00001, the exponent form below it.
        {0.00001, "0.00001"},
        {-0.0000125, "-0.0000125"},
        {1.0 / 30000, "0.0000333333333333333"},
        {0.000001, "1E-6"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::FormatGeneral(c.v).toStdString(), c.text) << c.v;
}

}  // namespace

#include <cstdio>

#include "tests/platform/CommaLocale.h"

namespace {

// QApplication sets the C library's locale from LANG; number texts must not
// follow it, or "12.5" is written "12,5" and read back as 12.
TEST(NumberText, SameTextUnderACommaDecimalLocale) {
    // Declared first, so it outlives the connection and the query below.
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
    char probe[16];
    // Proves that the C library now writes a comma; without this the test could pass with the
    // locale not in force.
    std::snprintf(probe, sizeof probe, "%.1f", 12.5);
    ASSERT_STREQ(probe, "12,5");  // the locale is in force
    for (const auto& [v, text] : std::initializer_list<std::pair<double, const char*>>{
             {12.35, "12.35"}, {0.3, "0.3"}, {-0.0000125, "-0.0000125"}, {1.5e20, "1.5E20"}})
        EXPECT_EQ(db::FormatGeneral(v).toStdString(), text) << v;

    // A REAL read back through the query layer, and a number bound as a parameter.
    db::Connection c;
    QString err;
    QTemporaryDir dir;
    ASSERT_TRUE(c.create(dir.filePath("n.db"), "k", err)) << err.toStdString();
    ASSERT_TRUE(c.execScript("create table t(v real); insert into t values(0.1 + 0.2)", err));
    db::Query q(&c);
    // Three ways for a number to reach a text: stored in the table, bound as a parameter and
    // computed by SQLite. The first and third also need the rounding to fifteen digits.
    q.setSql("select v, :p as p, v * 1.5 as w from t");
    q.setParams({{":p", 1234.5}});
    ASSERT_TRUE(q.open(err)) << err.toStdString();
    EXPECT_EQ(q.field(0).asString(), "0.3");
    EXPECT_EQ(q.field(1).asString(), "1234.5");
    EXPECT_EQ(q.field(2).asString(), "0.45");
}

}  // namespace
