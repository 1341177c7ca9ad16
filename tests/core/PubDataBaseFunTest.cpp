/*
 * Pins down how the helpers that run SQL on a query and open a database file report their outcome
 * and what state they leave behind. Each returns a bool and fills an error text on failure. A list
 * that opens leaves the query active, while a plain statement or a failure of either kind leaves
 * it closed. A model attached to the query is watched through its reset signals, since a view
 * would lay itself out again on each of them.
 */
#include <gtest/gtest.h>

#include "TestProgram.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/QueryModel.h"

namespace {

TEST(PubDataBaseFun, RefusedStatementReturnsTheEngineMessageAndLeavesTheQueryClosed) {
    TestProgram program;
    db::Query& q = program.model().AdQuery;
    QString error;
    // Opens the query so that the first refused statement below meets an active one and has to
    // close it.
    ASSERT_TRUE(OpenSql(q, "select user_id from operator order by user_id", error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(q.active());
    const struct {
        const char* sql;
        const char* mentions;
    } cases[] = {
        {"insert into nosuch values(1)", "nosuch"},
        {"update assets set nosuchcolumn = 1", "nosuchcolumn"},
        {"insert into operator values(100000, '', 'x', '', '')", "UNIQUE"},
        {"this is not sql", "syntax"},
    };
    for (const auto& c : cases) {
        error = "left over";
        EXPECT_FALSE(ExecSql(q, c.sql, error)) << c.sql;
        EXPECT_TRUE(error.contains(c.mentions)) << c.sql << ": " << error.toStdString();
        EXPECT_FALSE(q.active()) << c.sql;
    }
    // A select through ExecSql runs without leaving a result; a statement through OpenSql fails.
    EXPECT_FALSE(OpenSql(q, "update operator set name = name where 0", error));
    EXPECT_FALSE(error.isEmpty());
    // The condition "where 0" matches no row, so the statement succeeds without changing data. Its
    // success also clears the error text left by the refused OpenSql above.
    EXPECT_TRUE(ExecSql(q, "update operator set name = name where 0", error));
    EXPECT_TRUE(error.isEmpty());
}

// A grid on a query resets once per statement, so it lays out and paints the
// new list once, never the empty one between.
TEST(PubDataBaseFun, AReopenResetsTheModelOnce) {
    TestProgram program;
    db::Query& q = program.model().AdQuery;
    // The model works on a query that belongs to the program, so it is declared after the program
    // and destroyed before it.
    db::QueryModel model(&q);
    int begun = 0, done = 0;
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&] { ++begun; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] {
        ++done;
        // The query must already hold its new rows when this signal comes, because views read the
        // row count in response to it.
        EXPECT_EQ(model.rowCount(), q.recordCount());
    });
    const char* const members = "select user_id from operator order by user_id";
    const struct {
        const char* name;
        bool openBefore, select;
        const char* sql;
        bool ok;
        // Resets during the tested statement alone. It is 0 when a closed query stays closed,
        // since nothing changes for a view.
        int resets;
    } cases[] = {
        {"first list", false, true, members, true, 1},
        {"a new list", true, true, "select name from operator where user_id = 1", true, 1},
        {"a failed list closes it", true, true, "select nosuch from operator", false, 1},
        {"a statement after a list", true, false, "update operator set name = name where 0", true,
         1},
        {"a failure while closed", false, true, "select nosuch from operator", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        q.close();
        if (c.openBefore) {
            ASSERT_TRUE(OpenSql(q, members, error));
        }
        // Opening the first list may have reset the model already, so counting starts again right
        // before the statement under test.
        begun = done = 0;
        EXPECT_EQ(c.select ? OpenSql(q, c.sql, error) : ExecSql(q, c.sql, error), c.ok);
        EXPECT_EQ(begun, c.resets);
        EXPECT_EQ(done, c.resets);
        EXPECT_EQ(q.active(), c.ok && c.select);
        EXPECT_EQ(model.rowCount(), c.ok && c.select ? q.recordCount() : 0);
    }
}

TEST(PubDataBaseFun, ConnectJetKeepsTheErrorOnSuccess) {
    TestProgram program;
    db::Connection c;
    QString error = "untouched";
    EXPECT_TRUE(ConnectJet(c, program.folder() + "data/Ledgora.mdb", program.password(), error));
    EXPECT_EQ(error, "untouched");
    // Uses the same connection object after a success, so the last check shows that a failed
    // attempt leaves it closed and not on the earlier link.
    EXPECT_FALSE(ConnectJet(c, program.folder() + "data/Ledgora.mdb", "wrong", error));
    EXPECT_NE(error, "untouched");
    EXPECT_FALSE(c.isOpen());
}

}  // namespace
