/*
 * Runs the main window, TMainFrom, against the database and folder of a TestProgram and checks
 * what a user would see and what ends up on disk. FormCreate blocks in a modal login, so a test
 * first queues an answer with whenShown or loginAs and only then calls it; the answer runs from a
 * timer inside the dialog's own event loop. Message boxes go through program.prompts(), where
 * answers are set beforehand and the shown texts are read afterwards. The logged-in member,
 * IdleSeconds and LockMinutes are globals shared with the window, and the fixture empties the
 * member before each test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include "TestProgram.h"
#include "app/LockUnit.h"
#include "app/MainCommands.h"
#include "app/MainUnit.h"
#include "app/MainWindowFactory.h"
#include "app/PasswdConUnit.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/Des.h"
#include "core/InstallSettings.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "core/orvanepack.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/IniFile.h"

namespace {

// Answers the next modal dialog of type T with `act` once it is shown.
template <class T>
void whenShown(std::function<void(T*)> act) {
    // The function is held by a shared_ptr that it also captures, so it can pass itself to the
    // next timer after whenShown has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        // With no modal widget, or one of another type, the cast gives null and the polling goes
        // on; only a dialog of exactly the wanted kind is answered.
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(d);
            return;
        }
        // Tries again in 5 ms. Once a dialog is open, these timers fire in its nested event loop,
        // which is how act can press buttons while the caller is still blocked.
        QTimer::singleShot(5, *poll);
    };
    // A zero timer doesn't run before control reaches an event loop, so the caller has time to
    // open the dialog after this returns. Calling whenShown after the blocking call would be too
    // late.
    QTimer::singleShot(0, *poll);
}

// Must come before FormCreate, which waits in the login dialog. The user and password are captured
// by value because the lambda runs long after loginAs has returned and its arguments may be gone.
void loginAs(const QString& userId, const QString& password) {
    whenShown<TPasswdCon>([=](TPasswdCon* d) {
        SelectAttachComboItem(d->CBOperator, userId, true);
        d->EPasswd->setText(password);
        d->BOKClick();
    });
}

// Each test gets a fresh fixture and with it its own program. Member 100001 is added with an empty
// password, the ordinary member beside administrator 100000, and both log in with "". The three
// Current... globals outlive a test, so they are emptied here.
struct MainWindowTest : ::testing::Test {
    TestProgram program;
    void SetUp() override {
        program.exec("insert into operator values(100001, '', '小明', '2026-01-01 00:00:00', '')");
        CurrentUserId.clear();
        CurrentUserName.clear();
        CurrentPassword.clear();
    }
    QString ini() const { return program.folder() + "Quvan.ini"; }
    // Runs sql through the model's AllAdQuery, where the tests read bak_db and Seq, while
    // program.scalar serves tables such as operator. The result is the first column as text, so
    // counts are compared with "0" or "1". EXPECT is used because ASSERT can't appear in a
    // function that returns a value.
    QString catalogue(const QString& sql) {
        QString error;
        EXPECT_TRUE(OpenSql(program.model().AllAdQuery, sql, error)) << error.toStdString();
        return program.model().AllAdQuery.field(0).asString();
    }
};

// Logs in once as 100000 and once as 100001, with a new window each time. N_Operator and N2 follow
// the admin flag, while the reset item N10 stays visible for both.
TEST_F(MainWindowTest, AdministratorItemsOnlyForMember100000) {
    const struct {
        const char* user;
        bool admin;
    } cases[] = {{"100000", true}, {"100001", false}};
    for (const auto& c : cases) {
        TMainFrom w;
        loginAs(c.user, "");
        ASSERT_TRUE(w.FormCreate()) << c.user;
        EXPECT_EQ(w.action("N_Operator")->isVisible(), c.admin) << c.user;
        EXPECT_EQ(w.action("N2")->isVisible(), c.admin) << c.user;
        EXPECT_TRUE(w.action("N10")->isVisible()) << "every member may reset";
        EXPECT_EQ(w.statusPanel(2), QString("当前操作员：") + (c.admin ? "管理员" : "小明"))
            << c.user;
        EXPECT_EQ(w.windowTitle(), "栎岩家庭理财");
        EXPECT_EQ(w.action("N5")->shortcut(), QKeySequence("Alt+X"));
        w.close();
    }
}

TEST_F(MainWindowTest, CancelledLoginGivesNoWindow) {
    TMainFrom w;
    // Cancelling must make FormCreate return false, and since no session began, no exit backup
    // (bak_type 2) may be recorded either.
    whenShown<TPasswdCon>([](TPasswdCon* d) { d->BCancelClick(); });
    EXPECT_FALSE(w.FormCreate());
    EXPECT_EQ(catalogue("select count(*) from bak_db where bak_type = 2"), "0");
}

TEST_F(MainWindowTest, TimerLocksAfterIdleMinutesAndWritesStatusLine) {
    // The setting has to be in the ini file before FormCreate, as LockMinutes is already expected
    // to be 1 right after it.
    IniWrite(ini(), "Sys_Login", "LockM", "1");
    TMainFrom w;
    loginAs("100001", "");
    ASSERT_TRUE(w.FormCreate());
    ASSERT_EQ(LockMinutes, 1);
    bool locked = false;
    // Calls the timer's slot directly instead of waiting a minute. No event loop runs in between,
    // so the real timer can't add ticks: 59 calls leave IdleSeconds at 59, one short of the 60
    // that make one minute.
    for (int i = 0; i < 59; ++i) w.Timer1Timer();
    EXPECT_EQ(IdleSeconds, 59);
    static const char* days[7] = {"星期日", "星期一", "星期二", "星期三",
                                  "星期四", "星期五", "星期六"};
    // Qt numbers the days from 1 for Monday to 7 for Sunday. The remainder by 7 turns Sunday into
    // 0, the first entry of the table, and leaves 1 to 6 as they are.
    EXPECT_EQ(w.statusPanel(2), QString("今天: ") + days[QDate::currentDate().dayOfWeek() % 7] +
                                    "   |当前登陆者：小明");
    // Queued before the 60th tick because that tick blocks in the lock dialog. The main window
    // must be disabled while the dialog is up and enabled again after it.
    whenShown<TLockForm>([&](TLockForm* f) {
        locked = true;
        EXPECT_EQ(f->HintLabel->text(), "1分钟没有用户使用，程序自动加锁，请输入密码解锁");
        EXPECT_FALSE(w.isEnabled());
        // Two blanks must unlock for member 100001, whose stored password is empty.
        f->PwdEdit->setText("  ");
        f->UnLockSpeedButtonClick();
    });
    // This is tick 60. It returns only after the dialog has been answered, so the checks below see
    // the state after unlocking: the idle count starts again from 0 and the timer is running.
    w.Timer1Timer();
    EXPECT_TRUE(locked);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(IdleSeconds, 0);
    EXPECT_TRUE(w.timer()->isActive());
}

// Leaves the program by menu, shortcut, tool button and title bar, and expects the same result
// from all four: a hidden window, one step of the backup counter and one logout copy.
TEST_F(MainWindowTest, EachExitPathBacksUpOnce) {
    enum Path { Menu, AltX, ToolButton, TitleBar };
    const struct {
        Path path;
        const char* name;
    } cases[] = {
        {Menu, "menu"}, {AltX, "Alt+X"}, {ToolButton, "tool button"}, {TitleBar, "title bar"}};
    for (const auto& c : cases) {
        // The counter is read before each round and must be exactly one higher afterwards. A path
        // that ran the backup twice would show as before + 2, even if the second copy had
        // overwritten the first.
        const int before = catalogue("select SeqId from Seq where SeqType = 1").toInt();
        // Removes the copy left by the round before, so that finding the file later proves that
        // this round wrote it.
        QFile::remove(program.folder() + "data/bakdb/logout/Ledgora.mdb");
        {
            // The window lives in an inner block and is destroyed before the counter and the
            // catalogue are read, so a backup made during destruction would be counted too.
            TMainFrom w;
            loginAs("100000", "");
            ASSERT_TRUE(w.FormCreate());
            w.show();
            // Qt delivers a shortcut only to the active window; without this the Alt+X case would
            // depend on the window system giving focus in time.
            QApplication::setActiveWindow(&w);
            switch (c.path) {
                case Menu:
                    w.action("N5")->trigger();
                    break;
                case AltX:
                    QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier);
                    break;
                case ToolButton:
                    w.findChild<QToolButton*>("ToolButton5")->click();
                    break;
                case TitleBar:
                    w.close();
                    break;
            }
            QApplication::processEvents();
            EXPECT_FALSE(w.isVisible()) << c.name;
        }
        EXPECT_EQ(catalogue("select SeqId from Seq where SeqType = 1").toInt(), before + 1)
            << c.name;
        // The count stays 1 in all four rounds although the counter rises each time: a new exit
        // backup takes the place of the former row instead of adding one.
        EXPECT_EQ(catalogue("select count(*) from bak_db where bak_type = 2"), "1") << c.name;
        EXPECT_EQ(catalogue("select bak_desc from bak_db where bak_type = 2"),
                  "退出系统前自动备份");
        EXPECT_TRUE(QFile::exists(program.folder() + "data/bakdb/logout/Ledgora.mdb")) << c.name;
    }
}

// A file that can't be opened reads as empty bytes, the same as a file of length zero.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the reset twice in one window, first answered No and then Yes. The administrator is logged
// in because that login still holds in the pristine file; a member who was lost would bring up the
// login dialog, and nothing here would answer it.
TEST_F(MainWindowTest, ResetAsksAndYesRestoresThePristineFile) {
    TMainFrom w;
    loginAs("100000", "");
    ASSERT_TRUE(w.FormCreate());
    const QString main = program.folder() + "data/Ledgora.mdb";
    // Read after FormCreate, so that whatever the login itself writes isn't taken for an effect of
    // the reset.
    const QByteArray changed = readAll(main);
    program.prompts().answerNo();
    w.N10Click();
    EXPECT_EQ(program.prompts().last().text,
              "您确定要删除对系统的所有操作，把数据恢复到安装后的初始状态吗？");
    EXPECT_EQ(readAll(main), changed);
    // The row added in SetUp serves as the marker. It survives No, and after Yes it is gone
    // because the pristine file doesn't hold it.
    EXPECT_EQ(program.scalar("select count(*) from operator where user_id = 100001"), "1");

    program.prompts().answerYes();
    w.N10Click();
    EXPECT_EQ(program.prompts().last().text, "系统初始化成功");
    // Compares the bytes, not just a few rows: after the reset the main file is an exact copy of
    // data_init/Ledgora_init.mdb.
    EXPECT_EQ(readAll(main), readAll(program.folder() + "data_init/Ledgora_init.mdb"));
    EXPECT_EQ(program.scalar("select count(*) from operator where user_id = 100001"), "0");
}

// Returns void so that ASSERT_TRUE can be used. A failure leaves only this helper, and the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST_F(MainWindowTest, BackgroundPictureAndMusicSettings) {
    const QString dir = program.folder();
    // This file exists but can't be decoded, which leads to the message; a missing file leads to
    // silence. The blank after \xe0 also ends the hex escape.
    writeFile(dir + "bad.jpg", "\xff\xd8\xff\xe0 this is not really a jpeg");
    writeFile(dir + "noise.mp3", "not music at all");
    // An unusual size, 37 by 21, so that the later size comparison shows the picture was kept at
    // its own size and not stretched to the window.
    QImage picture(37, 21, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir + "good.jpg", "JPG"));
    ASSERT_TRUE(picture.save(dir + "good.jpge", "JPG"));  // the settings' picker offers *.JPGE
    ASSERT_TRUE(picture.save(dir + "good.bmp", "BMP"));
    ASSERT_TRUE(picture.save(dir + "good.png", "PNG"));
    // JPEG data under a .bmp name. The case expects it to be refused, so the content has to match
    // what the suffix promises.
    ASSERT_TRUE(picture.save(dir + "jpeg.bmp", "JPG"));
    const struct {
        QString photo;
        QString music;
        bool shown;  // picture loaded, no message, the rest of the creation ran
    } cases[] = {
        {dir + "missing.jpg", dir + "missing.mp3", false},
        {"", "", false},
        {dir + "good.jpg", dir + "noise.mp3", true},
        {dir + "good.jpge", "", true},
        {dir + "good.bmp", "", true},
        {dir + "bad.jpg", dir + "noise.mp3", false},
        {dir + "good.png", "", false},  // a BMP or a JPEG only
        {dir + "jpeg.bmp", "", false},
    };
    // Three outcomes are possible. good.jpg is shown without a message, even with unplayable
    // music. "" and missing.jpg don't exist, so creation finishes silently with no picture.
    // good.png exists but isn't shown, so it takes the else branch: one message and an empty
    // status panel.
    for (const auto& c : cases) {
        const std::string name = c.photo.toStdString();
        IniWrite(ini(), "Sys_Login", "Photo", c.photo);
        IniWrite(ini(), "Sys_Login", "Music", c.music);
        // Drops the prompts of earlier rounds, since the checks below count the messages of this
        // one.
        program.prompts().clear();
        TMainFrom w;
        loginAs("100000", "");
        ASSERT_TRUE(w.FormCreate());
        const bool exists = QFile::exists(c.photo);
        if (c.shown || !exists) {
            EXPECT_TRUE(program.prompts().shown().empty()) << name;
            EXPECT_EQ(w.statusPanel(2), "当前操作员：管理员") << name;
            if (c.shown)
                EXPECT_EQ(w.backgroundPicture().size(), picture.size()) << "its own size, " << name;
            else
                EXPECT_TRUE(w.backgroundPicture().isNull()) << name;
        } else {
            ASSERT_EQ(int(program.prompts().shown().size()), 1) << name;
            EXPECT_EQ(program.prompts().last().text, "图像加载失败，请重新选择！");
            EXPECT_EQ(program.prompts().last().level, 0);
            EXPECT_EQ(w.statusPanel(2), "") << "creation stops after a damaged picture";
            EXPECT_TRUE(w.backgroundPicture().isNull()) << name;
        }
    }
}

// The style sheet stands in for the skin; every password box shows "*".
TEST_F(MainWindowTest, PasswordBoxesShowStarsUnderTheProgramStyle) {
    // The style is set on the whole application, so it also reaches the plain line edit, which
    // shows that the star comes from the style and not from code in the two forms.
    ApplyProgramStyle(*qApp);
    TPasswdCon login(program.model(), nullptr);
    TLockForm lock(nullptr, nullptr);
    QLineEdit plain;
    plain.setEchoMode(QLineEdit::Password);
    // displayText returns what the box paints, not what was typed: "abc" has three characters, so
    // three stars are expected.
    for (QLineEdit* e : {login.EPasswd, lock.PwdEdit, &plain}) {
        e->setText("abc");
        EXPECT_EQ(e->displayText(), "***") << e->objectName().toStdString();
    }
    // qApp is shared by the tests of this process; without this the style would carry over into
    // the next ones.
    qApp->setStyleSheet(QString());
}

}  // namespace

namespace {

// Income, expense, income again gives two windows and not three: the third command finds the open
// income window and brings it to the front.
TEST_F(MainWindowTest, CommandsOpenOneWindowPerClass) {
    TMainFrom w;
    loginAs("100000", "");
    ASSERT_TRUE(w.FormCreate());
    w.show();
    w.action("NMoneyIn")->trigger();
    w.action("NMoneyOut")->trigger();
    w.action("NMoneyIn")->trigger();
    // An ASSERT, because the next line goes through activeSubWindow, which is null when no window
    // is open.
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->metaObject()->className(),
              std::string("TSeqMoneyInForm"));
    // Commands of windows outside this build are present but cannot be used.
    for (const MainCommand& c : MainCommands()) {
        // Skips entries that open something, are handled by the main window itself, hold a submenu
        // or are separators. What remains has nothing to run and must be visible but disabled.
        if (c.open || c.builtin || c.submenu || c.separator) continue;
        EXPECT_FALSE(w.action(c.name)->isEnabled()) << c.name.toStdString();
        EXPECT_TRUE(w.action(c.name)->isVisible()) << c.name.toStdString();
    }
    // Before a reset replaces the file every window is closed.
    program.prompts().answerYes();
    w.N10Click();
    EXPECT_EQ(program.prompts().last().text, "系统初始化成功");
    // Lets pending events run, so that the list is read after the closing has settled.
    QApplication::processEvents();
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

}  // namespace

namespace {

// whenShown, given up once *live is false.
template <class T>
void whenShownWhile(std::shared_ptr<bool> live, std::function<void(T*)> act) {
    // Polls as whenShown does, with a shared flag checked first. The flag is a shared_ptr because
    // a timer may still be pending when the caller's scope has ended.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [live, act, poll] {
        // Needed where the dialog never comes. Without it the poll would live on into the next
        // round, answer that round's login and write through references to variables that no
        // longer exist.
        if (!*live) return;
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(d);
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// After the file under the program was replaced, the member must still be one
// that can log in to it; otherwise the login runs again.
TEST_F(MainWindowTest, ResetOrRestoreKeepsOnlyAMemberTheNewFileHolds) {
    program.exec("update operator set passwd='' where user_id=100000");
    enum Then { Cancel, Admin, None };
    const struct {
        const char* what;
        const char* user;
        bool restore;      // the hidden 恢复 instead of 系统初始化
        bool adminPasswd;  // the administrator has a password in the current file
        Then then;
    } cases[] = {
        {"reset, member gone, cancel", "100001", false, false, Cancel},
        {"reset, member gone, administrator", "100001", false, false, Admin},
        {"reset, administrator stays", "100000", false, false, None},
        {"reset, administrator's password gone", "100000", false, true, Admin},
        {"restore, member gone", "100001", true, false, Admin},
        {"restore, member stays", "100000", true, false, None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.prompts().clear();
        if (c.restore) {
            // Order matters: the member is deleted, the safety copy is saved, and the member is
            // put back below. The copy therefore lacks 100001 while the current file holds it,
            // which makes it the member a restore loses.
            program.exec("delete from operator where user_id=100001");
            QString err;
            ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
        }
        // "insert or replace" because the row may still be there from SetUp or may have gone with
        // the reset of the round before.
        program.exec(
            "insert or replace into operator values(100001, '', '小明', "
            "'2026-01-01 00:00:00', '')");
        QString cipher, err;
        // Stores "123" in the form the login expects, encrypted with the installation's key. It is
        // computed in every round but used only when adminPasswd is set.
        ASSERT_TRUE(EncryptToHex("123", CurrentInstallSettings().desKey, cipher, err));
        program.exec(QString("update operator set passwd='%1' where user_id=100000")
                         .arg(c.adminPasswd ? cipher : QString()));
        const int backups = catalogue("select count(*) from bak_db where bak_type = 2").toInt();

        TMainFrom w;
        // Only an administrator who has a password types "123". In the fourth case that login
        // succeeds, the reset brings back an empty password, the remembered one no longer fits,
        // and the login must be asked again and answered with "".
        loginAs(c.user, c.adminPasswd && QString(c.user) == "100000" ? "123" : "");
        ASSERT_TRUE(w.FormCreate());
        w.show();
        bool asked = false;
        auto live = std::make_shared<bool>(true);
        // Started only after FormCreate has finished; earlier it would compete with loginAs for
        // the first login dialog.
        whenShownWhile<TPasswdCon>(live, [&](TPasswdCon* d) {
            asked = true;
            EXPECT_TRUE(CurrentUserId.isEmpty()) << "no member while the login shows";
            if (c.then == Cancel) {
                d->BCancelClick();
                return;
            }
            SelectAttachComboItem(d->CBOperator, "100000", true);
            d->EPasswd->setText("");
            d->BOKClick();
        });
        if (c.restore) {
            w.Button2Click();
        } else {
            program.prompts().answerYes();
            w.N10Click();
        }
        QApplication::processEvents();
        *live = false;
        // The second login must appear in exactly the rounds whose then isn't None. Both a missing
        // question and a needless one fail here.
        EXPECT_EQ(asked, c.then != None);
        if (c.then == Cancel) {
            EXPECT_FALSE(w.isVisible()) << "the program ends";
            // Giving up the second login ends the program without the usual exit backup, so the
            // count is the one taken before the window was created.
            EXPECT_EQ(catalogue("select count(*) from bak_db where bak_type = 2").toInt(), backups)
                << "no exit copy";
            continue;
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(CurrentUserId, c.then == Admin ? "100000" : c.user);
        EXPECT_EQ(w.action("N2")->isVisible(), CurrentUserId == "100000");
        if (c.then == Admin) {
            EXPECT_EQ(w.statusPanel(2), "当前操作员：管理员");
        }
        EXPECT_TRUE(w.timer()->isActive());
        w.close();
        // The administrator's password of the pristine file is empty again.
        program.exec("update operator set passwd='' where user_id=100000");
    }
}

}  // namespace

namespace {

// The menu tree and the tool bar as the user meets them, for the administrator
// and for a member. enabled: 'y' every command opens its window (a hidden
// item counts as disabled).
TEST_F(MainWindowTest, MenuTreeAndToolBarForAdministratorAndMember) {
    struct Item {
        const char* name;
        const char* caption;  // "-" a separator
        const char* shortcut;
        char enabled;
        bool memberSees;
    };
    // Top menus and their items in the order on screen; they are compared by position, so a moved
    // item fails just as a renamed one does.
    const std::vector<std::pair<Item, std::vector<Item>>> menus = {
        {{"N1", "系统管理", "", 'y', true},
         {{"N_Operator", "家庭成员", "", 'y', false},
          {"N6", "修改密码", "", 'y', true},
          {"N9", "-", "", 'y', true},
          {"N_Back", "数据备份", "", 'y', true},
          {"N_Init", "数据恢复", "", 'y', true},
          {"N10", "系统初始化", "", 'y', true},
          {"N7", "-", "", 'y', true},
          {"N17", "锁定屏幕", "", 'y', true},
          {"N14", "系统设置", "", 'y', true},
          {"N18", "-", "", 'y', true},
          {"N5", "退出", "Alt+X", 'y', true}}},
        {{"N2", "系统配置", "", 'y', false},
         {{"N_AcctBkItem", "资产科目配置", "", 'y', true},
          {"N34", "银行配置", "", 'y', true},
          {"N13", "-", "", 'y', true},
          {"N_DictDef", "货币类资产--收支类型配置", "", 'y', true},
          {"N20", "实物类资产--交易类型配置", "", 'y', true},
          {"N23", "投资类资产--交易类型配置", "", 'y', true}}},
        {{"N3", "资产管理", "", 'y', true},
         {{"N22", "创建货币类资产", "", 'y', true},
          {"N19", "-", "", 'y', true},
          {"N12", "货币类资产管理", "", 'y', true},
          {"N24", "实物类资产管理", "", 'y', true},
          {"N25", "投资类资产管理", "", 'y', true}}},
        {{"N16", "财务记帐", "", 'y', true},
         {{"NMoneyIn", "货币类--日常收入", "", 'y', true},
          {"NMoneyOut", "货币类--日常支出", "", 'y', true},
          {"NMoneyChg", "货币类--日常转帐", "", 'y', true},
          {"N27", "-", "", 'y', true},
          {"NFixedIn", "实物类--买入", "", 'y', true},
          {"NFixedAddPay", "实物类--附加支付", "", 'y', true},
          {"NFixedRetBorr", "实物类--还贷款", "", 'y', true},
          {"NFixedInCome", "实物类--其他收益", "", 'y', true},
          {"NFixedSell", "实物类--卖出", "", 'y', true},
          {"N30", "-", "", 'y', true},
          {"NInvIn", "投资类--买入", "", 'y', true},
          {"NInvInCome", "投资类--其他收益", "", 'y', true},
          {"NInvSell", "投资类--卖出", "", 'y', true},
          {"N39", "-", "", 'y', true},
          {"NSeqUndo", "记帐取消", "", 'y', true}}},
        {{"N15", "查询统计", "", 'y', true},
         {{"NQueryAssets", "查询资产", "", 'y', true},
          {"NStatSeq", "记帐统计", "", 'y', true},
          {"N_MonthStat", "记帐分类统计", "", 'y', true},
          {"NQuerySeq", "查询记帐流水", "", 'y', true}}},
        {{"N28", "窗口", "", 'y', true},
         {{"S1", "层叠窗体(&S)", "", 'y', true}, {"T1", "平铺窗体(&T)", "", 'y', true}}},
        {{"N4", "帮助", "", 'y', true},
         {{"N21", "帮助", "F1", 'y', true}, {"N8", "关于..(&A)", "", 'y', true}}},
    };
    struct Tool {
        const char* name;
        const char* caption;
        const char* hint;
        const char* command;  // its menu item; "" a drop-down
    };
    const Tool tools[] = {
        {"ToolButton7", "收入", "", "NMoneyIn"},
        {"ToolButton8", "支出", "", "NMoneyOut"},
        {"ToolButton9", "转帐", "", "NMoneyChg"},
        {"ToolButton11", "创建资产", "创建货币类资产", "N22"},
        {"ToolButton1", "实物类资产", "", ""},
        {"ToolButton2", "投资类资产", "", ""},
        {"ToolButton6", "记帐取消", "", "NSeqUndo"},
        {"ToolButton4", "查询资产", "", "NQueryAssets"},
        {"ToolButton10", "记帐统计", "", "NStatSeq"},
        {"ToolButton3", "查询流水", "", "NQuerySeq"},
        {"ToolButton5", "退出", "", "N5"},
    };
    const QStringList fixedPopup = {"买入", "附加支付", "还贷", "资产收益", "卖出"};
    const QStringList invPopup = {"买入", "资产收益", "卖出"};

    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "member");
        TMainFrom w;
        loginAs(admin ? "100000" : "100001", "");
        ASSERT_TRUE(w.FormCreate());
        // Buttons that don't fit move into the tool bar's extension and are no longer visible,
        // which would fail the isVisible check on each button.
        w.resize(1366, 768);  // the tool bar's width
        w.show();
        auto check = [&](QAction* a, const Item& item) {
            SCOPED_TRACE(item.name);
            EXPECT_EQ(a->objectName(), item.name);
            if (QString(item.caption) == "-") {
                EXPECT_TRUE(a->isSeparator());
            } else {
                EXPECT_EQ(a->text(), item.caption);
            }
            // An empty string gives an empty key sequence, so "" in the table asserts that the
            // item has no shortcut.
            EXPECT_EQ(a->shortcut(), QKeySequence(item.shortcut));
            if (item.enabled == 'y' && a->isVisible()) {  // hidden is disabled too
                EXPECT_TRUE(a->isEnabled());
            }
            // Tests the action's own flag. For a member N2 is hidden, yet the items inside it
            // still report visible, which is why their memberSees is true.
            EXPECT_EQ(a->isVisible(), admin || item.memberSees);
        };
        const QList<QAction*> bar = w.menuBar()->actions();
        // The size checks are ASSERTs because the loops below index both lists with the same
        // counter.
        ASSERT_EQ(bar.size(), int(menus.size()));
        for (size_t m = 0; m < menus.size(); ++m) {
            check(bar[int(m)], menus[m].first);
            const QList<QAction*> items = bar[int(m)]->menu()->actions();
            ASSERT_EQ(items.size(), int(menus[m].second.size())) << menus[m].first.name;
            for (int i = 0; i < items.size(); ++i) check(items[i], menus[m].second[size_t(i)]);
        }

        QToolBar* toolBar = w.findChild<QToolBar*>("ToolBar1");
        ASSERT_NE(toolBar, nullptr);
        QList<QToolButton*> buttons;
        // widgetForAction also returns widgets for separators; the cast keeps only real buttons,
        // so the positions match the tools table.
        for (QAction* a : toolBar->actions())
            if (auto* b = qobject_cast<QToolButton*>(toolBar->widgetForAction(a))) buttons << b;
        ASSERT_EQ(buttons.size(), int(std::size(tools)));
        for (int i = 0; i < buttons.size(); ++i) {
            const Tool& t = tools[i];
            SCOPED_TRACE(t.name);
            QToolButton* b = buttons[i];
            EXPECT_EQ(b->objectName(), t.name);
            EXPECT_EQ(b->text(), t.caption);
            EXPECT_EQ(b->toolTip(), QString(t.hint).isEmpty() ? QString() : QString(t.hint));
            EXPECT_TRUE(b->isVisible());
            if (QString(t.command).isEmpty()) {
                ASSERT_NE(b->menu(), nullptr);
                QStringList captions;
                for (QAction* a : b->menu()->actions()) captions << a->text();
                EXPECT_EQ(captions, QString(t.name) == "ToolButton1" ? fixedPopup : invPopup);
            } else {
                EXPECT_TRUE(b->isEnabled());
                EXPECT_TRUE(w.action(t.command)->isEnabled());
            }
        }
        w.close();
    }
}

// A failed exit copy is reported as an error; the program ends all the same.
TEST_F(MainWindowTest, FailedExitBackupIsShownAndTheWindowCloses) {
    QDir().mkpath(program.folder() + "data/bakdb");
    // A plain file takes the name of the logout folder, so the folder can't be made and the backup
    // fails with ENOTDIR, whose text is expected below.
    writeFile(program.folder() + "data/bakdb/logout", "a file where the folder goes");
    TMainFrom w;
    loginAs("100000", "");
    ASSERT_TRUE(w.FormCreate());
    w.show();
    program.prompts().clear();
    w.action("N5")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_EQ(program.prompts().last().kind, ui::PromptKind::ShowMsg);
    EXPECT_EQ(program.prompts().last().level, 2);
    EXPECT_EQ(program.prompts().last().text, SystemErrorText(ENOTDIR));
    // A backup that failed leaves no row in the catalogue.
    EXPECT_EQ(catalogue("select count(*) from bak_db where bak_type = 2"), "0");
}

}  // namespace
