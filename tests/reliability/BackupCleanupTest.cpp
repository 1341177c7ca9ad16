// The launch after a manual backup was killed half-way: a copy the backup
// was making goes unless its catalogue row was written; every other file in
// the backups' folder, a user's own above all, stays.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "admin/BakDbFrm.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Query.h"
#include "platform/sys/FileHook.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

QByteArray bytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Stops a backup at its copy's first step, keeping its mark aside.
struct StopAtCopy {
    static inline QString mark;
    static inline int steps = 0;
    static bool step(const char*) {
        // Steps 1 to 6 write and place the mark; 7 is the copy's first.
        if (++steps != 7) return true;
        QFile::remove(mark + ".kept");
        QFile::copy(mark, mark + ".kept");
        return false;
    }
};

class BackupCleanup : public ::testing::Test {
protected:
    WorkFolder w;
    QString bak() const { return w.path() + "data/bakdb/"; }
    QString book() const { return w.path() + "data/Ledgora.mdb"; }

    int nextNumber() { return Counters(*QvModel).value("all/1"); }
    void catalogue(const QString& sql) {
        QString err;
        ASSERT_TRUE(ExecSql(QvModel->AllAdQuery, sql, err)) << err.toStdString();
    }

    // What a kill leaves of a backup: its mark, and its copy when copied;
    // made by the backup itself, stopped at its copy. Returns its number.
    int killedBackup(bool copied) {
        const int n = nextNumber();
        StopAtCopy::mark = PendingBackupMark(QString::number(n));
        StopAtCopy::steps = 0;
        fileStepHook = StopAtCopy::step;
        {
            TBakDbForm form;
            form.EDesc->setText("被中断");
            form.SpSaveClick();
        }
        fileStepHook = nullptr;
        EXPECT_FALSE(QFileInfo::exists(StopAtCopy::mark)) << "a failed copy takes its mark away";
        EXPECT_TRUE(QFile::rename(StopAtCopy::mark + ".kept", StopAtCopy::mark));
        if (copied) {
            EXPECT_TRUE(QFile::copy(book(), bak() + QString("%1.mdb").arg(n)));
        }
        return n;
    }
};

TEST_F(BackupCleanup, TheLaunchRemovesOnlyACopyThisProgramWasMakingWithoutItsRow) {
    int afterRow = 0, notAFile = 0, foreignMark = 0, notDrawn = 0;
    {
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        // A user's own files: one under a drawn number without a manual row
        // (the exit copy's), one under a name of the user's.
        ASSERT_TRUE(QFile::copy(book(), bak() + "2.mdb"));
        ASSERT_TRUE(QFile::copy(book(), bak() + "家里的账本.mdb"));
        // Killed after its copy, and before it: mark and copy go.
        killedBackup(true);
        killedBackup(false);
        // Killed once its row was written: only the mark goes.
        afterRow = killedBackup(true);
        catalogue(QString("insert into bak_db values (%1, '2026-01-31 20:00:00', '月底', '%2', 1)")
                      .arg(afterRow)
                      .arg(bak() + QString("%1.mdb").arg(afterRow)));
        notAFile = killedBackup(false);
        ASSERT_TRUE(QDir().mkpath(bak() + QString("%1.mdb/inside").arg(notAFile)));
        // A file of the mark's name that this program did not write.
        foreignMark = killedBackup(true);
        {
            QFile f(PendingBackupMark(QString::number(foreignMark)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("partial download");
        }
        // A catalogue whose counter went back: the number counts as never drawn.
        notDrawn = killedBackup(true);
        catalogue(QString("update Seq set SeqId=%1 where SeqType=1").arg(notDrawn));
    }
    const QStringList kept = {"1.mdb",
                              "2.mdb",
                              "家里的账本.mdb",
                              QString("%1.mdb").arg(afterRow),
                              QString("%1.mdb").arg(notAFile),
                              QString("%1.mdb.pending").arg(notAFile),
                              QString("%1.mdb").arg(foreignMark),
                              QString("%1.mdb.pending").arg(foreignMark),
                              QString("%1.mdb").arg(notDrawn),
                              QString("%1.mdb.pending").arg(notDrawn)};
    QMap<QString, QByteArray> contents;
    for (const QString& f : kept) contents[f] = bytes(bak() + f);

    // Twice: what the first launch kept, the second keeps too.
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        EXPECT_TRUE(l.prompts().shown().empty()) << l.prompts().texts().join('\n').toStdString();
        QStringList now = QDir(bak()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                QDir::NoDotAndDotDot);
        now.removeAll("logout");
        now.removeAll("system");
        QStringList expected = kept;
        now.sort();
        expected.sort();
        EXPECT_EQ(now, expected);
        for (const QString& f : kept)
            EXPECT_TRUE(bytes(bak() + f) == contents[f]) << "changed: " << f.toStdString();
        // The row of the backup killed after its row stays with its file.
        db::Query q(&l.model().ConnectAll);
        q.setSql(QString("select count(*) from bak_db where bak_id=%1").arg(afterRow));
        QString err;
        ASSERT_TRUE(q.open(err)) << err.toStdString();
        EXPECT_EQ(q.field(0).asInteger(), 1);
    }
}

}  // namespace
