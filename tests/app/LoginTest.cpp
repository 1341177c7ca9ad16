/*
 * Checks the login dialog from its settings to the globals it fills. TPasswdCon reads LockM,
 * Max_Count and LastLog from the ini file when it is created and lists the members from the
 * database, so a test writes both first. An attempt goes through BOKClick: a wrong password raises
 * the fail count until it passes the maximum and asks for termination, while the right one fills
 * CurrentUserId, CurrentUserName and CurrentPassword and stores LastLog. RunLogin wraps the dialog
 * and returns whether the program goes on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/PasswdConUnit.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/Des.h"
#include "core/PubFun.h"
#include "tests/support/TestProgram.h"

namespace {

const QString kWrong = QStringLiteral("密码错误！");

// Gives each test a fresh TestProgram with two added members beside the built-in ones. One name
// has blanks round it, to tell the stored name from the trimmed one.
class LoginTest : public testing::Test {
protected:
    // The globals outlive a test, so they are emptied here; otherwise an earlier login could pass
    // for one made by this test. The member p is already built when this body runs, so rows can be
    // added.
    LoginTest() {
        CurrentUserId.clear();
        CurrentUserName.clear();
        CurrentPassword.clear();
        LockMinutes = 0;
        addMember(200001, "pw12", " 张三 ");
        addMember(200002, "abc", "李四");
    }

    // Stores the password encrypted with the installation's key, as the login expects it. An empty
    // password skips the encryption and is stored as an empty string.
    void addMember(int id, const QString& password, const QString& name) {
        QString hex, error;
        if (!password.isEmpty()) {
            ASSERT_TRUE(EncryptToHex(password, CurrentInstallSettings().desKey, hex, error));
        }
        p.exec(QStringLiteral("insert into operator values (%1, '%2', '%3', '2024-01-01', "
                              "'2024-01-01')")
                   .arg(id)
                   .arg(hex, name));
    }
    QString ini() const { return p.folder() + "Quvan.ini"; }
    void set(const QString& key, const QString& value) {
        ASSERT_TRUE(IniWriteString(ini(), "Sys_Login", key, value));
    }
    QString setting(const QString& key) const {
        QString v;
        IniReadString(ini(), "Sys_Login", key, v);
        return v;
    }
    // Data() holds the codes in the order of the entries. An unlisted code gives index -1, which
    // clears the choice, and the check below then reports it.
    static void choose(TPasswdCon& d, const QString& code) {
        d.CBOperator->setCurrentIndex(d.CBOperator->Data().indexOf(code));
        ASSERT_EQ(d.CBOperator->CurrentCode(), code);
    }
    static void attempt(TPasswdCon& d, const QString& password) {
        d.EPasswd->setText(password);
        d.BOKClick();
    }
    // Holds only if the test set LastLog to 200002 beforehand; the check shows that a failed login
    // does not replace it.
    void expectNothingWritten() {
        EXPECT_TRUE(CurrentUserId.isEmpty());
        EXPECT_TRUE(CurrentUserName.isEmpty());
        EXPECT_TRUE(CurrentPassword.isEmpty());
        EXPECT_EQ(setting("LastLog"), "200002");  // as it was before
    }

    TestProgram p;
};

// LockM has to be a whole number of at least 1, otherwise it becomes 1. Max_Count keeps 0 and
// negative numbers such as -5, but -1 gives 5, as does text that is no 32-bit whole number: "2.5",
// "12 " with its blank, or 2147483648.
TEST(LoginSettings, FallbacksOfLockMAndMaxCount) {
    struct Case {
        const char* text;
        qint32 lockMinutes;
        qint32 maxCount;
    };
    const std::vector<Case> cases = {
        {"", 1, 5},           {"-1", 1, 5},
        {"0", 1, 0},          {"-5", 1, -5},
        {"-3", 1, -3},        {"x", 1, 5},
        {"2.5", 1, 5},        {"3", 3, 3},
        {"12 ", 1, 5},        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 1, 5}, {"99999999999", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LockMinutesFromSetting(c.text), c.lockMinutes);
        EXPECT_EQ(MaxCountFromSetting(c.text), c.maxCount);
    }
}

// Each dialog reads the file anew in its constructor and sets the global LockMinutes there, before
// anyone has logged in.
TEST_F(LoginTest, ReadsItsSettingsAtCreation) {
    set("LockM", "0");
    set("Max_Count", "-3");
    TPasswdCon d(p.model());
    EXPECT_EQ(LockMinutes, 1);
    EXPECT_EQ(d.MaxCount(), -3);
    EXPECT_EQ(d.FailCount(), 0);
    set("LockM", "7");
    set("Max_Count", "");
    TPasswdCon e(p.model());
    EXPECT_EQ(LockMinutes, 7);
    EXPECT_EQ(e.MaxCount(), 5);
}

// LastLog must match a whole code: "20000" is the beginning of two listed codes and still selects
// nothing. Member 1 is not listed, so a LastLog of "1" selects nothing either.
TEST_F(LoginTest, ListsEveryMemberButMember1AndPreselectsTheLastOne) {
    struct Case {
        const char* lastLog;
        int index;
    };
    const std::vector<Case> cases = {{"", -1},  {"200002", 2}, {"100000", 0},
                                     {"1", -1}, {"999", -1},   {"20000", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLog);
        set("LastLog", c.lastLog);
        TPasswdCon d(p.model());
        EXPECT_EQ(d.CBOperator->Data(), QStringList({"100000", "200001", "200002"}));
        EXPECT_EQ(d.CBOperator->Items(), QStringList({"管理员", " 张三 ", "李四"}));
        EXPECT_EQ(d.CBOperator->currentIndex(), c.index);
    }
}

// The count belongs to the dialog, not to a member. One failure for 200001 and four for 200002
// make 5, which is still allowed; the sixth passes the limit.
TEST_F(LoginTest, DefaultAllowsFiveWrongPasswordsAcrossMembers) {
    set("LastLog", "200002");
    TPasswdCon d(p.model());
    choose(d, "200001");
    attempt(d, "abc");  // the other member's password
    choose(d, "200002");
    for (int i = 0; i < 4; ++i) attempt(d, "pw12");
    EXPECT_EQ(p.prompts().texts(), QStringList(5, kWrong));
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Warning);
    EXPECT_EQ(d.EPasswd->text(), "pw12");  // the typed text stays
    EXPECT_FALSE(d.TerminateRequested());
    EXPECT_EQ(d.FailCount(), 5);

    // Going back to the first member does not restart the count, so this attempt is number six and
    // ends the dialog.
    choose(d, "200001");
    attempt(d, "PW12");  // letter case matters
    EXPECT_EQ(p.prompts().last().text, QStringLiteral("密码错误,登陆次数超过5,程序退出！"));
    EXPECT_EQ(p.prompts().shown().size(), 6u);
    EXPECT_TRUE(d.TerminateRequested());
    EXPECT_FALSE(d.LoggedIn());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    expectNothingWritten();
}

// The first failure makes the count 1, which is already more than 0, so the plain wrong-password
// message is never shown.
TEST_F(LoginTest, MaxCountZeroEndsAtTheFirstWrongPassword) {
    set("LastLog", "200002");
    set("Max_Count", "0");
    TPasswdCon d(p.model());
    attempt(d, "nope");
    EXPECT_EQ(p.prompts().texts(),
              QStringList({QStringLiteral("密码错误,登陆次数超过0,程序退出！")}));
    EXPECT_TRUE(d.TerminateRequested());
    expectNothingWritten();
}

// The typed password is trimmed before the comparison, and the globals receive trimmed values: "
// 张三 " is stored in CurrentUserName as "张三".
TEST_F(LoginTest, RightPasswordFillsTheCurrentMemberAndLastLog) {
    struct Case {
        const char* code;
        const char* typed;
        const char* name;
        const char* password;
    };
    const std::vector<Case> cases = {
        {"200001", " pw12 ", "张三", "pw12"},
        {"100000", "", "管理员", ""},     // no password: the empty edit
        {"100000", "   ", "管理员", ""},  // or blanks only
    };
    for (const Case& c : cases) {
        // LastLog and CurrentUserId are emptied for each case, so the values found afterwards were
        // written by this login.
        SCOPED_TRACE(testing::Message() << c.code << " '" << c.typed << "'");
        set("LastLog", "");
        CurrentUserId.clear();
        TPasswdCon d(p.model());
        choose(d, c.code);
        attempt(d, c.typed);
        EXPECT_TRUE(d.LoggedIn());
        EXPECT_FALSE(d.TerminateRequested());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(CurrentUserId, c.code);
        EXPECT_EQ(CurrentUserName, c.name);
        EXPECT_EQ(CurrentPassword, c.password);
        EXPECT_EQ(setting("LastLog"), c.code);
    }
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(LoginTest, AMemberWithoutPasswordRefusesATypedOne) {
    set("LastLog", "100000");
    TPasswdCon d(p.model());
    attempt(d, "x");
    EXPECT_EQ(p.prompts().texts(), QStringList({kWrong}));
    EXPECT_FALSE(d.LoggedIn());
}

// Both refusals come before the password is looked at, so FailCount stays 0 and the user can try
// again without limit.
TEST_F(LoginTest, NoChoiceAndMember1AreRefusedWithoutCounting) {
    set("LastLog", "");
    TPasswdCon d(p.model());
    d.show();
    d.EPasswd->setText("pw12");
    d.BOKClick();
    EXPECT_EQ(p.prompts().last().text, QStringLiteral("请选择登陆的家庭成员！"));
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Warning);
    EXPECT_EQ(d.focusWidget(), d.CBOperator);

    // Member 1 is never listed; should its code reach the box it is refused.
    d.CBOperator->AddEntry("家庭", "1");
    choose(d, "1");
    d.BOKClick();
    EXPECT_EQ(p.prompts().last().text, QStringLiteral("该家庭成员无法登陆,请重新选择！"));
    EXPECT_EQ(d.FailCount(), 0);
    EXPECT_FALSE(d.TerminateRequested());
    EXPECT_FALSE(d.LoggedIn());
}

TEST_F(LoginTest, VanishedMemberIsAnErrorMessageAndNoFailure) {
    set("LastLog", "200001");
    TPasswdCon d(p.model());
    // Deleted after the dialog filled its list, so the entry can still be chosen. The login looks
    // the member up again and reports the missing row instead of counting a wrong password.
    p.exec("delete from operator where user_id=200001");
    attempt(d, "pw12");
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::ShowMsg);
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_EQ(p.prompts().last().text, QStringLiteral("该用户不存在"));
    EXPECT_EQ(d.FailCount(), 0);
    EXPECT_FALSE(d.TerminateRequested());
}

// Only the unlisted member 1 is left, so the box is empty and LastLog matches nothing. Cancel is
// the way out and leaves LastLog as it was.
TEST_F(LoginTest, EmptyMemberListOnlyAsksForAChoiceUntilCancelled) {
    p.exec("delete from operator where user_id<>1");
    set("LastLog", "200002");
    TPasswdCon d(p.model());
    EXPECT_EQ(d.CBOperator->count(), 0);
    d.BOKClick();
    d.BOKClick();
    EXPECT_EQ(p.prompts().texts(), QStringList(2, QStringLiteral("请选择登陆的家庭成员！")));
    d.BCancel->click();
    EXPECT_TRUE(d.TerminateRequested());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(setting("LastLog"), "200002");
}

// Exactly one message and one failure per Enter: the key must not trigger both the edit and a
// default button. Esc, which normally rejects a QDialog, leaves the window open.
TEST_F(LoginTest, EnterLogsInOnceAndEscDoesNothing) {
    set("LastLog", "200001");
    TPasswdCon d(p.model());
    d.show();
    EXPECT_EQ(d.focusWidget(), d.EPasswd);
    d.EPasswd->setText("bad");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.EPasswd, &enter);
    EXPECT_EQ(p.prompts().texts(), QStringList({kWrong}));
    EXPECT_EQ(d.FailCount(), 1);

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&d, &esc);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.TerminateRequested());

    d.close();  // closing without a login ends the program
    EXPECT_TRUE(d.TerminateRequested());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(LoginTest, RunLoginSaysWhetherTheProgramGoesOn) {
    set("LastLog", "200002");
    // Queues the user's action before RunLogin blocks in its modal loop; the action then finds the
    // dialog as the active modal widget.
    auto later = [](std::function<void(TPasswdCon&)> f) {
        QTimer::singleShot(0, [f] {
            auto* d = qobject_cast<TPasswdCon*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            f(*d);
        });
    };
    later([](TPasswdCon& d) { d.BCancel->click(); });
    EXPECT_FALSE(RunLogin(p.model()));
    EXPECT_TRUE(CurrentUserId.isEmpty());

    // No member is chosen here, since LastLog preselects 200002; the cancelled run before did not
    // change it.
    later([](TPasswdCon& d) {
        d.EPasswd->setText("abc");
        d.BOK->click();
    });
    EXPECT_TRUE(RunLogin(p.model()));
    EXPECT_EQ(CurrentUserId, "200002");
    EXPECT_EQ(CurrentUserName, "李四");
}

TEST_F(LoginTest, UnwritableSettingsStillLogIn) {
    // A folder at this path can be neither read nor written as a file. It has to be made before
    // any set(), because mkpath fails where a file already exists. The settings then take their
    // fallbacks, 1 and 5, and the login succeeds although LastLog cannot be kept.
    ASSERT_TRUE(QDir().mkpath(ini()));  // a folder in place of the file
    TPasswdCon d(p.model());
    EXPECT_EQ(LockMinutes, 1);
    EXPECT_EQ(d.MaxCount(), 5);
    EXPECT_EQ(d.CBOperator->currentIndex(), -1);
    choose(d, "100000");
    attempt(d, "");
    EXPECT_TRUE(d.LoggedIn());
    EXPECT_EQ(CurrentUserId, "100000");
}

}  // namespace
