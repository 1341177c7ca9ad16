// The money register's status updates when the database refuses them: the
// warning, and the row and the stored status as they were.

#include <gtest/gtest.h>

#include <QApplication>

#include "bookkeeping/AssetsMoneyMgrFrm.h"
#include "core/CurrentUser.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/TestProgram.h"

namespace {

TEST(RegisterStatusFailure, RefusedUpdatesWarnAndLeaveTheRow) {
    TestProgram p;
    CurrentUserId = "100000";
    p.exec(
        "insert into assets (assets_id, assets_name, acctbk_item, status, balance, user_id,"
        " create_date, assets_nbr) values (1, '钱包', 10, 0, 0, 100000, '2024-01-02', 'n1'),"
        " (3, '旧卡', 14, 1, 0, 100000, '2024-01-02', 'n3')");
    // The trigger aborts any statement that updates the status column, so the insert above and the
    // reads below still work and only the two status changes fail.
    p.exec(
        "create trigger refuse before update of status on assets"
        " begin select raise(abort, 'refused'); end");
    const struct {
        const char* id;
        bool cancel;  // 注销资产, else 资产激活
        // The brackets do not hold the asset's own name: asset 1 was inserted as 钱包, yet its
        // question says 现金.
        const char* question;
        const char* warning;
        const char* status;
        const char* shown;
    } cases[] = {
        {"1", true, "确认要注销资产[现金]吗？", "注销失败！", "0", "正常"},
        {"3", false, "确认要激活资产[信用卡]吗？", "激活资产失败！", "1", "注销"},
    };
    auto* w = new TAssetsMoneyMgrForm;
    w->show();
    QApplication::processEvents();
    auto* g = w->findChild<TStringGrid*>("AcctbkSg");
    ASSERT_NE(g, nullptr);
    w->SpSelectClick();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        // The row is looked up by the id in column 8, so the listing order does not matter. A
        // missing id leaves -1, which the assertion stops before SetRow.
        int row = -1;
        for (int r = 1; r < g->RowCount(); ++r)
            if (g->Cells(8, r) == c.id) row = r;
        ASSERT_GT(row, 0);
        g->SetRow(row);
        w->AcctbkSgClick();
        // Clearing drops the previous case's prompts, so the count of two below is this case's
        // question and its warning. The yes lets the handler go on to the refused update.
        p.prompts().clear();
        p.prompts().answerYes();
        if (c.cancel)
            w->SpDelClick();
        else
            w->SpDelCancelClick();
        ASSERT_EQ(p.prompts().shown().size(), 2u);
        EXPECT_EQ(p.prompts().shown()[0].text, c.question);
        EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Warning);
        EXPECT_EQ(p.prompts().last().title, "警告");
        EXPECT_EQ(p.prompts().last().text, c.warning);
        // The stored status, the shown text in column 6 and the code in column 11 are compared
        // separately, so a row changed ahead of a failed update would be noticed.
        EXPECT_EQ(p.scalar(QString("select status from assets where assets_id=") + c.id), c.status);
        EXPECT_EQ(g->Cells(6, row), c.shown);
        EXPECT_EQ(g->Cells(11, row), c.status);
    }
    delete w;
    CurrentUserId.clear();
}

}  // namespace
