/*
 * Checks the lock window and the idle counter that leads to it. Creating a TLockForm disables and
 * minimises the main window, stops its timer and zeroes IdleSeconds; the right password undoes
 * this and leaves the main window maximised. The form, the counter functions and the fixture share
 * the globals CurrentPassword, LockMinutes and IdleSeconds, so a test sets them before it creates
 * the form or ticks. Idle time is simulated by calling IdleTick directly, so no test waits for
 * real seconds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <limits>

#include "app/LockUnit.h"
#include "core/CurrentUser.h"
#include "core/IdleFilter.h"
#include "core/orvanepack.h"
#include "platform/ui/Prompter.h"

namespace {

const QString kLockCommandText = QStringLiteral("界面已经被锁定，请输入密码解锁");

// A stand-in for the main window: a top-level window and its one-second timer.
class LockTest : public testing::Test {
protected:
    // Sets every global the form reads, since globals keep their values from one test to the next.
    // IdleSeconds starts at 42 so that a later 0 can only come from the code under test.
    LockTest() {
        main.resize(400, 300);
        main.show();
        timer.setInterval(1000);
        timer.start();
        CurrentPassword = QStringLiteral("pw12");
        LockMinutes = 5;
        IdleSeconds = 42;
    }
    // The state after creation and after every refused attempt: the main window cannot be used and
    // its timer does not tick, so no second lock can fall due meanwhile.
    void expectLocked(const TLockForm& f) {
        EXPECT_FALSE(main.isEnabled());
        EXPECT_TRUE(main.isMinimized());
        EXPECT_FALSE(timer.isActive());
        EXPECT_TRUE(f.isVisible());
    }
    // The main window comes back maximised whatever its size was before, and the idle count starts
    // at 0, so the lock does not fall due again at once.
    void expectUnlocked(const TLockForm& f) {
        EXPECT_TRUE(main.isEnabled());
        EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(timer.isActive());
        EXPECT_EQ(IdleSeconds, 0);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }

    ui::ScriptedPrompter prompts;
    QWidget main;
    QTimer timer;
};

TEST_F(LockTest, CreationLocksTheMainWindow) {
    TLockForm f(&main, &timer);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(main.isMinimized());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(IdleSeconds, 0);
    EXPECT_TRUE(f.LockMessage().isEmpty());
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
}

// An empty message makes the form build its hint from LockMinutes; a given message replaces it
// whole. In the last case LockMinutes is 1, yet no minutes appear.
TEST_F(LockTest, HintLineTellsWhyItIsLocked) {
    struct Case {
        int minutes;
        QString message;
        QString hint;
    };
    const std::vector<Case> cases = {
        {1, {}, QStringLiteral("1分钟没有用户使用，程序自动加锁，请输入密码解锁")},
        {5, {}, QStringLiteral("5分钟没有用户使用，程序自动加锁，请输入密码解锁")},
        {1, kLockCommandText, kLockCommandText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        LockMinutes = c.minutes;
        TLockForm f(&main, &timer);
        f.SetLockMessage(c.message);
        f.show();
        EXPECT_EQ(f.HintLabel->text(), c.hint);
        EXPECT_EQ(f.OrvaneLabel1->text(), QStringLiteral("请输入用户密码："));
        EXPECT_EQ(f.UnLockSpeedButton->toolTip(), QStringLiteral("解锁"));
        EXPECT_EQ(f.focusWidget(), f.PwdEdit);
    }
}

// The typed text is trimmed before an exact, case-sensitive comparison. With an empty password, "
// " trims to "" and unlocks, while "x" is refused.
TEST_F(LockTest, UnlocksOnlyWithTheTrimmedPassword) {
    struct Case {
        const char* password;
        const char* typed;
        bool unlocks;
    };
    const std::vector<Case> cases = {
        {"pw12", "pw12", true}, {"pw12", " pw12  ", true}, {"pw12", "PW12", false},
        {"pw12", "", false},    {"pw12", "pw1", false},    {"", "", true},
        {"", "   ", true},      {"", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.password << "' typed '" << c.typed << "'");
        prompts.clear();
        // A refused case ends with the main window minimised and disabled and the timer stopped,
        // so each case puts them back before it creates its own form.
        main.showNormal();
        main.setEnabled(true);
        timer.start();
        CurrentPassword = c.password;
        TLockForm f(&main, &timer);
        f.show();
        // Set after creation, which has already zeroed the count; the 0 expected later therefore
        // comes from the unlock itself.
        IdleSeconds = 17;
        f.PwdEdit->setText(c.typed);
        f.UnLockSpeedButton->click();
        if (c.unlocks) {
            EXPECT_TRUE(prompts.shown().empty());
            expectUnlocked(f);
        } else {
            EXPECT_EQ(prompts.texts(), QStringList({QStringLiteral("密码错误")}));
            // A refused text stays in the box as typed, blanks included.
            EXPECT_EQ(f.PwdEdit->text(), c.typed);
            expectLocked(f);
        }
    }
}

TEST_F(LockTest, WrongPasswordsHaveNoLimit) {
    TLockForm f(&main, &timer);
    f.show();
    f.PwdEdit->setText("nope");
    // The text stays after each refusal, so every Enter is a full attempt: twelve key presses give
    // twelve messages.
    for (int i = 0; i < 12; ++i) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(f.PwdEdit, &enter);
    }
    EXPECT_EQ(prompts.texts(), QStringList(12, QStringLiteral("密码错误")));
    expectLocked(f);

    f.PwdEdit->setText("pw12");
    // The keypad's Enter has a key code of its own, Key_Enter instead of Key_Return, and has to
    // unlock as well.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(f.PwdEdit, &enter);
    expectUnlocked(f);
}

// Esc, close and reject, which would end an ordinary QDialog, leave the form open and show no
// message. Only the password path ends it.
TEST_F(LockTest, NoOtherWayOut) {
    TLockForm f(&main, &timer);
    f.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &esc);
    EXPECT_FALSE(f.close());  // what the window manager's close and Alt+F4 come to
    f.reject();
    expectLocked(f);
    EXPECT_TRUE(prompts.shown().empty());

    f.PwdEdit->setText("pw12");
    f.UnLockSpeedButtonClick();
    expectUnlocked(f);
}

TEST_F(LockTest, LockScreenRunsModallyUntilUnlocked) {
    // Queued before LockScreen because that call blocks; the lambda runs inside its modal event
    // loop, where the form is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TLockForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->HintLabel->text(), kLockCommandText);
        f->close();  // refused
        f->PwdEdit->setText("pw12 ");
        f->UnLockSpeedButton->click();
    });
    LockScreen(&main, &timer, kLockCommandText);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- Idle counting

TEST(IdleCount, LimitComparesWithoutOverflow) {
    // The limit in seconds is minutes * 60, which can exceed 32 bits. 35791394 * 60 = 2147483640
    // is still reachable by a qint32 count; 35791395 * 60 = 2147483700 is not, and must not wrap
    // round to a small or negative limit.
    const qint32 maxInt = std::numeric_limits<qint32>::max();
    struct Case {
        qint32 idle, minutes;
        bool reached;
    };
    // Minutes below 1 do not lock at once: 59 seconds against -7 minutes is not reached, though a
    // plain comparison with -420 would say it is.
    const std::vector<Case> cases = {
        {59, 1, false},
        {60, 1, true},
        {61, 1, true},
        {299, 5, false},
        {300, 5, true},
        {maxInt, maxInt, false},
        {maxInt, 35791394, true},   // 35791394 * 60 fits below the largest
        {maxInt, 35791395, false},  // * 60 is past 32 bits
        {60, 0, true},
        {59, -7, false},
        {0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idle << " s, " << c.minutes << " min");
        EXPECT_EQ(IdleLimitReached(c.idle, c.minutes), c.reached);
    }
}

// The first tick reaches the largest qint32 and the second stays there, since one more increment
// would overflow. The huge LockMinutes keeps both ticks below the limit.
TEST(IdleCount, TicksCountUpAndStopAtTheLargestValue) {
    LockMinutes = std::numeric_limits<qint32>::max();
    IdleSeconds = std::numeric_limits<qint32>::max() - 1;
    EXPECT_FALSE(IdleTick());
    EXPECT_FALSE(IdleTick());
    EXPECT_EQ(IdleSeconds, std::numeric_limits<qint32>::max());
}

TEST_F(LockTest, AutomaticLockAfterTheIdleMinutesAndMouseMovementResets) {
    IdleFilter::Install();
    LockMinutes = 1;
    IdleSeconds = 0;
    // The main window's timer handler: a tick, and the lock when it is due.
    int locks = 0;
    // Locks and unlocks within one call, so when a tick returns the count is either one higher or
    // back at 0.
    auto tick = [&] {
        if (!IdleTick()) return;
        ++locks;
        TLockForm f(&main, &timer);
        f.show();
        EXPECT_EQ(f.HintLabel->text(),
                  QStringLiteral("1分钟没有用户使用，程序自动加锁，请输入密码解锁"));
        expectLocked(f);
        f.PwdEdit->setText("pw12");
        f.UnLockSpeedButtonClick();
        expectUnlocked(f);
    };
    for (int i = 0; i < 59; ++i) tick();
    EXPECT_EQ(locks, 0);
    EXPECT_EQ(IdleSeconds, 59);

    // Mouse movement over any window of the program starts the count again.
    QWidget other;
    QWidget child(&other);
    other.show();
    // The test never asks for tracking; without it Qt sends a widget mouse moves only while a
    // button is held, and plain movement would not be noticed.
    EXPECT_TRUE(child.hasMouseTracking());
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&child, &move);
    EXPECT_EQ(IdleSeconds, 0);

    // Key strokes do not count.
    for (int i = 0; i < 59; ++i) tick();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&other, &key);
    EXPECT_EQ(IdleSeconds, 59);
    // The 60th tick since the mouse move: 59 came before the key stroke, which left the count
    // alone.
    tick();
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(IdleSeconds, 0);  // the unlock starts the count again
    for (int i = 0; i < 60; ++i) tick();
    EXPECT_EQ(locks, 2);
}

}  // namespace
