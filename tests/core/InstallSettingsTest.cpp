/*
 * Checks the per-installation settings file from its creation to its use. The first call of
 * EnsureInstallSettings in a folder draws a key and an enciphered database password and writes
 * them; later calls read the same file back, and a malformed one is reported and left as it is.
 * DatabasePassword deciphers the stored hex text with the stored key, so the two values only work
 * as a pair. The last test covers the process-wide current settings, which it must put back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "core/Des.h"
#include "core/InstallSettings.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

QStringList Entries(const QString& dir)
{
    // Hidden entries are included so that a leftover temporary file with a leading dot is noticed
    // too.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(InstallSettings, GeneratedOnceOwnerOnlyAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Ledgora.key");
    const mode_t oldMask = umask(0);  // the file's mode must not depend on the umask
    InstallSettings first;
    QString error;
    const bool made = EnsureInstallSettings(dir.path(), first, error);
    // The umask belongs to the whole process, so it is put back before the ASSERT, which could
    // otherwise leave the test with the mask still at 0.
    umask(oldMask);
    ASSERT_TRUE(made) << error.toStdString();

    EXPECT_EQ(InstallSettingsFileName(), "Ledgora.key");
    EXPECT_EQ(Entries(dir.path()), QStringList{"Ledgora.key"});  // no temporary left
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QByteArray text = ReadAll(file);
    // Sixteen hex digits are eight bytes, one DES block, which matches the eight-character
    // password checked below.
    const QRegularExpression format("^DesKey=([a-z]{5})\nDbPassword=([0-9A-F]{16})\n$");
    const auto m = format.match(QString::fromLatin1(text));
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(first.desKey, m.captured(1));
    EXPECT_EQ(first.dbPasswordHex, m.captured(2));

    QString password;
    ASSERT_TRUE(DatabasePassword(first, password, error));
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{8}$").match(password).hasMatch());
    QString again;
    ASSERT_TRUE(EncryptToHex(password, first.desKey, again, error));
    EXPECT_EQ(again, first.dbPasswordHex);

    InstallSettings second;
    ASSERT_TRUE(EnsureInstallSettings(dir.path(), second, error));
    EXPECT_EQ(second.desKey, first.desKey);
    EXPECT_EQ(second.dbPasswordHex, first.dbPasswordHex);
    EXPECT_EQ(ReadAll(file), text);

    // Another installation draws its own values.
    QTemporaryDir other;
    InstallSettings third;
    ASSERT_TRUE(EnsureInstallSettings(other.path(), third, error));
    // Fails only if both values coincide; one of them alone may repeat by chance.
    EXPECT_FALSE(third.desKey == first.desKey && third.dbPasswordHex == first.dbPasswordHex);
}

TEST(InstallSettings, ExistingFileIsReadAsItIs)
{
    QTemporaryDir dir;
    // The lines are in reverse order and end in CRLF, so reading must depend neither on the order
    // nor on the line ending that generation uses.
    WriteFile(dir.filePath("Ledgora.key"), "DbJxgigqwh=H084X1K13H63WH90\r\nWlgRlw=nxyci\r\n");
    InstallSettings s;
    QString error, password;
    ASSERT_TRUE(EnsureInstallSettings(dir.path(), s, error)) << error.toStdString();
    EXPECT_EQ(s.desKey, "abcde");
    EXPECT_EQ(s.dbPasswordHex, "C4280A8B2CFF0330");
    ASSERT_TRUE(DatabasePassword(s, password, error));
    EXPECT_EQ(password, "123456");
}

TEST(InstallSettings, MissingOrMalformedFilesFailWithoutBeingReplaced)
{
    QTemporaryDir dir;
    InstallSettings s;
    // A marker value: a failed load must leave the caller's settings as they were.
    s.desKey = "keep";
    QString error;
    EXPECT_FALSE(LoadInstallSettings(dir.path(), s, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(s.desKey, "keep");

    // Covers an empty file, either line missing, a key too short or in capitals, and hex text in
    // lower case, of 15 digits, or with an extra letter. The reader is stricter here than
    // DecryptFromHex, which accepts lower case and ignores an odd last digit.
    const QByteArray bad[] = {
        "",
        "DesKey=abcde\n",
        "DbPblsuqph=M198P5B87G65DS17\n",
        "DemFwo=uhcp\nXeRmdjkduu=W057Y5K55L84FZ40\n",
        "DeyFsr=QMQLU\nTjZrksgwdo=Y540P2G66A40GS48\n",
        "DenFka=itemr\nGnLnyesvhe=p997k0a95j75xh28\n",
        "DekSfm=uedil\nMpQgogoaop=S229H4B04Q59CH3\n",
        "DetUge=lxrgy\nMoPxairrqx=H716Q9F61D75XN59R\n",
    };
    for (const QByteArray& text : bad) {
        SCOPED_TRACE(text.toStdString());
        WriteFile(dir.filePath("Ledgora.key"), text);
        error.clear();
        EXPECT_FALSE(EnsureInstallSettings(dir.path(), s, error));
        EXPECT_FALSE(error.isEmpty());
        // A file that cannot be read properly is kept byte for byte, since a newly drawn password
        // would not match a database already enciphered with the old one.
        EXPECT_EQ(ReadAll(dir.filePath("Ledgora.key")), text);
        EXPECT_EQ(s.desKey, "keep");
    }

    EXPECT_FALSE(EnsureInstallSettings(dir.filePath("no/such/folder"), s, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(InstallSettings, CurrentValueIsProcessWide)
{
    // Saved first and set again at the end, because other tests in the same process share this
    // value.
    const InstallSettings saved = CurrentInstallSettings();
    InstallSettings s;
    s.desKey = "qwert";
    s.dbPasswordHex = "0123456789ABCDEF";
    SetCurrentInstallSettings(s);
    EXPECT_EQ(CurrentInstallSettings().desKey, "qwert");
    EXPECT_EQ(CurrentInstallSettings().dbPasswordHex, "0123456789ABCDEF");
    SetCurrentInstallSettings(saved);
}
