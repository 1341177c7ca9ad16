// The automatic lock from the main window's timer: its password box has the
// keyboard focus each time, so the member types the password straight away.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "TestProgram.h"
#include "app/LockUnit.h"
#include "app/MainUnit.h"
#include "app/PasswdConUnit.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/sys/IniFile.h"

namespace {

TEST(LockFocus, EveryAutomaticLockFocusesThePasswordBox) {
    TestProgram program;
    IniWrite(program.folder() + "Quvan.ini", "Sys_Login", "LockM", "1");
    TMainFrom w;
    bool loggedIn = false;
    QTimer::singleShot(0, [&] {
        auto* login = qobject_cast<TPasswdCon*>(QApplication::activeModalWidget());
        ASSERT_NE(login, nullptr);
        SelectAttachComboItem(login->CBOperator, "100000", true);
        login->BOKClick();
        loggedIn = true;
    });
    ASSERT_TRUE(w.FormCreate());
    ASSERT_TRUE(loggedIn);
    w.setGeometry(0, 0, 1366, 768);
    w.show();
    QApplication::setActiveWindow(&w);
    // A booking window with its own focus, as when the member stopped typing.
    w.action("NMoneyIn")->trigger();
    QApplication::processEvents();
    QWidget* form = w.mdiArea()->activeSubWindow()->widget();
    // As the member left it: typing, a drop-down list open, a menu open.
    const std::function<void()> leftOpen[] = {
        [] {},
        [&] { form->findChild<QComboBox*>()->showPopup(); },
        [&] { w.menuBar()->actions().first()->menu()->popup(w.mapToGlobal(QPoint(10, 30))); },
        [] {},
    };
    int round = 0;
    for (const auto& open : leftOpen) {
        SCOPED_TRACE(++round);
        open();
        QApplication::processEvents();
        bool locked = false;
        std::function<void()> check = [&] {
            auto* lock = qobject_cast<TLockForm*>(QApplication::activeModalWidget());
            if (!lock || !lock->isVisible()) {
                QTimer::singleShot(5, check);
                return;
            }
            QApplication::processEvents();
            locked = true;
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(QApplication::activeWindow(), lock);
            EXPECT_EQ(QApplication::focusWidget(), lock->PwdEdit);
            EXPECT_TRUE(lock->PwdEdit->hasFocus());
            lock->PwdEdit->setText("");
            lock->UnLockSpeedButtonClick();
        };
        QTimer::singleShot(0, check);
        for (int i = 0; i < 60 && !locked; ++i) w.Timer1Timer();
        EXPECT_TRUE(locked);
        EXPECT_TRUE(w.isEnabled());
    }
    w.mdiArea()->closeAllSubWindows();
}

}  // namespace
