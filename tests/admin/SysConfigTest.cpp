#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "TestProgram.h"
#include "admin/SysConfigFrm.h"
#include "core/PubFun.h"

namespace {

QByteArray bytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

struct SysConfigTest : ::testing::Test {
    TestProgram p;
    QString ini() const { return p.folder() + "Quvan.ini"; }
    QString value(const QString& key) {
        QString v;
        IniReadString(ini(), "Sys_Login", key, v);
        return v;
    }
    void touch(const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(SysConfigTest, SavedCountsFallBackUnlessDigitsOnly) {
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
    EXPECT_EQ(shown.filter, "图像文件(JPG/JPGE/BMP)|*.JPG;*.JPGE;*.BMP");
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
