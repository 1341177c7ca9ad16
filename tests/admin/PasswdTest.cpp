/*
 * Drives the member list, login, lock and password dialogs through their own buttons and edits,
 * then checks the prompts, the stored rows and the logged-in member's globals. The base fixture
 * covers member passwords: CurrentUserId, CurrentUserName and CurrentPassword are process-wide, so
 * a change made in one dialog must show up in the next. The derived fixture covers the password of
 * the database files: its tests add backup copies, list the files, run the change and try both
 * passwords on them. A hook called at named steps makes a change fail there or copies the folder
 * as it stands at that moment.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "admin/DbRekey.h"
#include "admin/OperUnit.h"
#include "admin/PasswdUnit.h"
#include "app/LockUnit.h"
#include "app/PasswdConUnit.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/Des.h"
#include "core/InstallSettings.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Connection.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/TestProgram.h"

namespace {

// The lookup matches both the type T and the Qt object name. EXPECT is used because googletest's
// fatal assertions only compile in functions returning void; the name goes into the message since
// the failing line is the same for all callers.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class PasswdTest : public ::testing::Test {
protected:
    void SetUp() override { logIn("100000", "管理员", ""); }
    // The globals and the hook outlive the fixture. Hooks set by the tests capture locals of the
    // test body by reference, so one left installed would refer to variables that are gone.
    void TearDown() override {
        CurrentUserId.clear();
        CurrentUserName.clear();
        CurrentPassword.clear();
        SetRekeyFaultHook({});
    }
    // Writes the globals only, with no password check and no database access. A test that needs
    // the row to agree calls setPassword with the same text.
    static void logIn(const QString& id, const QString& name, const QString& password) {
        CurrentUserId = id;
        CurrentUserName = name;
        CurrentPassword = password;
    }
    // Encrypts with the installation's own key so that the dialogs can read the value back. The id
    // goes into the SQL unquoted and must be numeric. A failed ASSERT leaves this helper only, not
    // the calling test.
    void setPassword(const QString& id, const QString& password) {
        QString hex, error;
        ASSERT_TRUE(EncryptToHex(password, CurrentInstallSettings().desKey, hex, error));
        p.exec("update operator set passwd='" + hex + "' where user_id=" + id);
    }
    // Gives the encrypted hex as it stands in the row, not the typed password; an empty string
    // means the member has none.
    QString stored(const QString& id) {
        return p.scalar("select passwd from operator where user_id=" + id);
    }
    // Logs in through the login dialog; true when it let the member in.
    bool loginWith(const QString& id, const QString& password) {
        TPasswdCon d(p.model());
        // Data() holds the member ids in the order of the entries, so the position of the id picks
        // the member. A successful login also replaces the current-user globals, which later
        // unlock attempts depend on.
        d.CBOperator->setCurrentIndex(d.CBOperator->Data().indexOf(id));
        d.EPasswd->setText(password);
        d.BOKClick();
        return d.LoggedIn();
    }
    static bool unlocksWith(const QString& typed) {
        QWidget main;
        QTimer timer;
        // The window and the timer are declared before the form that holds pointers to them, so
        // they are destroyed after it.
        main.show();
        TLockForm f(&main, &timer);
        f.show();
        f.PwdEdit->setText(typed);
        f.UnLockSpeedButton->click();
        const bool open = !f.isVisible();
        // The answer is already kept in open. A form that refused the password is still locked, so
        // it is released with the real one before it goes out of scope.
        if (!open) {
            f.PwdEdit->setText(CurrentPassword);
            f.UnLockSpeedButton->click();
        }
        return open;
    }
    // QLineEdit cuts text set from code to its maxLength as well, so the sample passwords, blanks
    // included, have to fit the edits' limits.
    static void type(TPasswd& d, const QString& old, const QString& new1, const QString& new2) {
        child<QLineEdit>(&d, "Eold_passwd")->setText(old);
        child<QLineEdit>(&d, "Enew_passwd1")->setText(new1);
        child<QLineEdit>(&d, "Enew_passwd2")->setText(new2);
    }

    TestProgram p;
};

TEST_F(PasswdTest, MemberAddedWithAPasswordLogsInAndUnlocksWithIt) {
    TOperMgr w;
    w.show();
    w.SpAddClick();
    // The blanks around the name and the first password must be trimmed before saving: the row is
    // looked up by the bare name below, and " ab12 " has to equal "ab12".
    child<QLineEdit>(&w, "EName")->setText(" 小明 ");
    child<QLineEdit>(&w, "Epaswd1")->setText(" ab12 ");
    child<QLineEdit>(&w, "Epaswd2")->setText("ab12");
    w.SpSaveClick();
    ASSERT_EQ(p.prompts().texts(), QStringList{"保存成功！"});
    const QString id = p.scalar("select user_id from operator where name='小明'");
    EXPECT_EQ(id, "100001");
    // Sixteen hex digits are eight bytes, the single cipher block that a short password fills.
    EXPECT_EQ(stored(id).size(), 16);
    auto* g = child<TStringGrid>(&w, "OperatorSg");
    EXPECT_EQ(g->Cells(1, 1), id);  // the empty list's row takes the new member
    EXPECT_EQ(g->Cells(3, 1), QDate::currentDate().toString("yyyy-MM-dd"));

    // Emptied first, so that finding the id here again proves the login set it.
    CurrentUserId.clear();
    EXPECT_FALSE(loginWith(id, "ab1"));
    ASSERT_TRUE(loginWith(id, "ab12"));
    EXPECT_EQ(CurrentUserId, id);
    EXPECT_EQ(CurrentUserName, "小明");
    EXPECT_FALSE(unlocksWith("ab1"));
    EXPECT_TRUE(unlocksWith(" ab12"));

    // A member saved with both edits empty has no password.
    logIn("100000", "管理员", "");
    // The login above made the new member current, hence the return to the administrator before
    // adding another one.
    w.SpAddClick();
    child<QLineEdit>(&w, "EName")->setText("小红");
    w.SpSaveClick();
    const QString second = p.scalar("select user_id from operator where name='小红'");
    EXPECT_EQ(second, "100002");
    EXPECT_EQ(stored(second), "");
    // Two blanks are trimmed to nothing and so match a member without a password.
    EXPECT_TRUE(loginWith(second, "  "));
}

TEST_F(PasswdTest, ModifyKeepsThePasswordAndRefusesMismatches) {
    p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
    setPassword("100001", "xy9");
    const QString before = stored("100001");
    TOperMgr w;
    w.show();
    child<QPushButton>(&w, "SpSelect")->click();
    auto* g = child<TStringGrid>(&w, "OperatorSg");
    // Row 1 is the administrator and row 2 the member inserted above.
    g->SetRow(2);
    // The mask has six stars although the password has three characters, so it does not give away
    // the length. Modify replaces it with the decrypted text, otherwise saving an untouched edit
    // would store the stars.
    EXPECT_EQ(child<QLineEdit>(&w, "Epaswd1")->text(), "******");
    w.SpModifyClick();
    EXPECT_EQ(child<QLineEdit>(&w, "Epaswd1")->text(), "xy9");
    child<QLineEdit>(&w, "EName")->setText("甲乙");
    w.SpSaveClick();
    // The name changed but the password did not; encrypting the same text with the same key yields
    // the same hex.
    EXPECT_EQ(stored("100001"), before);
    EXPECT_EQ(p.scalar("select name from operator where user_id=100001"), "甲乙");
    EXPECT_EQ(g->Cells(2, 2), "甲乙");

    child<QLineEdit>(&w, "Epaswd2")->clear();
    p.prompts().clear();
    w.SpSaveClick();
    EXPECT_EQ(p.prompts().texts(), QStringList{"两次输入的密码不同，请重新输入密码！"});
    // The two passwords still differ at this point, yet only the name prompt is expected: the name
    // is checked first.
    child<QLineEdit>(&w, "EName")->setText("  ");
    p.prompts().clear();
    w.SpSaveClick();
    EXPECT_EQ(p.prompts().texts(), QStringList{"请输入成员名称！"});
    EXPECT_EQ(stored("100001"), before);

    // A failed lookup of the stored password keeps the edit group closed.
    p.exec("create temp table operator (user_id, x, y)");
    // Unqualified names now resolve to the temp table, which has no passwd column, so reading the
    // stored password fails until the table is dropped at the end.
    p.prompts().clear();
    // Moving away and back selects the member anew while the real table is hidden.
    g->SetRow(1);
    g->SetRow(2);
    w.SpModifyClick();
    EXPECT_FALSE(child<QWidget>(&w, "CM1")->isEnabled());
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().level, 2);
    p.exec("drop table temp.operator");
}

TEST_F(PasswdTest, OwnPasswordChangedInTheMemberListIsWhatTheLockAccepts) {
    setPassword("100000", "old1");
    logIn("100000", "管理员", "old1");
    TOperMgr w;
    w.show();
    child<QPushButton>(&w, "SpSelect")->click();
    auto* g = child<TStringGrid>(&w, "OperatorSg");
    g->SetRow(1);
    ASSERT_EQ(g->Cells(1, 1), "100000");
    w.SpModifyClick();
    child<QLineEdit>(&w, "EName")->setText("户主");
    child<QLineEdit>(&w, "Epaswd1")->setText(" new9 ");
    child<QLineEdit>(&w, "Epaswd2")->setText("new9");
    w.SpSaveClick();
    ASSERT_EQ(p.prompts().texts(), QStringList{"保存成功！"});
    // The lock compares with the globals, not with the row, so saving one's own entry has to
    // update both.
    EXPECT_EQ(CurrentPassword, "new9");
    EXPECT_EQ(CurrentUserName, "户主");
    EXPECT_FALSE(unlocksWith("old1"));
    EXPECT_TRUE(unlocksWith("new9"));

    // Another member's change leaves the logged-in member's password alone.
    p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
    // The row was inserted behind the dialog's back, so the list is queried again before row 2 is
    // used.
    child<QPushButton>(&w, "SpSelect")->click();
    g->SetRow(2);
    ASSERT_EQ(g->Cells(1, 2), "100001");
    w.SpModifyClick();
    child<QLineEdit>(&w, "Epaswd1")->setText("zz");
    child<QLineEdit>(&w, "Epaswd2")->setText("zz");
    w.SpSaveClick();
    EXPECT_EQ(CurrentPassword, "new9");
    EXPECT_EQ(CurrentUserName, "户主");
}

TEST_F(PasswdTest, PasswordChangeRefusals) {
    logIn("100001", "甲", "old1");
    p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
    setPassword("100001", "old1");
    const QString before = stored("100001");
    // focus is the object name of the edit that should receive the focus after the refusal; an
    // empty string skips that check.
    struct Case {
        const char* what;
        QString old, new1, new2;
        QStringList prompts;
        const char* focus;
    };
    // In the row answered with No, " old1 " gets as far as the question, so the old password is
    // trimmed and accepted first, and "" and "  " count as equal new passwords.
    const std::vector<Case> cases = {
        // The new passwords are compared before the old one is looked at.
        {"mismatch", "wrong", "n1", "n2", {"两次输入的新密码不同，请重新输入！"}, "Enew_passwd1"},
        {"mismatch, one empty",
         "old1",
         "n1",
         "",
         {"两次输入的新密码不同，请重新输入！"},
         "Enew_passwd1"},
        {"wrong old password", "old2", "n1", "n1", {"原密码错误，请重新输入！"}, "Eold_passwd"},
        {"old password in another case",
         "OLD1",
         "n1",
         "n1",
         {"原密码错误，请重新输入！"},
         "Eold_passwd"},
        {"empty new password, No", " old1 ", "", "  ", {"新密码为空，是否继续？"}, ""},
        // One cipher block: 12 bytes in code page 936 do not fit.
        {"more than 8 bytes",
         "old1",
         "密码密码密码",
         "密码密码密码",
         {"密码不能超过8个字节，请重新输入密码！"},
         "Enew_passwd1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPasswd d;
        d.show();
        QApplication::setActiveWindow(&d);
        type(d, c.old, c.new1, c.new2);
        p.prompts().clear();
        // Only the empty-password case asks a question. Answering No makes it a refusal too, so
        // the same checks below hold for each row.
        p.prompts().answerNo();
        d.SpokClick();
        EXPECT_EQ(p.prompts().texts(), c.prompts);
        if (*c.focus) {
            EXPECT_EQ(d.focusWidget()->objectName(), c.focus);
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(stored("100001"), before);
        EXPECT_EQ(CurrentPassword, "old1");
    }

    // A member lookup that fails is not "no password".
    p.exec("delete from operator where user_id=100001");
    {
        // The old-password edit is left empty on purpose: if the missing row were read as an empty
        // stored password, the two would match and the change would go through.
        TPasswd d;
        type(d, "", "n1", "n1");
        p.prompts().clear();
        d.SpokClick();
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        EXPECT_EQ(p.prompts().last().text, "该用户不存在");
        EXPECT_EQ(CurrentPassword, "old1");
    }
}

TEST_F(PasswdTest, ChangedPasswordIsWhatTheLockAndTheLoginAccept) {
    logIn("100001", "甲", "old1");
    p.exec("insert into operator values (100001, '', '甲', '2024-01-01', '2024-01-01')");
    setPassword("100001", "old1");
    TPasswd d;
    EXPECT_EQ(child<QLabel>(&d, "Owners")->text(), "当前家庭成员名称:甲[100001]");
    // The dialog is not shown yet, so isVisible would be false for any button. isVisibleTo tells
    // whether this one would appear together with the dialog.
    EXPECT_FALSE(child<QPushButton>(&d, "SpDbPass")->isVisibleTo(&d));
    EXPECT_EQ(child<QLineEdit>(&d, "Eold_passwd")->maxLength(), 8);
    // The limit counts characters, not bytes: six Chinese characters fit the edit but take 12
    // bytes, which is why the eight-byte check exists besides it.
    EXPECT_EQ(child<QLineEdit>(&d, "Enew_passwd1")->maxLength(), 6);
    d.show();
    type(d, "old1", " new2 ", "new2");
    d.SpokClick();
    EXPECT_EQ(p.prompts().texts(), QStringList{"密码修改成功！"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(CurrentPassword, "new2");
    EXPECT_FALSE(unlocksWith("old1"));
    EXPECT_TRUE(unlocksWith("new2"));
    EXPECT_FALSE(loginWith("100001", "old1"));
    EXPECT_TRUE(loginWith("100001", "new2"));

    // Yes to the empty password removes it.
    TPasswd e;
    e.show();
    type(e, "new2", "", "");
    p.prompts().clear();
    p.prompts().answerYes();
    e.SpokClick();
    EXPECT_EQ(p.prompts().texts(), (QStringList{"新密码为空，是否继续？", "密码修改成功！"}));
    EXPECT_EQ(stored("100001"), "");
    EXPECT_TRUE(unlocksWith(""));

    // An update that changes no row is no success.
    EXPECT_EQ(TPasswd::UpdatePaswd("100099", "x", p.model().AdQuery), -1);
    // An update that matches no row is not an SQL error, so the function has to tell the cases
    // apart: -1 for the unknown id above, 0 for the existing member.
    EXPECT_EQ(TPasswd::UpdatePaswd("100001", "x", p.model().AdQuery), 0);
}

// ---- The database password

class DbPasswordTest : public PasswdTest {
protected:
    // A manual backup, the safety copy and the exit copy besides the two
    // databases and the pristine files.
    void makeCopies() {
        // Call this before files(), which lists what exists at that moment. These three copies
        // bring the list to seven.
        QString error;
        ASSERT_TRUE(SaveSafetyCopy(error)) << error.toStdString();
        ASSERT_TRUE(AutoBackupAtExit(error)) << error.toStdString();
        const QString manual = p.folder() + "data/bakdb/7.mdb";
        ASSERT_TRUE(CopyFileForce(p.folder() + "data/Ledgora.mdb", manual, 0, error));
        ASSERT_TRUE(ExecSql(p.model().AllAdQuery,
                            "insert into bak_db values (7, '2024-01-01 00:00:00', 'x', :f, 1)",
                            error, {{":f", manual}}))
            << error.toStdString();
    }
    // Tests take the list once, before the change, and pick files from it by index.
    QStringList files() {
        QStringList out;
        QString error;
        EXPECT_TRUE(InstallationDatabaseFiles(p.model(), out, error)) << error.toStdString();
        return out;
    }
    // Opens a connection of its own, so the result depends on the file's password and not on what
    // the data module already has open.
    static bool opens(const QString& file, const QString& password) {
        db::Connection c;
        QString error;
        return c.open(file, password, error);
    }
    // Uses the same new password in both edits and clears the prompts first, so what is shown
    // afterwards belongs to this change. It needs the administrator logged in; for another member
    // the click does nothing.
    void change(const QString& old, const QString& pw) {
        TPasswd d;
        type(d, old, pw, pw);
        p.prompts().clear();
        d.SpDbPassClick();
    }
    // Returns the raw content, so comparing two results reveals any rewrite of the settings, not
    // just a different password.
    QString keyFile() {
        QFile f(p.folder() + InstallSettingsFileName());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll());
    }
};

TEST_F(DbPasswordTest, EveryFileTakesTheNewPassword) {
    makeCopies();
    const QStringList all = files();
    ASSERT_EQ(all.size(), 7);
    const QString old = p.password();
    change(old, "Nw9");
    EXPECT_EQ(p.prompts().texts(), QStringList{"密码修改成功！"});
    for (const QString& f : all) {
        EXPECT_TRUE(opens(f, "Nw9")) << f.toStdString();
        // Checking the old password too catches a file that was skipped or left unencrypted by the
        // change.
        EXPECT_FALSE(opens(f, old)) << f.toStdString();
    }
    // The settings and the open data module follow.
    InstallSettings s;
    QString error, pw;
    // Read back from disk, because the file and the settings in memory must both carry the new
    // password: the first serves the next launch, the second the running program.
    ASSERT_TRUE(LoadInstallSettings(p.folder(), s, error));
    ASSERT_TRUE(DatabasePassword(s, pw, error));
    EXPECT_EQ(pw, "Nw9");
    EXPECT_EQ(CurrentInstallSettings().dbPasswordHex, s.dbPasswordHex);
    // These two queries run on connections that were open before the change, so they succeed only
    // if those were reopened with the new password.
    EXPECT_EQ(p.scalar("select count(*) from operator"), "2");
    EXPECT_TRUE(ExecSql(p.model().AllAdQuery, "select 1 from bak_db", error));
    EXPECT_TRUE(QDir(p.folder() + "data").entryList({"*.rekey-*"}).isEmpty());
    TQvModel again(p.folder());
    again.DataModuleCreate();
    EXPECT_TRUE(again.FDbReady);
}

TEST_F(DbPasswordTest, AFaultHalfWayLeavesEveryFileWithTheOldPassword) {
    makeCopies();
    const QStringList all = files();
    const QString old = p.password();
    const QString settings = keyFile();
    // Each entry names a step and an index into all. With {"swap", 3} the hook fires for all[3]
    // alone and lets the other files pass, so a change already under way has to be rolled back.
    const struct {
        const char* step;
        int file;  // which file the fault hits (-1: any)
    } faults[] = {{"prepare", 4}, {"journal", -1}, {"settings", -1},
                  {"swap", 3},    {"swap-new", 3}, {"verify", 5},   {"reconnect", -1}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.step);
        const QString target = f.file >= 0 ? all[f.file] : QString();
        // Returning true makes the step fail. An empty target matches whichever file the step
        // reports, so the fault strikes at its first call.
        SetRekeyFaultHook([&](const QString& step, const QString& file) {
            return step == f.step && (target.isEmpty() || file == target);
        });
        change(old, "Nw9");
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        EXPECT_EQ(p.prompts().last().level, 2);
        EXPECT_TRUE(p.prompts().last().text.startsWith("密码修改失败！"));
        // Everything must be back as it was, which also lets the next entry start from the same
        // state.
        for (const QString& file : all) EXPECT_TRUE(opens(file, old)) << file.toStdString();
        EXPECT_EQ(keyFile(), settings);
        QString pw, error;
        ASSERT_TRUE(DatabasePassword(CurrentInstallSettings(), pw, error));
        EXPECT_EQ(pw, old);
        EXPECT_EQ(p.scalar("select count(*) from operator"), "2");  // reopened on the old key
        EXPECT_TRUE(ExecSql(p.model().AllAdQuery, "select 1 from bak_db", error));
        for (const QString& file : all) {
            EXPECT_FALSE(QFile::exists(file + ".rekey-new"));
            EXPECT_FALSE(QFile::exists(file + ".rekey-old"));
        }
    }
}

// What a kill at that moment would leave on disk.
void snapshot(const QString& from, const QString& to) {
    // Hidden files are included so that the copy is complete. The target path is built by plain
    // concatenation, so the destination must end with a slash.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString target = to + QDir(from).relativeFilePath(f);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy neither creates folders, hence the mkpath, nor overwrites. If a step calls
        // the hook several times, files copied at the first call stay as they were then.
        QFile::copy(f, target);
    }
}

TEST_F(DbPasswordTest, AChangeCutOffByACrashIsUndoneAtTheNextLaunch) {
    makeCopies();
    const QStringList all = files();
    const QString old = p.password();
    // The steps listed are those at which Ledgora.key.rekey must already exist, as checked below;
    // without it the copied folder could not be undone.
    for (const char* step : {"settings", "swap", "swap-new", "verify", "reconnect"}) {
        SCOPED_TRACE(step);
        QTemporaryDir crashed;
        const QString folder = crashed.path() + "/";
        const QString at = QString::fromLatin1(step).startsWith("swap") ? all[3] : QString();
        SetRekeyFaultHook([&](const QString& s, const QString& file) {
            // The hook copies the folder and returns false, so the live change runs to its end
            // while the copy stays frozen at the cut.
            if (s == step && (at.isEmpty() || file == at)) snapshot(p.folder(), folder);
            return false;
        });
        QString current, error;
        ASSERT_TRUE(DatabasePassword(CurrentInstallSettings(), current, error));
        // Since each live change succeeds, the password alternates: old to Nw9, then Nw9 back to
        // old, and so on. current is the one before this change and therefore what the copied
        // folder must return to.
        change(current, current == old ? "Nw9" : old);
        ASSERT_EQ(p.prompts().texts(), QStringList{"密码修改成功！"});
        ASSERT_TRUE(QFile::exists(folder + "Ledgora.key.rekey"));

        InstallSettings s;
        // Loading the settings is what performs the undo: afterwards the .rekey file is gone and
        // the copies open with the earlier password.
        ASSERT_TRUE(LoadInstallSettings(folder, s, error)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(folder + "Ledgora.key.rekey"));
        QString pw;
        ASSERT_TRUE(DatabasePassword(s, pw, error));
        EXPECT_EQ(pw, current);
        for (const QString& f : all) {
            const QString copy = folder + QDir(p.folder()).relativeFilePath(f);
            EXPECT_TRUE(opens(copy, current)) << copy.toStdString();
            EXPECT_FALSE(QFile::exists(copy + ".rekey-old"));
            EXPECT_FALSE(QFile::exists(copy + ".rekey-new"));
        }
    }
    SetRekeyFaultHook({});
    QString error;
    InstallSettings s;  // a finished change leaves nothing to undo
    ASSERT_TRUE(LoadInstallSettings(p.folder(), s, error));
    EXPECT_EQ(s.dbPasswordHex, CurrentInstallSettings().dbPasswordHex);
}

TEST_F(DbPasswordTest, RefusalsChangeNothing) {
    const QString old = p.password();
    const QString settings = keyFile();
    // With "" against "a" the missing password is reported rather than the mismatch, so that check
    // comes first. The last case has five characters, which fit the edit but take 10 bytes in code
    // page 936; its empty message means only the number of prompts is checked.
    const struct {
        const char* what;
        QString old, new1, new2, message;
    } cases[] = {
        {"no old password", "", "a", "a", "请输入原密码"},
        {"no new password", old, "", "a", "请输入新密码"},
        {"mismatch", old, "a", "b", "两次输入的新密码不同，请重新输入！"},
        {"wrong old password", "wrong", "a", "a", "原密码错误，请重新输入！"},
        {"blanks only", old, "  ", "  ", "请输入新密码"},
        {"more than 8 bytes", old, "密码密码密", "密码密码密", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPasswd d;
        type(d, c.old, c.new1, c.new2);
        p.prompts().clear();
        d.SpDbPassClick();
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(p.prompts().last().text, c.message);
        }
        EXPECT_EQ(keyFile(), settings);
        EXPECT_TRUE(opens(p.folder() + "data/Ledgora.mdb", old));
    }
    // Only the administrator.
    logIn("100001", "甲", "");
    // The old password is correct here, so the member id alone stops the change, and it does so
    // without a prompt.
    change(old, "Nw9");
    EXPECT_TRUE(p.prompts().shown().empty());
    EXPECT_EQ(keyFile(), settings);
}

}  // namespace
