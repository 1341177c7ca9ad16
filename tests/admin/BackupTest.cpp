/*
 * Runs the ledger database through backup, restore and deletion, both through the two backup
 * windows and by calling RestoreBackupFile and AutoBackupAtExit directly. The fixture holds its
 * own TestProgram, which supplies a program folder, open database connections and a record of the
 * prompts shown with the answers queued for them. Most tests follow one path: make a backup, add a
 * journal row so that the current file differs from it, act, then compare whole files byte by byte
 * and look for stray files. Failures are forced through the file step hook, a replaced copy
 * function or damaged files. A queued answer has to be in place before the handler that asks is
 * called.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "TestProgram.h"
#include "admin/BakDbFrm.h"
#include "admin/BakDbReturnFrm.h"
#include "app/MainUnit.h"
#include "core/BackupFiles.h"
#include "core/CurrentUser.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Connection.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"
#include "platform/ui/DataGrid.h"

#include <cerrno>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so tests that care
// about existence ask QFileInfo instead.
QByteArray bytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASSERT_TRUE returns from this helper only, not from the calling test. The data reaches the disk
// when f is closed at the end of the scope, so a caller can read the file straight away.
void writeBytes(const QString& file, const QByteArray& data) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    f.write(data);
}

// The steps of the whole-file writes, each with whether the backup's mark
// was on disk then; the step numbered failAt fails (EIO).
struct MarkWatch {
    // Static because the hook is a static function that gets no object to work on; one watch at a
    // time can therefore be in use.
    static inline QString mark;
    static inline QStringList seen;
    static inline int failAt = 0;
    // The step is recorded first and counted afterwards, so failAt counts from 1. With failAt 2
    // the second recorded step returns false; with 0 no step fails, because the list is never
    // empty at the comparison.
    static bool step(const char* what) {
        seen << QString("%1:%2").arg(what, QFileInfo::exists(mark) ? "mark" : "-");
        return seen.size() != failAt;
    }
    // Clearing the list restarts the step numbers at 1 for each watch, and the fields are set
    // before the hook can be called.
    MarkWatch(const QString& markFile, int failStep) {
        mark = markFile;
        seen.clear();
        failAt = failStep;
        fileStepHook = step;
    }
    // Unhooks at the end of the scope, also when an ASSERT leaves the test early; otherwise later
    // file writes would still be counted and could fail.
    ~MarkWatch() { fileStepHook = nullptr; }
};

// googletest builds a new fixture object for each test, so backups, catalogue rows and prompts of
// one test are not seen by the next.
struct BackupTest : ::testing::Test {
    TestProgram p;

    QString dbFile() { return p.folder() + "data/Ledgora.mdb"; }
    QString bakFile(int id) { return p.folder() + QString("data/bakdb/%1.mdb").arg(id); }

    // One select on the backup catalogue, fields joined by "|".
    QStringList catalogue(const QString& sql) {
        // The query object belongs to the data module and is shared, so the rows are copied into a
        // list before returning. A failed select marks the test as failed and gives an empty list,
        // on which value(0) is an empty text.
        db::Query& q = p.model().AllAdQuery;
        QString error;
        QStringList out;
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
    void catalogueExec(const QString& sql) {
        QString error;
        EXPECT_TRUE(ExecSql(p.model().AllAdQuery, sql, error)) << error.toStdString();
    }
    // The counter holds the number the next backup will draw, not the last one used: a test reads
    // it first and then expects the file under that number.
    int nextBakId() { return catalogue("select SeqId from Seq where SeqType=1").value(0).toInt(); }

    // A journal row standing for a booking.
    void book(int seqId) {
        // Besides giving a row to look for, the insert changes the database file, so its bytes no
        // longer equal those of an earlier backup.
        p.exec(QString("insert into payment_seq (seq_id, seq_date, amount, seq_type, status) "
                       "values (%1, '2026-01-02', 12.5, 11, 0)")
                   .arg(seqId));
    }
    bool booked(int seqId) {
        return p.scalar(QString("select count(*) from payment_seq where seq_id=%1").arg(seqId)) ==
               "1";
    }

    // The mark lies beside the backup it belongs to and carries its number, so a test has to know
    // the number before the backup starts.
    QString markFile(int id) { return p.folder() + QString("data/bakdb/%1.mdb.pending").arg(id); }
    // Every entry of data/bakdb, hidden ones included.
    QStringList backupFolder() {
        // Hidden and system entries are included so that a mark or temporary file left behind
        // cannot go unnoticed; sorting by name allows a comparison with a fixed list.
        return QDir(p.folder() + "data/bakdb")
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    // A manual backup through the window; the message it ended with.
    QString backUp(const QString& desc) {
        // Each call uses a window of its own, and the outcome is read from the last prompt,
        // whether it reports success or an error.
        TBakDbForm form;
        form.EDesc->setText(desc);
        form.SpSaveClick();
        return p.prompts().last().text;
    }

    // Files beside the database other than the two databases themselves.
    QStringList leftovers() {
        // A restore puts working copies beside the database while it runs; an empty list here
        // means that none was left over.
        QStringList files = QDir(p.folder() + "data")
                                .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        files.removeAll("Ledgora.mdb");
        files.removeAll("QuvanAll.mdb");
        return files;
    }

    // The file is as it was, open, holds its booking and takes a new one.
    void expectCurrentDbWorks(const QByteArray& before, int seqId, int newSeqId) {
        // The bytes are compared before the new booking is made, because that booking changes the
        // file. newSeqId has to be a number not yet booked in the test.
        EXPECT_EQ(bytes(dbFile()), before);
        EXPECT_TRUE(p.model().ConnectQV.isOpen());
        EXPECT_TRUE(booked(seqId));
        book(newSeqId);
        EXPECT_TRUE(booked(newSeqId));
        EXPECT_EQ(leftovers(), QStringList());
    }
};

TEST_F(BackupTest, BackupBookingRestoreGivesTheFileBack) {
    const int id = nextBakId();
    // Taken before the first backup, this is the content both the backup file and the restored
    // database must match.
    const QByteArray original = bytes(dbFile());
    ASSERT_FALSE(QDir(p.folder() + "data/bakdb").exists());
    // The blanks around the description are not stored: the catalogue row below holds the bare
    // text.
    EXPECT_EQ(backUp("  月底  "), "备份成功!");
    EXPECT_EQ(bytes(bakFile(id)), original);
    const QStringList row = catalogue("select bak_id, bak_desc, bak_file, bak_type from bak_db");
    // The row keeps the full path of the backup, and type 1 stands for a manual backup; the exit
    // backup is stored with type 2.
    EXPECT_EQ(row, QStringList(QString("%1|月底|%2|1").arg(id).arg(bakFile(id))));
    // 19 characters is the length of a time such as "2026-01-01 08:00:00".
    EXPECT_EQ(catalogue("select bak_time from bak_db").value(0).size(), 19);

    book(7001);
    // Without a real difference the comparison after the restore would pass even if nothing had
    // been copied back.
    ASSERT_NE(bytes(dbFile()), original);

    TBakDbReturnForm form;
    QSignalSpy replaced(&form, &TBakDbReturnForm::databaseReplaced);
    int closes = 0;
    // The restore asks this callback to close the other windows. True lets it go on, false stops
    // it; the counter shows that it is asked once.
    form.SetCloseOtherWindows([&] {
        ++closes;
        return true;
    });
    form.show();
    ASSERT_TRUE(form.SpReturn->isEnabled());
    // The backup's own message is dropped, so the list checked below holds just the question and
    // the outcome of the restore.
    p.prompts().clear();
    p.prompts().answerYes();
    form.SpReturnClick();
    EXPECT_EQ(p.prompts().texts(),
              QStringList({"您确定要删除备份后对系统的所有操作，把数据恢复到备份前的状态吗？",
                           "数据恢复成功!"}));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(replaced.count(), 1);
    // The whole file is back as it was, so the booking made after the backup is gone, and the
    // connection has been opened again on it.
    EXPECT_EQ(bytes(dbFile()), original);
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_FALSE(booked(7001));
    EXPECT_EQ(leftovers(), QStringList());
    // The backup itself is still there to be used again.
    EXPECT_EQ(bytes(bakFile(id)), original);
}

TEST_F(BackupTest, RestoreWithoutAFileInUsePutsTheBackupThere) {
    const int id = nextBakId();
    ASSERT_EQ(backUp("丢失前"), "备份成功!");
    // The connection is closed first so that it does not hold the file while that is removed. The
    // restore then finds no current file to copy aside and must still put the backup in place and
    // open it.
    p.model().ConnectQV.close();
    ASSERT_TRUE(QFile::remove(dbFile()));
    QString err;
    EXPECT_TRUE(RestoreBackupFile(bakFile(id), err)) << err.toStdString();
    EXPECT_EQ(bytes(dbFile()), bytes(bakFile(id)));
    EXPECT_TRUE(p.model().ConnectQV.isOpen());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupTest, RestoreStopsOnNoOrAWindowThatStaysOpen) {
    ASSERT_EQ(backUp("一"), "备份成功!");
    book(7002);
    const QByteArray current = bytes(dbFile());
    TBakDbReturnForm form;
    QSignalSpy replaced(&form, &TBakDbReturnForm::databaseReplaced);
    bool closeAsked = false;
    // Stands for a window that refuses to close, for instance one with unsaved input; it also
    // records that it was asked at all.
    form.SetCloseOtherWindows([&] {
        closeAsked = true;
        return false;
    });
    form.show();
    // First run: the answer No ends the restore before the callback is reached.
    p.prompts().answerNo();
    form.SpReturnClick();
    EXPECT_FALSE(closeAsked) << "nothing is closed before the user agreed";
    // Second run: the user agrees, but the callback returns false, so the database stays as it is
    // and no replacement is signalled.
    p.prompts().answerYes();
    form.SpReturnClick();
    EXPECT_TRUE(closeAsked);
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(bytes(dbFile()), current);
    EXPECT_TRUE(booked(7002));
}

TEST_F(BackupTest, BackupNeverOverwritesAnOlderFile) {
    const int id = nextBakId();
    QDir().mkpath(p.folder() + "data/bakdb");
    // A file of the next number is there already (a catalogue put back without it).
    writeBytes(bakFile(id), "older backup");
    // The number's file exists, so the backup goes on to the next number. With id 5, 5.mdb keeps
    // its old content, the first backup becomes 6.mdb and the second 7.mdb.
    EXPECT_EQ(backUp("甲"), "备份成功!");
    EXPECT_EQ(bytes(bakFile(id)), QByteArray("older backup"));
    EXPECT_EQ(bytes(bakFile(id + 1)), bytes(dbFile()));
    EXPECT_EQ(backUp("乙"), "备份成功!");
    EXPECT_TRUE(QFileInfo::exists(bakFile(id + 2)));
    // The catalogue lists just the two new backups; the file that was already there gets no row.
    EXPECT_EQ(catalogue("select bak_id, bak_desc from bak_db order by bak_id"),
              QStringList({QString("%1|甲").arg(id + 1), QString("%1|乙").arg(id + 2)}));
    EXPECT_EQ(backupFolder(), QStringList({QString("%1.mdb").arg(id), QString("%1.mdb").arg(id + 1),
                                           QString("%1.mdb").arg(id + 2)}));
}

TEST_F(BackupTest, TheMarkStandsFromBeforeTheCopyUntilTheRowIsWritten) {
    const int id = nextBakId();
    {
        // Fail step 0 means that steps are only recorded. The hook is taken off again at the end
        // of this block.
        MarkWatch watch(markFile(id), 0);
        EXPECT_EQ(backUp("标记"), "备份成功!");
        // The mark is whole on disk before the copy's first step.
        EXPECT_EQ(MarkWatch::seen,
                  QStringList({"create:-", "write:-", "sync:-", "close:-", "rename:-",
                               "placed:mark", "create:mark", "write:mark", "sync:mark",
                               "close:mark", "rename:mark", "placed:mark"}));
    }
    // Once the row is written the mark is gone and only the backup file remains.
    EXPECT_EQ(backupFolder(), QStringList(QString("%1.mdb").arg(id)));
    EXPECT_EQ(catalogue("select bak_id from bak_db"), QStringList(QString::number(id)));

    // A failed write of the mark or of the copy leaves neither behind.
    const struct {
        const char* name;
        // Position in the twelve steps above: 2, 3 and 5 are the write, sync and rename of the
        // mark, while 8, 10 and 11 are the write, close and rename of the copy.
        int failAt;
    } cases[] = {{"mark not written", 2}, {"mark not synced", 3},  {"mark not placed", 5},
                 {"copy not written", 8}, {"copy not closed", 10}, {"copy not placed", 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again in each round, since every failed backup uses up a number and the mark's name
        // depends on it.
        const int next = nextBakId();
        {
            MarkWatch watch(markFile(next), c.failAt);
            EXPECT_EQ(backUp("失败"), SystemErrorText(EIO));
        }
        EXPECT_EQ(p.prompts().last().level, 2);
        // Just the first, successful backup is left: the failed one took away its mark and
        // whatever part of the copy it had made.
        EXPECT_EQ(backupFolder(), QStringList(QString("%1.mdb").arg(id)));
        EXPECT_EQ(catalogue("select count(*) from bak_db"), QStringList("1"));
        EXPECT_EQ(nextBakId(), next + 1) << "a drawn number stays used";
    }
}

TEST_F(BackupTest, RefusedBackupsLeaveNoFile) {
    const int id = nextBakId();
    // Blanks only: refused before a number is drawn.
    TBakDbForm form;
    form.show();
    // QApplication::focusWidget needs an active window, and the focus starts on the button so that
    // finding it in the edit proves the handler moved it.
    QApplication::setActiveWindow(&form);
    form.SpSave->setFocus();
    form.EDesc->setText("   ");
    form.SpSaveClick();
    EXPECT_EQ(p.prompts().last().text, "请输入备份说明");
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_EQ(QApplication::focusWidget(), form.EDesc);
    EXPECT_EQ(nextBakId(), id);

    // The catalogue already holds a row of the number: the copy goes again.
    catalogueExec(QString("insert into bak_db values (%1, 't', 'x', '/x', 1)").arg(id));
    form.EDesc->setText("丙");
    form.SpSaveClick();
    // Only the start is compared, because the database's own error text follows the comma.
    EXPECT_TRUE(p.prompts().last().text.startsWith("记录备份信息错误,"))
        << p.prompts().last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bakFile(id)));
    EXPECT_EQ(backupFolder(), QStringList()) << "no file and no mark";
    // The description stays in the box, so the user can try again without typing it anew.
    EXPECT_EQ(form.EDesc->text(), "丙");
    EXPECT_EQ(nextBakId(), id + 1) << "a drawn number stays used";
}

TEST_F(BackupTest, DamagedOrForeignBackupReplacesNothing) {
    book(7003);
    const QByteArray current = bytes(dbFile());
    // A folder outside data, so that the prepared files do not count as leftovers of a restore.
    const QString dir = p.folder() + "incoming/";
    QDir().mkpath(dir);
    QString err;
    writeBytes(dir + "junk.mdb", QByteArray(8192, 'x'));
    writeBytes(dir + "empty.mdb", QByteArray());
    // Begins like a real database but is cut in the middle, so looking at the start of the file
    // alone would not expose it.
    writeBytes(dir + "half.mdb", current.left(current.size() / 2));
    {
        db::Connection c;
        // Has an assets table but another password, so it is the password that makes the restore
        // refuse it. The block ends the connection before the file is used as a backup.
        ASSERT_TRUE(c.create(dir + "otherkey.mdb", "another", err)) << err.toStdString();
        ASSERT_TRUE(c.execScript("create table assets (assets_id integer)", err));
    }
    {
        db::Connection c;
        // Opens with the right password but lacks the program's tables, which leads to a different
        // refusal than a file that cannot be opened.
        ASSERT_TRUE(c.create(dir + "foreign.mdb", p.password(), err)) << err.toStdString();
        ASSERT_TRUE(c.execScript("create table notes (t text)", err));
    }
    const struct {
        const char* file;
        const char* reason;  // the start of the error text
    } cases[] = {
        {"junk.mdb", "备份数据"},
        {"empty.mdb", "备份数据"},
        {"half.mdb", "备份数据"},
        {"otherkey.mdb", "备份数据无法打开"},
        {"foreign.mdb", "备份数据不是理财数据文件"},
        {"missing.mdb", "备份数据不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared so that the text of the case before cannot satisfy the check. The last case
        // names a file that is never written.
        err.clear();
        EXPECT_FALSE(RestoreBackupFile(dir + c.file, err));
        EXPECT_TRUE(err.startsWith(c.reason)) << err.toStdString();
        EXPECT_EQ(bytes(dbFile()), current);
        EXPECT_TRUE(p.model().ConnectQV.isOpen());
        EXPECT_TRUE(booked(7003));
        EXPECT_EQ(leftovers(), QStringList());
    }

    // Through the window: a damaged manual backup shows why and changes nothing.
    const int id = nextBakId();
    ASSERT_EQ(backUp("坏"), "备份成功!");
    // The catalogue row stays as it was and only the file's content is ruined, so the window still
    // offers the backup and the refusal must come from the restore itself.
    writeBytes(bakFile(id), QByteArray(4096, 'z'));
    TBakDbReturnForm form;
    QSignalSpy replaced(&form, &TBakDbReturnForm::databaseReplaced);
    form.show();
    p.prompts().answerYes();
    form.SpReturnClick();
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_TRUE(p.prompts().last().text.startsWith("备份数据"))
        << p.prompts().last().text.toStdString();
    EXPECT_EQ(replaced.count(), 0);
    expectCurrentDbWorks(current, 7003, 8003);
}

TEST_F(BackupTest, CopyFailingHalfWayLeavesTheCurrentDatabase) {
    const int id = nextBakId();
    ASSERT_EQ(backUp("好"), "备份成功!");
    book(7004);

    // Writes half of the file, then reports a full disk (fails == true) or
    // claims success (fails == false); only the copy number `which` is hit.
    auto faulty = [](int which, bool fails) {
        // The counter is shared through a pointer because std::function may copy the lambda and
        // its captures; all copies must count on together. Each call of faulty starts a new count
        // at 0.
        auto n = std::make_shared<int>(0);
        return FileCopier([=](const QString& from, const QString& to, QString& error) {
            // Copies other than the chosen one are real, so with which == 2 the current file is
            // properly copied aside before the incoming copy goes wrong.
            if (++*n != which) return CopyFileForce(from, to, 0, error);
            const QByteArray data = bytes(from);
            QFile f(to);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(data.left(data.size() / 2));
            f.close();
            if (fails) error = "No space left on device";
            // With fails == false half a file is reported as a success and no error is set, so the
            // restore has to notice the short copy by itself.
            return !fails;
        });
    };
    const struct {
        const char* name;
        int which;  // 1: the current file copied aside, 2: the backup copied in
        bool fails;
    } cases[] = {{"aside copy fails", 1, true},
                 {"incoming copy fails", 2, true},
                 {"incoming copy short but reported whole", 2, false}};
    // A new booking number per case, 8004 to 8006, since the check at the end of each round books
    // a row.
    int next = 8004;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew in each round, because the booking of the round before has changed the file.
        const QByteArray current = bytes(dbFile());
        QString err;
        EXPECT_FALSE(RestoreBackupFile(bakFile(id), err, faulty(c.which, c.fails)));
        EXPECT_FALSE(err.isEmpty());
        if (c.fails) {
            EXPECT_EQ(err, "No space left on device");
        }
        expectCurrentDbWorks(current, 7004, next++);
    }
}

TEST_F(BackupTest, ExitBackupIsListedRestorableAndNeverDeleted) {
    const int manual = nextBakId();
    ASSERT_EQ(backUp("手工一"), "备份成功!");
    // Catalogue times order the list: the manual one first, the exit one second.
    catalogueExec(
        QString("update bak_db set bak_time='2026-01-01 08:00:00' where bak_id=%1").arg(manual));
    QString err;
    // The exit backup goes to one file in the logout subfolder, not to a numbered one, but is
    // listed in the same catalogue.
    ASSERT_TRUE(AutoBackupAtExit(err)) << err.toStdString();
    const QString exitCopy = p.folder() + "data/bakdb/logout/Ledgora.mdb";

    TBakDbReturnForm form;
    form.resize(560, 420);
    form.show();
    TDataGrid* grid = form.dxDBGrid1;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Columns are looked up by field name, so the check does not depend on their order in the
    // grid.
    EXPECT_EQ(grid->model()->headerData(grid->query()->fieldIndex("bak_time"), Qt::Horizontal),
              "备份时间");
    EXPECT_EQ(grid->model()->headerData(grid->query()->fieldIndex("class_note"), Qt::Horizontal),
              "备份类型");
    EXPECT_EQ(grid->query()->fieldByName("class_note").asString(), "手工备份");
    EXPECT_TRUE(form.SpDel->isEnabled());

    // The keyboard moves to the exit backup.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    // Records are counted from 0, so 1 is the second row, the exit backup.
    ASSERT_EQ(grid->query()->recNo(), 1);
    EXPECT_EQ(grid->query()->fieldByName("class_note").asString(), "自动备份");
    EXPECT_FALSE(form.SpDel->isEnabled());
    EXPECT_TRUE(form.SpReturn->isEnabled());
    // Even when the handler is reached, the exit backup stays.
    p.prompts().clear();
    // Yes is queued so that a question, if one were asked, would lead to a deletion; the empty
    // prompt list shows the handler stops before asking.
    p.prompts().answerYes();
    form.SpDelClick();
    EXPECT_TRUE(p.prompts().shown().empty());
    EXPECT_EQ(catalogue("select count(*) from bak_db where bak_type=2"), QStringList("1"));
    EXPECT_TRUE(QFileInfo::exists(exitCopy));
    p.prompts().clear();

    // ... and it can be restored.
    book(7005);
    p.prompts().answerYes();
    form.SpReturnClick();
    EXPECT_EQ(p.prompts().last().text, "数据恢复成功!");
    EXPECT_FALSE(booked(7005));

    // Back on the manual backup the delete button is on again: its state follows the current row.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_TRUE(form.SpDel->isEnabled());
}

TEST_F(BackupTest, DeleteUsesTheFileOfTheRowsNumber) {
    const int first = nextBakId();
    ASSERT_EQ(backUp("一"), "备份成功!");
    ASSERT_EQ(backUp("二"), "备份成功!");
    // A catalogue path that leads elsewhere is never followed.
    catalogueExec(
        QString("update bak_db set bak_file='%1' where bak_id=%2").arg(dbFile()).arg(first));
    // An early time puts this backup first in the list, so it is the current row when the window
    // opens, as the assertion below confirms.
    catalogueExec(
        QString("update bak_db set bak_time='2026-01-01 08:00:00' where bak_id=%1").arg(first));
    const QByteArray current = bytes(dbFile());

    TBakDbReturnForm form;
    form.show();
    ASSERT_EQ(form.dxDBGrid1->query()->fieldByName("bak_id").asInteger(), first);
    p.prompts().answerNo();
    form.SpDelClick();
    EXPECT_TRUE(QFileInfo::exists(bakFile(first)));
    p.prompts().answerYes();
    form.SpDelClick();
    // The question answered No is in the record too, so only the last two texts belong to this
    // deletion.
    EXPECT_EQ(p.prompts().texts().mid(p.prompts().texts().size() - 2),
              QStringList({"您确定要删除备份吗？", "删除成功"}));
    EXPECT_FALSE(QFileInfo::exists(bakFile(first)));
    EXPECT_EQ(bytes(dbFile()), current);
    EXPECT_EQ(form.dxDBGrid1->model()->rowCount(), 1);

    // A file that cannot be removed is reported, not "删除成功".
    ASSERT_TRUE(QFile::remove(bakFile(first + 1)));
    ASSERT_TRUE(QDir().mkpath(bakFile(first + 1) + "/inside"));
    p.prompts().answerYes();
    form.SpDelClick();
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_TRUE(p.prompts().last().text.startsWith("删除备份文件出错,"))
        << p.prompts().last().text.toStdString();
    // The row went first; the list is empty and both buttons are off.
    EXPECT_EQ(catalogue("select count(*) from bak_db"), QStringList("0"));
    EXPECT_EQ(form.dxDBGrid1->model()->rowCount(), 0);
    EXPECT_FALSE(form.SpReturn->isEnabled());
    EXPECT_FALSE(form.SpDel->isEnabled());
}

TEST_F(BackupTest, ListKeepsWhatItLoadedUntilADeletion) {
    TBakDbReturnForm form;
    form.show();
    EXPECT_FALSE(form.SpReturn->isEnabled());
    EXPECT_FALSE(form.SpDel->isEnabled());
    EXPECT_EQ(backUp("后来"), "备份成功!");
    // This window was opened before the backup was made and does not pick it up; a window opened
    // afterwards does.
    EXPECT_EQ(form.dxDBGrid1->model()->rowCount(), 0);
    TBakDbReturnForm again;
    again.show();
    EXPECT_EQ(again.dxDBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(again.dxDBGrid1->query()->fieldByName("bak_desc").asString(), "后来");
}

TEST_F(BackupTest, AFailedListIsAWarning) {
    ASSERT_EQ(backUp("一"), "备份成功!");
    // With the catalogue's connection closed, the select that fills the list fails when the window
    // opens.
    p.model().ConnectAll.close();
    p.prompts().clear();
    TBakDbReturnForm form;
    form.show();
    ASSERT_EQ(p.prompts().shown().size(), 1u);
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Warning);
    EXPECT_EQ(p.prompts().last().text, "查询失败！");
    // Nothing to act on: neither button asks anything.
    form.SpReturnClick();
    form.SpDelClick();
    EXPECT_EQ(p.prompts().shown().size(), 1u);
}

TEST_F(BackupTest, MainWindowRestoreClosesEveryOtherWindow) {
    ASSERT_EQ(backUp("主窗口"), "备份成功!");
    CurrentUserId = "100000";
    CurrentUserName = "管理员";
    TMainFrom w;
    w.show();
    w.action("N_Back")->trigger();
    w.action("N_Init")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
    // The window opened last is the active one, so this must be the restore window; a null pointer
    // means another came forward.
    auto* restore = qobject_cast<TBakDbReturnForm*>(w.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(restore, nullptr);
    // A second command brings the same window forward.
    w.action("N_Init")->trigger();
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_FALSE(w.mdiArea()->activeSubWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);

    p.prompts().answerYes();
    restore->SpReturnClick();
    EXPECT_EQ(p.prompts().last().text, "数据恢复成功!");
    // Lets pending events run before the subwindows are counted. The window that runs the restore
    // is the one that stays.
    QApplication::processEvents();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.mdiArea()->subWindowList().first()->widget(), restore);
    w.mdiArea()->closeAllSubWindows();
}

}  // namespace
