/*
 * Fills the about box with a product name and version, checks its texts, picture and title bar
 * buttons, and closes it once by its button and once as a window.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/AboutFrm.h"

namespace {

TEST(AboutBox, ShowsTheProductAndVersionAndClosesEitherWay) {
    for (bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox);
        TAboutForm f;
        f.SetProductName(QStringLiteral("栎岩家庭理财"));
        f.SetVersion(QStringLiteral("V1.5"));
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("关于栎岩家庭理财"));
        EXPECT_EQ(f.LbSoftName->text(), QStringLiteral("栎岩家庭理财"));
        EXPECT_EQ(f.Label1->text(), QStringLiteral("版本信息："));
        EXPECT_EQ(f.LVec->text(), QStringLiteral("V1.5"));
        EXPECT_EQ(f.BtnOk->text(), QStringLiteral("确定"));
        EXPECT_FALSE(f.Image1->pixmap().isNull());
        EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
        // close() sends the close event that the title bar's box would send, and returns true only
        // if the form accepts it.
        if (byCloseBox)
            EXPECT_TRUE(f.close());
        else
            f.BtnOk->click();
        EXPECT_FALSE(f.isVisible());
    }
}

}  // namespace
