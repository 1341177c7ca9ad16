// Bad files at start, one table: the launch over a copy of the seeded
// program folder with one file missing, empty, truncated, damaged, not
// encrypted or of another installation, or the instance lock taken or not
// to be made. Each case gives its one message (or launches), and no file
// that was there before the launch changes; the only file a launch may make
// is a database copied from its pristine file when it is missing.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>

#include "app/Launch.h"
#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/PubFun.h"
#include "core/Schema.h"
#include "platform/db/Connection.h"
#include "platform/sys/InstanceLock.h"
#include "tests/reliability/SweepSupport.h"

using namespace reliability;

namespace {

// Keys are paths relative to folder, which must end in a slash, so an entry reads
// "data/Ledgora.mdb", the same form as Case::mayAppear. Hidden files count too; folders do not, so
// a new empty folder goes unnoticed.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[path.mid(folder.size())] =
            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

// A file that cannot be opened reads as empty bytes, just like a file of zero length, so callers
// that need content check the result themselves.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Has to return void because ASSERT_TRUE returns from the function it stands in; a failed open
// therefore ends this helper only and the caller goes on.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A second installation: its key file, and its pristine finance database.
struct OtherInstallation {
    QTemporaryDir dir;
    QByteArray keyFile;
    QByteArray financeDb;
    QByteArray catalogueDb;
    // Uses EXPECT because ASSERT's return does not compile in a constructor. Settings come first,
    // the password is taken from them, and the pristine databases are built under that password,
    // so the key file and the two databases match each other. Their bytes are held in memory for
    // the replace cases.
    OtherInstallation() {
        const QString f = dir.path() + "/";
        InstallSettings s;
        QString err, pw;
        EXPECT_TRUE(EnsureInstallSettings(f, s, err)) << err.toStdString();
        EXPECT_TRUE(DatabasePassword(s, pw, err)) << err.toStdString();
        QDir().mkpath(f + "data_init");
        EXPECT_TRUE(BuildPristineDatabases(f + "data_init", pw, err)) << err.toStdString();
        keyFile = readAll(f + InstallSettingsFileName());
        financeDb = readAll(f + "data_init/Ledgora_init.mdb");
        catalogueDb = readAll(f + "data_init/QuvanAll_init.mdb");
    }
};

// The seeded finance database written out without encryption.
QByteArray plainCopy(const QString& folder, const QString& file) {
    QString pw, err;
    InstallSettings s;
    EXPECT_TRUE(LoadInstallSettings(folder, s, err));
    EXPECT_TRUE(DatabasePassword(s, pw, err));
    const QString plain = folder + "plain.db";
    write(plain, QByteArray());  // the connection opens files, never makes them
    db::Connection c;
    EXPECT_TRUE(c.open(folder + file, pw, err)) << err.toStdString();
    // sqlcipher_export copies the open database's schema and rows into the attached file; the
    // detach lets go of that file before it is read back below.
    EXPECT_TRUE(c.execScript("ATTACH DATABASE '" + plain +
                                 "' AS plaintext KEY '';"
                                 "SELECT sqlcipher_export('plaintext'); DETACH DATABASE plaintext;",
                             err))
        << err.toStdString();
    c.close();
    const QByteArray bytes = readAll(plain);
    // The helper file leaves the work folder again, so the launch does not meet a file the seeded
    // folder never had.
    QFile::remove(plain);
    // An empty export would turn the unencrypted case into the empty one, which expects the same
    // result and message and so would pass for the wrong reason.
    EXPECT_GT(bytes.size(), 0);
    return bytes;
}

// One page of the file turned over in its middle.
QByteArray damaged(QByteArray bytes) {
    // Rounds the middle down to a page boundary: 10000 bytes give 5000 / 1024 = 4, so bytes 4096
    // to 5119 are inverted. The second loop bound covers a file that ends inside the page, and an
    // empty file passes through unchanged. The size stays the same, which sets this apart from the
    // truncated case.
    const qsizetype page = 1024, at = (bytes.size() / 2 / page) * page;
    for (qsizetype i = at; i < at + page && i < bytes.size(); ++i) bytes[i] = char(~bytes[i]);
    return bytes;
}

// One row of the table. damage gets the work folder's path with its trailing slash and runs before
// the first snapshot, so what it does is not counted as a change made by the launch.
struct Case {
    const char* what;
    std::function<void(const QString& folder)> damage;
    LaunchResult result;
    const char* message;    // the start of the one message; empty: none
    QStringList mayAppear;  // files the launch may make
};

TEST(BadFilesAtStart, EachGivesItsMessageAndChangesNoFile) {
    // Declared before the table because some rows capture it by reference and read its bytes only
    // when their damage runs.
    OtherInstallation other;
    const QString mainDb = "data/Ledgora.mdb", allDb = "data/QuvanAll.mdb";
    const QString key = InstallSettingsFileName();
    // The inner lambda captures f by value: it is kept in the table long after the reference
    // parameter is gone.
    auto remove = [](const QString& f) { return [f](const QString& d) { QFile::remove(d + f); }; };
    auto replace = [](const QString& f, std::function<QByteArray(const QByteArray&)> how) {
        return [f, how](const QString& d) { write(d + f, how(readAll(d + f))); };
    };
    auto empty = [](const QByteArray&) { return QByteArray(); };
    // Integer division: a file of 4097 bytes keeps its first 2048.
    auto half = [](const QByteArray& b) { return b.left(b.size() / 2); };
    const char* noSettings = "数据不完整，请确认是否完整安装";
    const char* noDb = "连接数据失败，请确认是否完整安装：";
    const std::vector<Case> cases = {
        {"key file missing", remove(key), LaunchResult::NoSettings, noSettings, {}},
        {"key file empty", replace(key, empty), LaunchResult::NoSettings, noSettings, {}},
        {"key file truncated", replace(key, half), LaunchResult::NoSettings, noSettings, {}},
        {"key file of another installation",
         replace(key, [&](const QByteArray&) { return other.keyFile; }),
         LaunchResult::NoDatabase,
         noDb,
         {}},
        {"settings file binary",
         replace("Quvan.ini",
                 [](const QByteArray&) { return QByteArray("\x00\xff\xfe[\x01=\x02", 7); }),
         LaunchResult::Ready,
         "",
         {}},
        {"settings file huge",
         replace("Quvan.ini",
                 [](const QByteArray&) { return QByteArray(8 << 20, 'x') + "\n[Sys_Login]\n"; }),
         LaunchResult::Ready,
         "",
         {}},
        {"settings file in code page 936",
         replace("Quvan.ini",
                 [](const QByteArray&) {
                     // A hex escape takes in every hex digit that follows; the dot ends the last
                     // one here. A letter from a to f in its place would be read as part of the
                     // escape.
                     return QByteArray("[Sys_Login]\r\nPhoto=\xd5\xd5\xc6\xac.jpg\r\nLockM=3\r\n");
                 }),
         LaunchResult::Ready,
         "",
         {}},
        {"finance database missing", remove(mainDb), LaunchResult::Ready, "", {mainDb}},
        {"finance database empty", replace(mainDb, empty), LaunchResult::NoDatabase, noDb, {}},
        {"finance database truncated", replace(mainDb, half), LaunchResult::NoDatabase, noDb, {}},
        {"finance database damaged in one page",
         replace(mainDb, damaged),
         LaunchResult::NoDatabase,
         noDb,
         {}},
        {"finance database unencrypted",
         [&](const QString& d) { write(d + mainDb, plainCopy(d, mainDb)); },
         LaunchResult::NoDatabase,
         noDb,
         {}},
        {"finance database of another installation",
         replace(mainDb, [&](const QByteArray&) { return other.financeDb; }),
         LaunchResult::NoDatabase,
         noDb,
         {}},
        {"catalogue missing", remove(allDb), LaunchResult::Ready, "", {allDb}},
        {"catalogue empty", replace(allDb, empty), LaunchResult::NoDatabase, noDb, {}},
        {"catalogue truncated", replace(allDb, half), LaunchResult::NoDatabase, noDb, {}},
        {"catalogue damaged in one page",
         replace(allDb, damaged),
         LaunchResult::NoDatabase,
         noDb,
         {}},
        {"catalogue unencrypted",
         [&](const QString& d) { write(d + allDb, plainCopy(d, allDb)); },
         LaunchResult::NoDatabase,
         noDb,
         {}},
        {"catalogue of another installation",
         replace(allDb, [&](const QByteArray&) { return other.catalogueDb; }),
         LaunchResult::NoDatabase,
         noDb,
         {}},
        {"pristine files missing, databases there",
         [](const QString& d) { QDir(d + "data_init").removeRecursively(); },
         LaunchResult::Ready,
         "",
         {}},
        {"pristine file and finance database missing",
         [](const QString& d) {
             QFile::remove(d + "data_init/Ledgora_init.mdb");
             // With its pristine file gone too, there is nothing to copy the missing database
             // from, unlike the "finance database missing" row, which launches.
             QFile::remove(d + "data/Ledgora.mdb");
         },
         LaunchResult::NoDatabase,
         "",
         {}},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++tried;
        WorkFolder w;
        c.damage(w.path());
        // Taken after the damage, so a file removed by the case counts as new if the launch makes
        // it.
        const auto before = snapshot(w.path());
        QStringList shown;
        LaunchResult r;
        {
            ui::ScriptedPrompter prompts;
            InstanceLock lock;
            std::unique_ptr<TQvModel> model;
            // The global is put back once the launched model is destroyed, so it never stays
            // pointing at a dead object when the next case starts.
            TQvModel* previous = QvModel;
            // A fresh name for each launch keeps the lock from meeting one held by another test
            // process or a running program.
            r = PrepareLaunch(w.path(), lock, model, QUuid::createUuid().toString());
            model.reset();
            QvModel = previous;
            // Copied out because the prompter ends with this block. The block also ends the lock
            // before the second snapshot is taken.
            shown = prompts.texts();
        }
        EXPECT_EQ(int(r), int(c.result));
        // An empty message means silence only together with Ready. The last row pairs it with
        // NoDatabase: exactly one message must then appear, with its text left open, since every
        // string starts with the empty one.
        if (QByteArray(c.message).isEmpty() && c.result == LaunchResult::Ready) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        } else {
            // ASSERT, because shown[0] below needs an element; a failure here ends the whole test,
            // and the remaining rows are not tried.
            ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
            EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.message)))
                << shown[0].toStdString();
        }
        const auto after = snapshot(w.path());
        // A deleted file fails here as well: value() then gives an empty array, which never equals
        // a 20-byte SHA-1.
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << "changed: " << it.key().toStdString();
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (before.contains(it.key())) continue;
            // mayAppear permits a file but does not demand it; that the database was restored
            // shows only through the Ready result.
            EXPECT_TRUE(c.mayAppear.contains(it.key())) << "made: " << it.key().toStdString();
        }
    }

    // The instance lock: taken by a running instance, or not to be made.
    {
        ++tried;
        WorkFolder w;
        const auto before = snapshot(w.path());
        ui::ScriptedPrompter prompts;
        const QString name = QUuid::createUuid().toString();
        // Two lock objects in one process stand in for two instances; running holds the name until
        // the block ends, so the launch under the same name must be refused.
        InstanceLock running, lock;
        ASSERT_TRUE(running.acquire(name));
        std::unique_ptr<TQvModel> model;
        EXPECT_EQ(PrepareLaunch(w.path(), lock, model, name), LaunchResult::AlreadyRunning);
        EXPECT_EQ(prompts.texts(), QStringList{"栎岩家庭理财已经在执行"});
        EXPECT_EQ(snapshot(w.path()), before);
    }
    {
        ++tried;
        WorkFolder w;
        const auto before = snapshot(w.path());
        QTemporaryDir runtime;
        // Read and enter, but not write: the folder can be looked into while no lock file can be
        // made in it.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ui::ScriptedPrompter prompts;
        InstanceLock lock;
        std::unique_ptr<TQvModel> model;
        const LaunchResult r = PrepareLaunch(w.path(), lock, model, QUuid::createUuid().toString());
        // Put back before the checks, because a failing ASSERT leaves the test at once and would
        // carry the changed variable into later tests.
        qputenv("XDG_RUNTIME_DIR", old);
        // root writes into a folder without write permission: nothing to refuse then
        if (r != LaunchResult::Ready) {
            EXPECT_EQ(int(r), int(LaunchResult::NoLock));
            ASSERT_EQ(prompts.texts().size(), 1);
            EXPECT_TRUE(prompts.texts()[0].startsWith("无法建立运行锁，程序不能启动："));
        }
        EXPECT_EQ(snapshot(w.path()), before);
    }
    // Counts the 21 rows of the table and the two lock cases, 23 when the run gets this far.
    std::printf("[bad files] %d cases at start\n", tried);
}

}  // namespace
