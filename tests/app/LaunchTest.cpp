/*
 * Runs PrepareLaunch on a scratch installation folder and checks its result against the prompts
 * shown and the files left on disk. The fixture owns the folder, the lock and the model, and
 * launch() hands them over, so a test can arrange files first and look at the model afterwards.
 * Tests that launch repeatedly use a new lock, model and lock name each time, so that an earlier
 * lock cannot pass for another instance. The main database comes before the catalogue, and every
 * failing launch must show exactly one prompt.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include "TestProgram.h"
#include "app/Launch.h"
#include "core/DateModel.h"
#include "platform/sys/InstanceLock.h"

namespace {

// A file that cannot be opened gives the same empty result as a file of zero bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because a fatal gtest assertion needs that. A failure leaves only this helper, and
// the calling test runs on. Existing content is replaced.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct LaunchTest : ::testing::Test {
    TestProgram program{false};  // pristine files and settings, nothing opened yet
    // A fresh name for every test keeps it apart from other test processes and from a running copy
    // of the program.
    QString lockName = "ledgora-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    InstanceLock lock;
    std::unique_ptr<TQvModel> model;
    QString mainDb() const { return program.folder() + "data/Ledgora.mdb"; }
    QString allDb() const { return program.folder() + "data/QuvanAll.mdb"; }
    LaunchResult launch() { return PrepareLaunch(program.folder(), lock, model, lockName); }
    // The model goes first, while the lock and the program's folder object still exist.
    ~LaunchTest() override { model.reset(); }
};

TEST_F(LaunchTest, MissingFilesAreCopiedFromPristineAndReopenedLater) {
    ASSERT_EQ(launch(), LaunchResult::Ready);
    EXPECT_TRUE(model->FDbReady);
    EXPECT_TRUE(program.prompts().shown().empty());
    // Equal bytes also show that opening the new copy did not alter it.
    EXPECT_EQ(readAll(mainDb()), readAll(program.folder() + "data_init/Ledgora_init.mdb"));
    EXPECT_EQ(QCoreApplication::applicationName(), "栎岩理财软件");
    // A later launch opens the copy, changes included.
    QString error;
    // The new name marks this copy: a second launch that copied the pristine file again would lose
    // it.
    ASSERT_TRUE(model->ConnectQV.execScript(
        "update operator set name = '爸爸' where user_id = 100000", error));
    // The first model is released before the second launch opens the same files.
    model.reset();
    InstanceLock again;
    std::unique_ptr<TQvModel> second;
    ASSERT_EQ(PrepareLaunch(program.folder(), again, second, lockName + "-2"), LaunchResult::Ready);
    db::Query q(&second->ConnectQV);
    q.setSql("select name from operator where user_id = 100000");
    ASSERT_TRUE(q.open(error));
    EXPECT_EQ(q.field(0).asString(), "爸爸");
}

TEST_F(LaunchTest, BothFilesMissingIsReportedOnce) {
    // Nothing has been launched yet, so the data folder has no main database either; without the
    // pristine file there is nothing to open or copy.
    QFile::remove(program.folder() + "data_init/Ledgora_init.mdb");
    EXPECT_EQ(launch(), LaunchResult::NoDatabase);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_EQ(program.prompts().last().text, "数据不完整，请确认是否完整安装");
    EXPECT_EQ(program.prompts().last().level, 2);
    EXPECT_FALSE(QFile::exists(allDb())) << "the catalogue is not tried after the main database";
}

TEST_F(LaunchTest, UnopenableMainFileIsReportedAndLeftAsItIs) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray(8192, '\x5a')},
        {"another key", QByteArray()},  // filled below with a file of another installation
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        // Empty bytes stand for the "another key" row: a well-formed database is created under a
        // different password and its bytes are used.
        if (bytes.isEmpty()) {
            db::Connection other;
            QString error;
            ASSERT_TRUE(other.create(program.folder() + "other.db", "not-our-key", error));
            ASSERT_TRUE(other.execScript("create table assets(assets_id INTEGER)", error));
            // Closed before reading, so that the file on disk is complete.
            other.close();
            bytes = readAll(program.folder() + "other.db");
        }
        // The data folder need not exist before a first launch, and writeFile does not create
        // folders.
        QDir().mkpath(program.folder() + "data");
        writeFile(mainDb(), bytes);
        // Cleared for each row, so that the count of one below covers this launch alone.
        program.prompts().clear();
        InstanceLock l;
        std::unique_ptr<TQvModel> m;
        EXPECT_EQ(PrepareLaunch(program.folder(), l, m, lockName + c.what),
                  LaunchResult::NoDatabase)
            << c.what;
        ASSERT_EQ(program.prompts().shown().size(), 1u) << c.what;
        EXPECT_TRUE(program.prompts().last().text.startsWith("连接数据失败，请确认是否完整安装："))
            << program.prompts().last().text.toStdString();
        EXPECT_EQ(readAll(mainDb()), bytes) << c.what << ": never replaced by the pristine file";
    }
}

TEST_F(LaunchTest, CatalogueFailingAfterTheMainDatabaseOpened) {
    // Only the catalogue is put in place. The main database is missing, gets copied from the
    // pristine one and opens, so the failure comes at the second step.
    QDir().mkpath(program.folder() + "data");
    const QByteArray garbage = "not a database at all, but long enough to be read as one........";
    writeFile(allDb(), garbage);
    EXPECT_EQ(launch(), LaunchResult::NoDatabase);
    EXPECT_EQ(readAll(allDb()), garbage) << "never replaced by the pristine file";
    // A failed connection still leaves a model behind, but one that is not marked ready.
    EXPECT_FALSE(model->FDbReady);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_TRUE(program.prompts().last().text.startsWith("连接数据失败，请确认是否完整安装："));
    EXPECT_TRUE(QFile::exists(mainDb()));
}

TEST_F(LaunchTest, SecondInstanceEndsWithoutTouchingTheDatabases) {
    InstanceLock first;
    // The lock is held under the very name that launch() will ask for.
    ASSERT_TRUE(first.acquire(lockName));
    EXPECT_EQ(launch(), LaunchResult::AlreadyRunning);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_EQ(program.prompts().last().text, "栎岩家庭理财已经在执行");
    EXPECT_EQ(program.prompts().last().level, 0);
    // No copy was made, so the lock is decided before the databases are prepared.
    EXPECT_FALSE(QFile::exists(mainDb()));
}

TEST_F(LaunchTest, FailedPristineCopyIsReported) {
    // A folder where the file should go makes the copy fail.
    QDir().mkpath(program.folder() + "data");
    QFile::remove(program.folder() + "data_init/Ledgora_init.mdb");
    // The path exists but cannot be copied as a file, which leads to a different message from the
    // one for a missing pristine file.
    QDir().mkpath(program.folder() + "data_init/Ledgora_init.mdb");
    EXPECT_EQ(launch(), LaunchResult::NoDatabase);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_TRUE(program.prompts().last().text.startsWith("数据出错，请确认是否完整安装："))
        << program.prompts().last().text.toStdString();
    EXPECT_FALSE(QFile::exists(mainDb()));
}

}  // namespace

namespace {

// A copy of the pristine main database with enough rows for many pages, then
// one page in the middle overwritten: it still opens, as damage often does.
QByteArray damagedMainDb(TestProgram& program) {
    const QString file = program.folder() + "damaged.mdb";
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(program.folder() + "data_init/Ledgora_init.mdb", file));
    db::Connection c;
    QString error;
    EXPECT_TRUE(c.open(file, program.password(), error)) << error.toStdString();
    // The numbers 6000 to 6400 give 401 rows, each with a text of 500 digits, so about 200,000
    // bytes of text spread over many pages.
    EXPECT_TRUE(
        c.execScript("with recursive n(i) as (select 6000 union all select i+1 from n"
                     " where i<6400) insert into bank select i, printf('%0500d', i), i"
                     " from n",
                     error))
        << error.toStdString();
    c.close();
    QByteArray bytes = readAll(file);
    // Inverting the bits changes each of the 64 bytes whatever it held. Starting at the middle
    // leaves the beginning of the file intact, so that it can still be opened.
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = char(~bytes[i]);
    return bytes;
}

TEST_F(LaunchTest, DamagedOrEmptyDatabasesAreFailedConnections) {
    const QByteArray damaged = damagedMainDb(program);
    const struct {
        const char* what;
        bool main;  // else the catalogue
        QByteArray bytes;
        // The text expected straight after the common prefix. A file of zero bytes opens as an
        // empty database, so the missing tables are what gets reported.
        const char* reason;
    } cases[] = {
        {"damaged page", true, damaged, "数据文件已损坏："},
        {"zero-byte main", true, QByteArray(), "数据文件缺少数据表：assets, payment_seq"},
        {"zero-byte catalogue", false, QByteArray(), "数据文件缺少数据表：bak_db, Seq, dict_def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without the files that the launch before it left behind.
        QDir(program.folder() + "data").removeRecursively();
        QDir().mkpath(program.folder() + "data");
        // The catalogue is reached only once the main database has opened, so that row needs a
        // good one.
        if (!c.main) {
            ASSERT_TRUE(QFile::copy(program.folder() + "data_init/Ledgora_init.mdb", mainDb()));
        }
        const QString file = c.main ? mainDb() : allDb();
        writeFile(file, c.bytes);
        program.prompts().clear();
        InstanceLock l;
        std::unique_ptr<TQvModel> m;
        EXPECT_EQ(PrepareLaunch(program.folder(), l, m, lockName + c.what),
                  LaunchResult::NoDatabase);
        ASSERT_EQ(program.prompts().shown().size(), 1u);
        const QString text = program.prompts().last().text;
        EXPECT_TRUE(text.startsWith(QString("连接数据失败，请确认是否完整安装：") + c.reason))
            << text.toStdString();
        EXPECT_EQ(program.prompts().last().level, 2);
        EXPECT_EQ(readAll(file), c.bytes) << "nothing written";
        EXPECT_FALSE(m->FDbReady);
        // Only the connection that failed is checked; in the catalogue row the main one had opened
        // before.
        EXPECT_FALSE((c.main ? m->ConnectQV : m->ConnectAll).isOpen());
        if (c.main) {
            // With the main database refused, the catalogue must not even have been copied.
            EXPECT_FALSE(QFile::exists(allDb()));
        }
    }
}

TEST_F(LaunchTest, TemporaryCopiesOfAKilledRunAreRemoved) {
    const QString f = program.folder();
    // Most of these are a dot, a known file name, a dot and six letters or digits. The names with
    // "tmp" or "old" are further forms that go too.
    const QStringList ours = {"data/.Ledgora.mdb.a1B2c3",
                              "data/bakdb/system/.Ledgora.mdb.Zz9yX8",
                              "data/bakdb/logout/.Ledgora.mdb.000000",
                              ".Quvan.ini.QwErTy",
                              "data/.Ledgora.mdb.tmp.abcdef",
                              "data/Ledgora.mdb.tmp",
                              "data/.Ledgora.mdb.old.Abc123"};
    // Near misses that must stay: an unknown file name, three or eight characters at the end in
    // place of six, or no leading dot.
    const QStringList others = {
        "data/bakdb/.notes.txt.abcdef", ".other.ini.abcdef", "data/.Ledgora.mdb.abc",
        "data/Ledgora.mdb.abcdef",      "data/bakdb/my.mdb", ".Quvan.ini.toolong1",
        "data/Ledgora.mdb.old"};  // the file in use, set aside by a restore
    for (const QString& n : ours + others) {
        QDir().mkpath(QFileInfo(f + n).path());
        writeFile(f + n, "x");
    }
    // The clean-up is part of an ordinary launch, which must still succeed.
    ASSERT_EQ(launch(), LaunchResult::Ready);
    for (const QString& n : ours) EXPECT_FALSE(QFile::exists(f + n)) << n.toStdString();
    for (const QString& n : others) EXPECT_TRUE(QFile::exists(f + n)) << n.toStdString();
}

TEST_F(LaunchTest, ALockFileThatCannotBeMadeIsNotAnotherInstance) {
    QTemporaryDir runtime;
    // The owner may read and enter the folder but not write, so no lock file can be created. The
    // group's write permission does not help, since the owner's own permissions apply.
    ASSERT_TRUE(QFile::setPermissions(
        runtime.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteGroup));
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const LaunchResult r = launch();
    // Restored before the first assertion, because a fatal one would leave the test with the
    // variable still changed.
    qputenv("XDG_RUNTIME_DIR", old);
    EXPECT_EQ(r, LaunchResult::NoLock);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    const QString text = program.prompts().last().text;
    EXPECT_TRUE(text.startsWith("无法建立运行锁，程序不能启动：" + runtime.path() + ": "))
        << text.toStdString();
    EXPECT_EQ(program.prompts().last().level, 2);
    EXPECT_FALSE(QFile::exists(mainDb()));
}

}  // namespace

namespace {

// Paths are relative to the folder and hidden entries count. Sorting makes two listings
// comparable, as the order of a directory is not fixed.
QStringList entriesBelow(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(folder.size());
    out.sort();
    return out;
}

TEST_F(LaunchTest, MissingOrMalformedKeyFileStopsTheLaunchAndChangesNothing) {
    const QString key = program.folder() + "Ledgora.key";
    const QByteArray good = readAll(key);
    const struct {
        const char* what;
        // The null pointer and the empty string are separate cases: no key file at all, and one of
        // zero bytes.
        const char* bytes;  // nullptr: no file
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"garbage", "not a key file\n"},
        {"short key", "DesKey=abc\nDbPassword=0123456789ABCDEF\n"},
        {"bad password", "DesKey=abcde\nDbPassword=0123456789abcdeZ\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(key);
        if (c.bytes) writeFile(key, c.bytes);
        // Taken after the key file is in place, so that any difference afterwards comes from the
        // launch.
        const QStringList before = entriesBelow(program.folder());
        program.prompts().clear();
        InstanceLock l;
        std::unique_ptr<TQvModel> m;
        EXPECT_EQ(PrepareLaunch(program.folder(), l, m, lockName + c.what),
                  LaunchResult::NoSettings);
        ASSERT_EQ(program.prompts().shown().size(), 1u);
        EXPECT_EQ(program.prompts().last().text, "数据不完整，请确认是否完整安装");
        EXPECT_EQ(program.prompts().last().level, 2);
        EXPECT_EQ(entriesBelow(program.folder()), before) << "nothing created";
        if (c.bytes) {
            EXPECT_EQ(readAll(key), QByteArray(c.bytes)) << "nothing overwritten";
        }
        // Stopped this early, the launch creates no model at all, unlike a failed database
        // connection.
        EXPECT_FALSE(m);
    }
    // The key file read at the start is put back before the fixture is torn down.
    writeFile(key, good);
}

}  // namespace
