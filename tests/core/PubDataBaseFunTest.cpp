#include <gtest/gtest.h>

#include "TestProgram.h"
#include "core/PubDataBaseFun.h"

namespace {

TEST(PubDataBaseFun, RefusedStatementReturnsTheEngineMessageAndLeavesTheQueryClosed) {
    TestProgram program;
    db::Query& q = program.model().AdQuery;
    QString error;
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
    EXPECT_TRUE(ExecSql(q, "update operator set name = name where 0", error));
    EXPECT_TRUE(error.isEmpty());
}

TEST(PubDataBaseFun, ConnectJetKeepsTheErrorOnSuccess) {
    TestProgram program;
    db::Connection c;
    QString error = "untouched";
    EXPECT_TRUE(ConnectJet(c, program.folder() + "data/Ledgora.mdb", program.password(), error));
    EXPECT_EQ(error, "untouched");
    EXPECT_FALSE(ConnectJet(c, program.folder() + "data/Ledgora.mdb", "wrong", error));
    EXPECT_NE(error, "untouched");
    EXPECT_FALSE(c.isOpen());
}

}  // namespace
