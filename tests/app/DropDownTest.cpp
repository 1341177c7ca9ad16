// Drop-down lists under the program's style: a list under its box with every
// entry at the same place, the current one marked by its colour.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QStyleOptionComboBox>

#include "TestProgram.h"
#include "app/MainWindowFactory.h"
#include "app/PasswdConUnit.h"
#include "core/AttachComboBox.h"

namespace {

struct DropDownTest : ::testing::Test {
    void SetUp() override { ApplyProgramStyle(*qApp); }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // The open list's frame in screen coordinates.
    static QRect openList(QComboBox* combo) {
        combo->showPopup();
        QApplication::processEvents();
        QWidget* list = combo->view()->window();
        return QRect(list->mapToGlobal(QPoint(0, 0)), list->size());
    }
    static QRect onScreen(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
};

// The menu form drew a tick before the current entry and moved its text right.
TEST_F(DropDownTest, EntriesStayAlignedAndTheCurrentOneIsColoured) {
    QComboBox combo;
    combo.addItems({"甲乙", "甲乙", "甲乙", "甲乙"});
    combo.setCurrentIndex(2);
    combo.resize(200, 26);
    combo.show();
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    EXPECT_EQ(combo.style()->styleHint(QStyle::SH_ComboBox_Popup, &option, &combo), 0)
        << "a list, not a menu";
    openList(&combo);
    QAbstractItemView* view = combo.view();
    const QImage image = view->viewport()->grab().toImage();
    // The right end of the same text in each row, and the row's background.
    std::vector<int> ends;
    std::vector<int> grey;
    for (int row = 0; row < 4; ++row) {
        const QRect cell = view->visualRect(view->model()->index(row, 0)) & image.rect();
        ASSERT_GT(cell.width(), 100);
        const int y0 = cell.top() + 1, y1 = cell.bottom() - 1;
        const QRgb bg = image.pixel(cell.right() - 2, cell.center().y());
        int end = -1;
        for (int x = cell.left(); x < cell.right() - 4; ++x)
            for (int y = y0; y <= y1; ++y)
                if (std::abs(qGray(image.pixel(x, y)) - qGray(bg)) > 90) end = x;
        ASSERT_GE(end, 0) << "row " << row << " shows its text";
        ends.push_back(end);
        grey.push_back(qGray(bg));
    }
    for (int row : {0, 1, 3}) {
        EXPECT_NEAR(ends[row], ends[2], 1) << "row " << row;
        EXPECT_GT(grey[row] - grey[2], 60) << "the current row " << 2 << " stands out";
    }
    combo.hidePopup();
}

TEST_F(DropDownTest, TheListOpensUnderItsBox) {
    QWidget window;
    window.setGeometry(300, 200, 400, 200);
    auto* combo = new QComboBox(&window);
    combo->addItems({"餐饮", "交通", "住房"});
    combo->setGeometry(50, 40, 200, 26);
    window.show();
    QApplication::processEvents();
    for (int current : {-1, 0, 2}) {
        combo->setCurrentIndex(current);
        const QRect list = openList(combo);
        const QRect box = onScreen(combo);
        EXPECT_NEAR(list.top(), box.bottom() + 1, 1) << "current " << current;
        EXPECT_NEAR(list.left(), box.left(), 1) << "current " << current;
        combo->hidePopup();
        QApplication::processEvents();
    }
}

// The login is frameless and centred on the screen; its member list opened
// at the screen's corner.
TEST_F(DropDownTest, TheLoginsMemberListOpensUnderItsBox) {
    TestProgram program;
    program.exec("insert into operator values(200001, '', '张三', '2024-01-01', '2024-01-01')");
    TPasswdCon login(program.model());
    login.show();
    QApplication::processEvents();
    const QRect screen = login.screen()->availableGeometry();
    EXPECT_NEAR(onScreen(&login).center().x(), screen.center().x(), 1);
    EXPECT_NEAR(onScreen(&login).center().y(), screen.center().y(), 1);
    ASSERT_GE(login.CBOperator->count(), 2);
    const QRect list = openList(login.CBOperator);
    const QRect box = onScreen(login.CBOperator);
    EXPECT_NEAR(list.top(), box.bottom() + 1, 1);
    EXPECT_NEAR(list.left(), box.left(), 1);
    EXPECT_GE(list.width(), box.width());
    EXPECT_GE(list.height(), 2 * login.CBOperator->view()->sizeHintForRow(0));
    login.CBOperator->hidePopup();
    login.BCancelClick();
}

}  // namespace
