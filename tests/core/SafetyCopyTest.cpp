/*
 * Runs the copy, restore, exit-backup and reset functions on a working program folder and checks
 * what they leave behind: files on disk, rows, counters, error texts and the state of the
 * connection. Most tests add a marker bank row after a copy was made; a successful replacement
 * makes it vanish, a refused one must leave it in place. Bank rows are read from the finance
 * database through the fixture's TestProgram, backup records from the separate catalogue through
 * AllAdQuery. The functions under test receive only an error string, so they depend on the program
 * state that the fixture sets up first.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "support/TestProgram.h"

namespace {

class SafetyCopyTest : public ::testing::Test {
protected:
    // The three paths are joined without a separator, so they rely on folder() ending in a slash.
    QString dbFile() { return p.folder() + "data/Ledgora.mdb"; }
    QString safetyFile() { return p.folder() + "data/bakdb/system/Ledgora.mdb"; }
    QString exitFile() { return p.folder() + "data/bakdb/logout/Ledgora.mdb"; }

    // QString::arg replaces every %1 at once, so one id fills all three columns: addBank(5001)
    // inserts (5001, 'b5001', 5001).
    void addBank(int id) { p.exec(QString("insert into bank values (%1, 'b%1', %1)").arg(id)); }
    bool hasBank(int id) {
        return p.scalar(QString("select count(*) from bank where bank_id=%1").arg(id)) == "1";
    }
    // Reads the finance database's Seq table. The catalogue has a Seq table of its own, which the
    // tests read through catalogue().
    QString counter(int type) {
        return p.scalar(QString("select SeqId from Seq where SeqType=%1").arg(type));
    }
    // One select on the backup catalogue, fields joined by "|".
    QStringList catalogue(const QString& sql) {
        // This is the model's own query object, so each call replaces its previous result; the
        // rows are copied into a list before returning.
        db::Query& q = p.model().AllAdQuery;
        QString error;
        QStringList out;
        // A failed select is reported without ending the test. The empty list is harmless to
        // callers that use value(0), which then gives an empty string.
        if (!OpenSql(q, sql, error)) {
            ADD_FAILURE() << error.toStdString();
            return out;
        }
        for (q.first(); !q.eof(); q.next()) {
            QStringList f;
            for (int c = 0; c < q.fieldNames().size(); ++c) f << q.field(c).asString();
            out << f.join('|');
        }
        return out;
    }

    TestProgram p;
};

// A restore swaps the whole file, so a counter that moved after the copy must fall back together
// with the rows.
TEST_F(SafetyCopyTest, RestoreBringsBackRowsAndCounters) {
    // No backup folder exists at the start, so the first save has to create it.
    EXPECT_FALSE(QDir(p.folder() + "data/bakdb").exists());
    QString err;
    ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(safetyFile()));
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    const QString before = counter(3);

    addBank(5001);
    // The counter must really move here; otherwise the comparison after the restore would pass
    // without proving anything.
    EXPECT_GE(GetNextSeqId(p.model().AdQuery, 3), 0);
    ASSERT_NE(counter(3), before);

    ASSERT_TRUE(RestoreSafetyCopy(err)) << err.toStdString();
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_FALSE(hasBank(5001));
    EXPECT_EQ(counter(3), before);
    // Nothing of the replacement is left beside the database.
    EXPECT_EQ(QDir(p.folder() + "data").entryList(QDir::Files, QDir::Name),
              QStringList({"Ledgora.mdb", "QuvanAll.mdb"}));
}

// With no copy saved beforehand, the restore has to stop before it touches the database: the
// connection stays open and the new row is still there.
TEST_F(SafetyCopyTest, MissingSafetyCopyLeavesTheDatabaseOpen) {
    addBank(5002);
    QString err;
    EXPECT_FALSE(RestoreSafetyCopy(err));
    EXPECT_EQ(err, "备份数据不存在");
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_TRUE(hasBank(5002));
}

TEST_F(SafetyCopyTest, MissingDatabaseNamesItsPath) {
    // On POSIX a removed file stays readable through an open handle, so the connection is closed
    // first to make the database really unavailable.
    p.model().ConnectQV.close();
    ASSERT_TRUE(QFile::remove(dbFile()));
    // Read before the failing calls, because a refused exit backup must not use up a backup
    // number.
    const QString counterBefore = catalogue("select SeqId from Seq where SeqType=1").value(0);
    const QString expected = "数据文件不存在:" + dbFile() + ",请确认是否完整安装";

    QString err;
    EXPECT_FALSE(SaveSafetyCopy(err));
    EXPECT_EQ(err, expected);
    // Cleared so that the second comparison can't pass on the text left by the first call.
    err.clear();
    EXPECT_FALSE(AutoBackupAtExit(err));
    EXPECT_EQ(err, expected);
    EXPECT_FALSE(QDir(p.folder() + "data/bakdb").exists());
    EXPECT_EQ(catalogue("select SeqId from Seq where SeqType=1").value(0), counterBefore);
}

// An exit backup replaces the previous one, both the file and its catalogue row with bak_type 2.
// The row inserted by hand with bak_type 1 must survive both runs.
TEST_F(SafetyCopyTest, TwoExitBackupsLeaveOneFileAndOneRow) {
    QString err;
    ASSERT_TRUE(ExecSql(p.model().AllAdQuery,
                        "insert into bak_db values (900, '2024-01-01 00:00:00', '手工', '/x', 1)",
                        err));
    // The counter holds the next number to be given out. If it stands at 1, the first backup takes
    // 1 and the second takes 2, so the remaining row carries first + 1.
    const int first = catalogue("select SeqId from Seq where SeqType=1").value(0).toInt();
    ASSERT_TRUE(AutoBackupAtExit(err)) << err.toStdString();
    addBank(5003);
    ASSERT_TRUE(AutoBackupAtExit(err)) << err.toStdString();

    EXPECT_EQ(QDir(p.folder() + "data/bakdb/logout").entryList(QDir::Files),
              QStringList({"Ledgora.mdb"}));
    const QStringList rows = catalogue(
        "select bak_id, bak_desc, bak_file, bak_type from bak_db"
        " where bak_type=2");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QString("%1|退出系统前自动备份|%2|2").arg(first + 1).arg(exitFile()));
    // Nineteen characters is the length of a time such as 2024-01-01 00:00:00.
    EXPECT_EQ(catalogue("select bak_time from bak_db where bak_type=2").value(0).size(), 19);
    EXPECT_EQ(catalogue("select bak_id from bak_db where bak_type=1"), QStringList({"900"}));

    // The later copy holds the later data.
    db::Connection c;
    // The copy opens with the program's own password, so it is enciphered like the original.
    ASSERT_TRUE(c.open(exitFile(), p.password(), err)) << err.toStdString();
    db::Query q(&c);
    ASSERT_TRUE(OpenSql(q, "select count(*) from bank where bank_id=5003", err));
    EXPECT_EQ(q.field(0).asString(), "1");
}

// Replacing the catalogue row must be all or nothing: if the new row can't be written, the old one
// stays exactly as it was and no transaction is left open.
TEST_F(SafetyCopyTest, FailedCatalogueInsertKeepsTheOldRow) {
    QString err;
    ASSERT_TRUE(AutoBackupAtExit(err)) << err.toStdString();
    const QStringList before = catalogue("select * from bak_db where bak_type=2");
    // The next number is already taken, so the insert is refused.
    const QString next = catalogue("select SeqId from Seq where SeqType=1").value(0);
    ASSERT_TRUE(ExecSql(p.model().AllAdQuery,
                        "insert into bak_db values (" + next + ", 't', '手工', '/x', 1)", err));
    EXPECT_FALSE(AutoBackupAtExit(err));
    EXPECT_TRUE(err.startsWith("记录备份信息错误,")) << err.toStdString();
    EXPECT_EQ(catalogue("select * from bak_db where bak_type=2"), before);
    EXPECT_FALSE(p.model().ConnectAll.inTransaction());
}

// Each file fails for a different reason: no database at all, another password, no assets table,
// too few tables, missing pages. The cases can share one database because every refusal must leave
// it unchanged.
TEST_F(SafetyCopyTest, BadFilesReplaceNothing) {
    addBank(5004);
    const QString dir = p.folder() + "incoming/";
    QDir().mkpath(dir);

    QFile junk(dir + "junk.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();

    QString err;
    db::Connection c;
    // The table is there, but the password differs, so only the key can cause the refusal.
    ASSERT_TRUE(c.create(dir + "otherkey.mdb", "another", err)) << err.toStdString();
    ASSERT_TRUE(c.execScript("create table assets (assets_id integer)", err));
    c.close();
    ASSERT_TRUE(c.create(dir + "noassets.mdb", p.password(), err)) << err.toStdString();
    ASSERT_TRUE(c.execScript("create table bank (bank_id integer)", err));
    c.close();
    // The finance database's first table only: the reopen would refuse it.
    ASSERT_TRUE(c.create(dir + "assetsonly.mdb", p.password(), err)) << err.toStdString();
    ASSERT_TRUE(c.execScript("create table assets (assets_id integer)", err));
    c.close();

    // The first half of a real database.
    QFile whole(dbFile());
    // The raw bytes are read from disk, so the first half keeps a genuine beginning of the file
    // and lacks only its later pages.
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    QFile half(dir + "half.mdb");
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(bytes.left(bytes.size() / 2));
    half.close();

    for (const char* name :
         {"junk.mdb", "otherkey.mdb", "noassets.mdb", "assetsonly.mdb", "half.mdb"}) {
        SCOPED_TRACE(name);
        err.clear();
        EXPECT_FALSE(RestoreFromFile(dir + name, err));
        EXPECT_TRUE(err.startsWith("备份数据")) << err.toStdString();
        EXPECT_TRUE(p.model().ConnectQV.isOpen());
        EXPECT_TRUE(hasBank(5004));
    }
}

// The inner blocker folder keeps the .tmp folder from being empty, so a plain rmdir can't clear it
// out of the way either.
TEST_F(SafetyCopyTest, FailedCopyKeepsTheOldFileOpen) {
    QString err;
    ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
    addBank(5005);
    // A folder where the copy's temporary file would go makes the copy fail.
    ASSERT_TRUE(QDir().mkpath(dbFile() + ".tmp/blocker"));
    EXPECT_FALSE(RestoreSafetyCopy(err));
    EXPECT_EQ(err, "恢复备份数据失败：该名称是一个文件夹");
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_TRUE(hasBank(5005));
}

// A full disk (every file this process writes limited to a few bytes): the
// cause in Chinese; a restore, whose message follows the booking's own, names
// itself. The file in use stays open and unchanged, the safety copy too.
TEST_F(SafetyCopyTest, CopiesOnAFullDiskNameTheirCauseInChinese) {
    QString err;
    ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
    addBank(5010);
    using Fn = bool (*)(QString&);
    const struct {
        Fn run;
        const char* text;
    } cases[] = {{SaveSafetyCopy, "文件超过了允许的大小"},
                 {RestoreSafetyCopy, "恢复备份数据失败：文件超过了允许的大小"},
                 {ResetToInitialDb, "恢复初始化数据失败：文件超过了允许的大小"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with EFBIG instead and the function can report it.
        const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft
        // one again without privileges.
        rlimit small = saved;
        small.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &small);
        err.clear();
        const bool ok = c.run(err);
        // The limit covers the whole process, so it is lifted before the checks, which run queries
        // and may print.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, handler);
        EXPECT_FALSE(ok);
        EXPECT_EQ(err, c.text);
        EXPECT_TRUE(p.model().ConnectQV.isOpen());
        EXPECT_TRUE(hasBank(5010));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up.
        EXPECT_EQ(QDir(p.folder() + "data").entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"Ledgora.mdb", "QuvanAll.mdb"}));
    }
    // The first case failed while writing the safety copy; this restore shows that the earlier
    // copy survived it.
    ASSERT_TRUE(RestoreSafetyCopy(err)) << err.toStdString();
    EXPECT_FALSE(hasBank(5010));
}

// SQLite plays a leftover rollback journal into the database beside it at the next open. A journal
// of the old file would therefore write old pages into the restored one, so it has to be gone
// before the reopen.
TEST_F(SafetyCopyTest, StaleJournalIsNotPlayedIntoTheRestoredFile) {
    QString err;
    ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
    addBank(5009);
    // A journal of the current file, as a crash in the middle of a write leaves
    // it: it holds the current pages of the bank table.
    QByteArray journal;
    {
        db::Connection c;
        ASSERT_TRUE(c.open(dbFile(), p.password(), err)) << err.toStdString();
        // A tiny cache makes the write spill, which completes the journal's header.
        ASSERT_TRUE(c.execScript("PRAGMA cache_size=1", err));
        // The update puts the original bank pages, marker row included, into the journal. The 501
        // inserted rows of 500 characters each, about 250 KB, are far more than the tiny cache
        // holds.
        ASSERT_TRUE(c.beginTransaction(err));
        ASSERT_TRUE(
            c.execScript("update bank set bank_name='x';"
                         "with recursive n(i) as (select 6000 union all select i+1 from n"
                         " where i<6500) insert into bank select i, printf('%0500d', i), i"
                         " from n",
                         err))
            << err.toStdString();
        // The journal has to be read while the transaction is open, because the rollback removes
        // it.
        QFile f(dbFile() + "-journal");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        journal = f.readAll();
        c.rollback();
    }
    ASSERT_FALSE(journal.isEmpty());
    // Written back only after the connection has closed, so nobody holds the file and the journal
    // looks like the remains of a crash.
    QFile f(dbFile() + "-journal");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(journal);
    f.close();

    ASSERT_TRUE(RestoreSafetyCopy(err)) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dbFile() + "-journal"));
    EXPECT_FALSE(hasBank(5009));
    EXPECT_EQ(p.scalar("pragma quick_check"), "ok");
}

// The marker row is still uncommitted, so closing or swapping the file now would lose it. Each
// function must refuse and neither commit nor roll back the caller's transaction.
TEST_F(SafetyCopyTest, NoCopyWhileATransactionIsOpen) {
    QString err;
    ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
    ASSERT_TRUE(p.model().ConnectQV.beginTransaction(err));
    addBank(5006);
    using Fn = bool (*)(QString&);
    for (Fn f :
         std::vector<Fn>{SaveSafetyCopy, RestoreSafetyCopy, AutoBackupAtExit, ResetToInitialDb}) {
        err.clear();
        EXPECT_FALSE(f(err));
        EXPECT_FALSE(err.isEmpty());
    }
    EXPECT_TRUE(p.model().ConnectQV.inTransaction());
    EXPECT_TRUE(hasBank(5006));
    p.model().ConnectQV.rollback();
    EXPECT_TRUE(catalogue("select * from bak_db").isEmpty());
}

TEST_F(SafetyCopyTest, ResetPutsTheEmptyDatabaseBack) {
    addBank(5007);
    QString err;
    ASSERT_TRUE(ResetToInitialDb(err)) << err.toStdString();
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_FALSE(hasBank(5007));
    // Asset 0 is a seeded row, so its presence shows that the initial data came back and not just
    // a file without rows.
    EXPECT_EQ(p.scalar("select count(*) from assets where assets_id=0"), "1");
    // The pristine file itself is untouched.
    EXPECT_TRUE(QFileInfo::exists(p.folder() + "data_init/Ledgora_init.mdb"));

    addBank(5008);
    ASSERT_TRUE(QFile::remove(p.folder() + "data_init/Ledgora_init.mdb"));
    EXPECT_FALSE(ResetToInitialDb(err));
    EXPECT_EQ(err, "初始化数据不存在,请确认是否完整安装");
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_TRUE(hasBank(5008));
}

TEST_F(SafetyCopyTest, RestoreReopensAClosedConnection) {
    QString err;
    ASSERT_TRUE(SaveSafetyCopy(err)) << err.toStdString();
    p.model().ConnectQV.close();
    // The connection must come back on the program's own database file, not on the backup it was
    // restored from.
    ASSERT_TRUE(RestoreFromFile(safetyFile(), err)) << err.toStdString();
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_EQ(p.model().ConnectQV.path(), dbFile());
}

}  // namespace

namespace {

// A page in the middle of the open database overwritten on disk: the file
// still opens, and the last exit copy must not be replaced by it.
TEST_F(SafetyCopyTest, DamagedDatabaseNeverReplacesTheExitCopy) {
    QString err;
    ASSERT_TRUE(AutoBackupAtExit(err)) << err.toStdString();
    const QStringList row = catalogue("select bak_id, bak_file from bak_db where bak_type=2");
    // The 401 long rows, about 200 KB, move the middle of the file far away from its first page,
    // which must stay intact for the file to open.
    p.exec(
        "with recursive n(i) as (select 6000 union all select i+1 from n where i<6400)"
        " insert into bank select i, printf('%0500d', i), i from n");
    QFile exit(exitFile());
    ASSERT_TRUE(exit.open(QIODevice::ReadOnly));
    const QByteArray good = exit.readAll();
    exit.close();

    QFile db(dbFile());
    ASSERT_TRUE(db.open(QIODevice::ReadWrite));
    const qint64 middle = db.size() / 2;
    db.seek(middle);
    // The 64 bytes are overwritten in place, so the file size doesn't change and only a check of
    // the content can notice the damage.
    db.write(QByteArray(64, '\x5a'));
    db.close();

    err.clear();
    EXPECT_FALSE(AutoBackupAtExit(err));
    EXPECT_TRUE(err.startsWith("退出备份未完成，上次的备份保留不变：数据文件已损坏："))
        << err.toStdString();
    ASSERT_TRUE(exit.open(QIODevice::ReadOnly));
    // Compared byte for byte: the earlier exit copy must not even be rewritten.
    EXPECT_EQ(exit.readAll(), good);
    EXPECT_EQ(catalogue("select bak_id, bak_file from bak_db where bak_type=2"), row);
    EXPECT_TRUE(QDir(p.folder() + "data/bakdb/logout").entryList(QDir::Files | QDir::Hidden) ==
                QStringList{"Ledgora.mdb"});
}

}  // namespace
