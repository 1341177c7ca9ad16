/*
 * Drives the settings dialog against a Quvan.ini on disk and checks what it shows, saves and
 * refuses. A test prepares the file, builds the form, fills its edits and calls the button
 * handlers, then reads the result back through value() for a single key or bytes() for the exact
 * content. Pickers and messages go to a scripted prompter: the answer is queued before the click
 * and the recorded prompt checked afterwards. The set-up test works without the fixture and runs a
 * separate executable on a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstring>

#include "TestProgram.h"
#include "admin/SysConfigFrm.h"
#include "app/PasswdConUnit.h"
#include "core/PubFun.h"
#include "platform/sys/FileHook.h"
#include "platform/sys/Gbk.h"
#include "platform/ui/Prompter.h"

namespace {

QByteArray bytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASSERT_ macros return only from the function they stand in, which must be void. A failure here
// is recorded, but the calling test runs on.
void write(const QString& file, const QByteArray& data) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// The files a real file dialog lists in folder with the filter of the program's form.
QStringList listed(const QString& folder, const QString& filter) {
    QFileDialog dlg(nullptr, QString(), folder, ui::QtFileFilter(filter));
    auto* model = dlg.findChild<QFileSystemModel*>();
    if (!model) return {"<no model>"};
    QStringList names;
    QElapsedTimer t;
    t.start();
    // QFileSystemModel reads the folder on another thread and delivers rows through the event
    // loop, so each round waits, then lists afresh. The loop lasts at least 300 ms to let late
    // rows in and at most about 3000 ms, which a folder without a match uses up in full.
    do {
        QTest::qWait(20);
        const QModelIndex root = model->index(folder);
        names.clear();
        for (int r = 0; r < model->rowCount(root); ++r)
            names << model->index(r, 0, root).data().toString();
    } while (t.elapsed() < 3000 &&
             (model->rowCount(model->index(folder)) == 0 || t.elapsed() < 300));
    names.sort();
    return names;
}

struct SysConfigTest : ::testing::Test {
    TestProgram p;
    QString ini() const { return p.folder() + "Quvan.ini"; }
    QString value(const QString& key) {
        QString v;
        IniReadString(ini(), "Sys_Login", key, v);
        return v;
    }
    // WriteOnly alone also truncates in Qt, so calling this on an existing file empties it. The
    // folder must exist already.
    void touch(const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(SysConfigTest, SavedCountsFallBackUnlessDigitsOnly) {
    // The saved value is the trimmed text, not a number: " 3 " becomes 3, while 00 stays 00.
    // Anything but ASCII digits, the full-width １ included, gives 5 for the count and 2 for the
    // lock time.
    const struct {
        const char* typed;
        const char* count;  // Max_Count written
        const char* lock;   // LockM written
    } cases[] = {
        {"", "5", "2"},     {"1.5", "5", "2"}, {"0", "0", "0"}, {"00", "00", "00"},
        {" 3 ", "3", "3"},  {"-1", "5", "2"},  {"a", "5", "2"}, {"  ", "5", "2"},
        {"12", "12", "12"}, {"１", "5", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one file, so each later form opens on what the case before saved. After
        // " 3 " has stored 3, "-1" still gives 5 and 2: the fallback is a fixed default, not the
        // earlier value.
        TSysConfigForm form(nullptr, ini());
        form.show();
        form.EErrCount->setText(c.typed);
        form.ELockTime->setText(c.typed);
        form.BtnRegisterClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(value("Max_Count"), c.count);
        EXPECT_EQ(value("LockM"), c.lock);
    }
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(SysConfigTest, ShowsTheFileAndWritesTrimmedPaths) {
    IniWriteString(ini(), "Sys_Login", "Max_Count", "7");
    IniWriteString(ini(), "Sys_Login", "LockM", "15");
    IniWriteString(ini(), "Sys_Login", "Photo", "/pics/背景.jpg");
    TSysConfigForm form(nullptr, ini());
    form.show();
    EXPECT_EQ(form.windowTitle(), "系统配置");
    EXPECT_EQ(form.EErrCount->text(), "7");
    EXPECT_EQ(form.ELockTime->text(), "15");
    EXPECT_EQ(form.EPhoto->text(), "/pics/背景.jpg");
    EXPECT_EQ(form.EMusic->text(), "") << "a missing key shows as empty";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

    form.EPhoto->setText("  ");
    form.EMusic->setText("  /music/歌.mp3 ");
    form.BtnRegisterClick();
    EXPECT_EQ(value("Photo"), "");
    EXPECT_EQ(value("Music"), "/music/歌.mp3");
    EXPECT_TRUE(bytes(ini()).contains("Photo=")) << "an empty path is written, not dropped";
}

TEST_F(SysConfigTest, CountEditsTakeDigitsAndThePointOnly) {
    // Two characters fit. In 1.5 the point takes the second place and the 5 is dropped, giving
    // "1."; the refused blank in " 9" takes no place.
    const struct {
        const char* keys;
        const char* shown;
    } cases[] = {{"a", ""}, {"-", ""}, {"4x", "4"}, {"1.5", "1."}, {"123", "12"}, {" 9", "9"}};
    TSysConfigForm form(nullptr, ini());
    form.show();
    for (const auto& c : cases) {
        for (QLineEdit* e : {form.EErrCount, form.ELockTime}) {
            SCOPED_TRACE(std::string(c.keys) + " in " + e->objectName().toStdString());
            e->clear();
            QTest::keyClicks(e, c.keys);
            EXPECT_EQ(e->text(), c.shown);
        }
    }
    // The last case left 9 in the edit. Backspace has to pass the key filter, or a typed count
    // could not be corrected.
    QTest::keyClick(form.EErrCount, Qt::Key_Backspace);
    EXPECT_EQ(form.EErrCount->text(), "");
}

TEST_F(SysConfigTest, PickersReplaceTheirEdit) {
    const QString jpg = p.folder() + "Photo.jpg";
    const QString bmp = p.folder() + "photo.BMP";
    const QString mp3 = p.folder() + "song.mp3";
    touch(jpg);
    touch(bmp);
    touch(mp3);
    TSysConfigForm form(nullptr, ini());
    form.show();
    p.prompts().answerPath(jpg);
    form.SpSelectImageClick();
    EXPECT_EQ(form.EPhoto->text(), jpg);
    const ui::Prompt& shown = p.prompts().last();
    EXPECT_EQ(shown.title, "请选择图像文件(1024×768)");
    EXPECT_TRUE(shown.filter.startsWith("图像文件(JPG/JPGE/BMP)|")) << shown.filter.toStdString();
    p.prompts().answerPath(bmp);
    form.SpSelectImageClick();
    EXPECT_EQ(form.EPhoto->text(), bmp);
    // Cancelling empties the edit; so does a file that is not there.
    p.prompts().answerCancel();
    form.SpSelectImageClick();
    EXPECT_EQ(form.EPhoto->text(), "");

    p.prompts().answerPath(mp3);
    form.SpSelectMusicClick();
    EXPECT_EQ(form.EMusic->text(), mp3);
    EXPECT_EQ(p.prompts().last().title, "请选择音频文件(mp3或wma)");
    EXPECT_EQ(p.prompts().last().filter, "音频文件(mp3/wma)|*.mp3;*.wma");
    // gone.mp3 is never created. The edit still holds song.mp3 at this point, so the empty text
    // checked below comes from this choice.
    p.prompts().answerPath(p.folder() + "gone.mp3");
    form.SpSelectMusicClick();
    EXPECT_EQ(p.prompts().last().text, "该文件不存在！");
    EXPECT_EQ(form.EMusic->text(), "");

    // A long path chosen is kept whole.
    const QString deep = p.folder() + QString(120, 'd') + "/" + QString(100, 'e') + ".jpg";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(deep).absolutePath()));
    touch(deep);
    p.prompts().answerPath(deep);
    form.SpSelectImageClick();
    EXPECT_EQ(form.EPhoto->text(), deep);
    form.BtnRegisterClick();
    EXPECT_EQ(value("Photo"), deep);
    EXPECT_EQ(value("Music"), "");
}

TEST_F(SysConfigTest, PicturePickerOffersEveryJpegName) {
    const QString folder = p.folder() + "pics";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name :
         {"a.jpg", "b.jpeg", "c.JPEG", "d.JPG", "e.bmp", "f.BMP", "g.png", "h.mp3"})
        touch(folder + "/" + name);
    TSysConfigForm form(nullptr, ini());
    form.show();
    p.prompts().answerCancel();
    form.SpSelectImageClick();
    // A cancelled picker still records its filter, in the form label|pattern;pattern. If the bar
    // were missing, value(1) below would give an empty string and the check would fail without a
    // crash.
    const QString filter = p.prompts().last().filter;
    EXPECT_EQ(listed(folder, filter),
              QStringList({"a.jpg", "b.jpeg", "c.JPEG", "d.JPG", "e.bmp", "f.BMP"}));
    // Each spelling is in the patterns themselves too, for a desktop's own
    // dialog that tells the cases apart.
    for (const char* pattern : {"*.jpg", "*.jpeg", "*.bmp", "*.JPG", "*.JPEG", "*.BMP"})
        EXPECT_TRUE(filter.split('|').value(1).split(';').contains(pattern)) << pattern;
}

// The file in the encoding it was read in: code page 936 that is valid UTF-8
// by chance ("图片" is CD BC C6 AC), and UTF-8 as the program writes it.
TEST_F(SysConfigTest, ShowsAndSavesTheFileInItsOwnEncoding) {
    // Read as UTF-8, CD BC C6 AC would decode without error to U+037C and U+01AC, so valid UTF-8
    // alone does not settle the encoding.
    const QString photo = QStringLiteral("/图片/a.jpg");
    const struct {
        const char* what;
        QByteArray (*encode)(const QString&);
    } cases[] = {
        {"code page 936", [](const QString& t) { return ToGbk(t); }},
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(ini(), "[Sys_Login]\r\nMax_Count=4\r\nLockM=3\r\nPhoto=" + c.encode(photo) +
                         "\r\nMusic=\r\nLastLog=100000\r\n");
        TSysConfigForm form(nullptr, ini());
        form.show();
        EXPECT_EQ(form.EPhoto->text(), photo);
        form.EMusic->setText(QStringLiteral("/音乐/歌.mp3"));
        form.BtnRegisterClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // Comparing the whole file also pins down what a save must keep: the CRLF line ends, the
        // order of the keys and the LastLog line after Music. Only the Music value differs from
        // what was written above.
        EXPECT_EQ(bytes(ini()),
                  "[Sys_Login]\r\nMax_Count=4\r\nLockM=3\r\nPhoto=" + c.encode(photo) +
                      "\r\nMusic=" + c.encode(QStringLiteral("/音乐/歌.mp3")) +
                      "\r\nLastLog=100000\r\n");
    }
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(SysConfigTest, CharacterTheFileCannotHoldIsRefusedAndNothingWritten) {
    const QByteArray before =
        "[Sys_Login]\r\nMax_Count=5\r\nLockM=2\r\nPhoto=" + ToGbk(QStringLiteral("/图片/a.jpg")) +
        "\r\n";
    write(ini(), before);
    TSysConfigForm form(nullptr, ini());
    form.show();
    form.EErrCount->setText("3");
    form.EPhoto->setText(QStringLiteral("/사진/a.jpg"));
    form.EMusic->setText(QStringLiteral("/音乐/\U0001F3B5사.mp3"));
    form.BtnRegisterClick();
    // 사 occurs in both paths but is named once. The message lists characters in order of first
    // use, Photo before Music: 사, 진, then U+1F3B5.
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_EQ(p.prompts().last().text,
              QStringLiteral("保存系统配置失败，以下字符无法用GBK编码保存：사진\U0001F3B5"));
    EXPECT_EQ(bytes(ini()), before) << "Max_Count is not written either";
    // A name with a leading dot is hidden on Unix, so QDir::Hidden is needed for the list to show
    // a leftover working copy.
    EXPECT_EQ(QDir(p.folder()).entryList({".Quvan.ini*"}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.focusWidget(), form.EPhoto);

    // Corrected, it saves.
    form.EPhoto->setText(QStringLiteral("/照片/a.jpg"));
    form.EMusic->clear();
    // The 3 entered before the refusal is still in its edit and is saved now. Music had no line in
    // the file, so one is added after Photo.
    form.BtnRegisterClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(bytes(ini()), "[Sys_Login]\r\nMax_Count=3\r\nLockM=2\r\nPhoto=" +
                                ToGbk(QStringLiteral("/照片/a.jpg")) + "\r\nMusic=\r\n");
}

TEST_F(SysConfigTest, FailedReplacementLeavesTheFileAsItWas) {
    const QByteArray before = "[Sys_Login]\nMax_Count=5\nLockM=2\nPhoto=\nMusic=\n";
    write(ini(), before);
    TSysConfigForm form(nullptr, ini());
    form.show();
    form.EErrCount->setText("3");
    form.EPhoto->setText("/p.jpg");
    // Returning false for the rename step alone lets the other steps run, so the failure comes at
    // the replacement itself.
    fileStepHook = [](const char* step) { return std::strcmp(step, "rename") != 0; };
    form.BtnRegisterClick();
    // The hook is global and would make later saves in this process fail too. No ASSERT_ may stand
    // between setting and clearing it, as an early return would skip this line.
    fileStepHook = nullptr;
    EXPECT_EQ(p.prompts().last().text, "保存系统配置失败，无法写入配置文件:" + ini());
    EXPECT_EQ(bytes(ini()), before);
    EXPECT_TRUE(form.isVisible());
}

// The set-up makes the settings file of a new installation, with what the
// dialog saves for empty boxes, and leaves one that is there alone.
TEST(SetUp, WritesTheSettingsFileOnlyWhenMissing) {
    ui::ScriptedPrompter prompts;
    const auto setUp = [](const QString& folder) {
        QProcess run;
        run.start(QStringLiteral(LEDGORA_SETUP), {folder});
        // -1 stands for a program that did not start, crashed or ran past 60 seconds; exitCode()
        // has no meaning after a crash.
        return run.waitForFinished(60000) && run.exitStatus() == QProcess::NormalExit
                   ? run.exitCode()
                   : -1;
    };
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QString ini = folder + "Quvan.ini";
    ASSERT_EQ(setUp(folder), 0);
    const QByteArray made = bytes(ini);
    EXPECT_EQ(made, "[Sys_Login]\nMax_Count=5\nLockM=2\nPhoto=\nMusic=\n");
    EXPECT_EQ(LockMinutesFromSetting(IniRead(ini, "Sys_Login", "LockM")), 2);
    EXPECT_EQ(MaxCountFromSetting(IniRead(ini, "Sys_Login", "Max_Count")), 5);
    {
        // The dialog shows them, and 确定 on empty boxes writes the same.
        TSysConfigForm form(nullptr, ini);
        form.show();
        EXPECT_EQ(form.EErrCount->text(), "5");
        EXPECT_EQ(form.ELockTime->text(), "2");
        form.EErrCount->clear();
        form.ELockTime->clear();
        form.BtnRegisterClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // Cleared boxes fall back to 5 and 2, the values the set-up writes, so both ways of making
        // the file must agree byte for byte. A default changed in one place only fails here.
        EXPECT_EQ(bytes(ini), made);
    }

    // Each of these lacks something the set-up would write: the first has no counts and no final
    // line end, the second is empty, the third has no Sys_Login section. None may be filled in.
    const QByteArray theirs[] = {
        "[Sys_Login]\r\nPhoto=\xCD\xBC\xC6\xAC.jpg\r\nLastLog=100001",
        "",
        "[Other]\nx=1\n",
    };
    for (const QByteArray& there : theirs) {
        SCOPED_TRACE(there.toStdString());
        write(ini, there);
        // A file replaced by an identical copy would have the same bytes but another inode number,
        // so the inode is taken before the run and compared after.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
        EXPECT_EQ(setUp(folder), 0);
        EXPECT_EQ(bytes(ini), there);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, st.st_ino) << "not replaced either";
    }
}

TEST_F(SysConfigTest, CancelLeavesTheFileAsItWas) {
    IniWriteString(ini(), "Sys_Login", "Max_Count", "3");
    const QByteArray before = bytes(ini());
    TSysConfigForm form(nullptr, ini());
    form.show();
    form.EErrCount->setText("9");
    form.EPhoto->setText("/x.jpg");
    form.BtnCancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(bytes(ini()), before);
}

TEST_F(SysConfigTest, FailedWriteIsReportedAndTheDialogStays) {
    // The settings file's folder is a plain file, so nothing can be written.
    touch(p.folder() + "blocked");
    // This hides the fixture's ini(). Opening a path below a plain file fails even for root, which
    // a read-only folder would not ensure.
    const QString ini = p.folder() + "blocked/Quvan.ini";
    TSysConfigForm form(nullptr, ini);
    form.show();
    form.EErrCount->setText("4");
    form.BtnRegisterClick();
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_EQ(p.prompts().last().text, "保存系统配置失败，无法写入配置文件:" + ini);
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
}

}  // namespace
