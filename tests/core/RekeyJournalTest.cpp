#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/InstallSettings.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

}  // namespace

// An interrupted change is undone on this installation's files only: a
// journal line naming a file elsewhere (an absolute path, as older journals
// wrote for a catalogue's paths, or one leading out of the folder) is not
// followed, however its file looks.
TEST(RekeyJournal, TheUndoPutsBackOnlyFilesOfItsOwnFolder) {
    QTemporaryDir root;
    const QString folder = root.path() + "/app/";
    const QString other = root.path() + "/other/";
    QDir().mkpath(folder);
    InstallSettings settings;
    QString error;
    ASSERT_TRUE(EnsureInstallSettings(folder, settings, error)) << error.toStdString();
    const QByteArray keyFile = readAll(folder + InstallSettingsFileName());

    const QStringList inside = {folder + "data/Ledgora.mdb", folder + "data/bakdb/1.mdb"};
    const QStringList outside = {other + "data/bakdb/1.mdb", other + "x.mdb"};
    for (const QString& f : inside + outside) {
        writeFile(f, "new");
        writeFile(f + RekeyOldSuffix(), "old");
    }
    ASSERT_TRUE(WriteRekeyJournal(folder, settings, inside + QStringList{outside[0]}, error));
    // A line leading out of the folder, written by hand.
    QFile journal(folder + InstallSettingsFileName() + ".rekey");
    ASSERT_TRUE(journal.open(QIODevice::Append));
    journal.write("File=../other/x.mdb\n");
    journal.close();
    // Meanwhile the settings were replaced by the change's.
    InstallSettings changed = settings;
    changed.dbPasswordHex = "0123456789ABCDEF";
    ASSERT_TRUE(SaveInstallSettings(folder, changed, error));

    InstallSettings loaded;
    ASSERT_TRUE(LoadInstallSettings(folder, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded.dbPasswordHex, settings.dbPasswordHex);
    EXPECT_EQ(readAll(folder + InstallSettingsFileName()), keyFile);
    EXPECT_FALSE(journal.exists());
    for (const QString& f : inside) {
        EXPECT_EQ(readAll(f), "old") << f.toStdString();
        EXPECT_FALSE(QFile::exists(f + RekeyOldSuffix())) << f.toStdString();
    }
    for (const QString& f : outside) {
        EXPECT_EQ(readAll(f), "new") << f.toStdString();
        EXPECT_EQ(readAll(f + RekeyOldSuffix()), "old") << f.toStdString();
    }
}
