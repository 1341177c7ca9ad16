// Every operation of the scenario killed (SIGKILL) at its N-th step in a child
// process: a statement, a step of a whole-file copy, or a write, sync,
// truncate or delete of SQLite's on a database or journal. The next launch
// must find the book exactly as before the operation or exactly as after it,
// every copy whole, no temporary file left, and no backup file without its
// catalogue row apart from the files that were there before (a user's own
// among them), which stay as they were.
//
// On CI about kSample steps per operation are tried, spread over all of them;
// LEDGORA_SWEEP=full tries every step.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "core/DateModel.h"
#include "platform/db/Query.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

constexpr long kSample = 10;

struct HelperRun {
    bool killed = false;
    bool finished = false;
    long steps = -1;
    QStringList prompts;
    QString output;
};

HelperRun runHelper(const QString& folder, const QString& op, long killAt) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(LEDGORA_CRASH_HELPER), {folder, op, QString::number(killAt)});
    HelperRun r;
    if (!p.waitForStarted(30000)) {
        r.output = QStringLiteral("helper did not start: ") + p.errorString();
        return r;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("helper did not finish");
        return r;
    }
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.finished = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    r.output = out + QString::fromUtf8(p.readAllStandardError());
    for (const QString& line : out.split('\n')) {
        if (line.startsWith("steps=")) r.steps = line.mid(6).toLong();
        if (line.startsWith("prompt=")) r.prompts << line.mid(7);
    }
    return r;
}

// The copies a launch must find whole: the safety copy, the exit copy and
// every manual backup.
QStringList checkCopies(const QString& folder) {
    QStringList bad;
    const QString bak = folder + "data/bakdb/";
    QStringList files = {bak + "system/Ledgora.mdb", bak + "logout/Ledgora.mdb"};
    for (const QString& f : QDir(bak).entryList({"*.mdb"}, QDir::Files)) files << bak + f;
    // Most kills leave most copies as they were: each content is checked once.
    static QHash<QByteArray, QStringList> checked;
    for (const QString& f : files) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray sum = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        if (!checked.contains(sum)) checked.insert(sum, CheckFinanceFile(f));
        bad << checked.value(sum);
    }
    return bad;
}

// The manual backups' files (data/bakdb/*.mdb) with their bytes.
QMap<QString, QByteArray> backupFiles(const QString& folder) {
    QMap<QString, QByteArray> out;
    const QString bak = folder + "data/bakdb/";
    for (const QString& f : QDir(bak).entryList({"*.mdb"}, QDir::Files)) {
        QFile file(bak + f);
        if (file.open(QIODevice::ReadOnly)) out[f] = file.readAll();
    }
    return out;
}

// A user's own files in the backups' folder, put into every work folder
// before the operation: a copy of the book under the number the next backup
// draws first (the backup passes over it) and one under a name of the user's.
void putUserFiles(const QString& folder, int firstNumber) {
    const QString book = folder + "data/Ledgora.mdb";
    const QString bak = folder + "data/bakdb/";
    ASSERT_TRUE(QFile::copy(book, bak + QString("%1.mdb").arg(firstNumber)));
    ASSERT_TRUE(QFile::copy(book, bak + "家里的账本.mdb"));
}

// After a kill and the next launch: every backup file was there before the
// operation, unchanged, or has the manual catalogue row of its number.
QStringList orphanBackups(TQvModel& model, const QString& folder,
                          const QMap<QString, QByteArray>& before) {
    QStringList bad;
    const QMap<QString, QByteArray> now = backupFiles(folder);
    for (auto it = before.begin(); it != before.end(); ++it)
        if (now.value(it.key()) != it.value())
            bad << "a file that was there before is gone or changed: data/bakdb/" + it.key();
    QSet<QString> rows;
    db::Query q(&model.ConnectAll);
    q.setSql("select bak_id from bak_db where bak_type=1");
    QString err;
    if (!q.open(err)) return bad << "catalogue not read: " + err;
    for (q.first(); !q.eof(); q.next()) rows << q.field(0).asString() + ".mdb";
    for (auto it = now.begin(); it != now.end(); ++it)
        if (!before.contains(it.key()) && !rows.contains(it.key()))
            bad << "backup file without its catalogue row: data/bakdb/" + it.key();
    return bad;
}

// A journal SQLite does not play back: empty, or its header never completed.
bool coldJournal(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(8);
    return head.count('\0') == head.size();
}

class CrashTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CrashTest, AKillAtAnyStepLeavesTheBookBeforeOrAfter) {
    const QString op = QString::fromStdString(GetParam());
    State before, after;
    {
        Launched l(SeedFolder());
        ASSERT_TRUE(l.ready());
        before = ReadState(l.model());
        ASSERT_TRUE(CheckOpenModel(l.model()).isEmpty())
            << CheckOpenModel(l.model()).join('\n').toStdString();
    }
    const int firstNumber = before.counters.value("all/1");
    ASSERT_GT(firstNumber, 0);
    long total = 0;
    {
        WorkFolder w;
        putUserFiles(w.path(), firstNumber);
        const HelperRun r = runHelper(w.path(), op, 0);
        ASSERT_TRUE(r.finished) << r.output.toStdString();
        total = r.steps;
        // The operation itself succeeds: one message, of success.
        ASSERT_FALSE(r.prompts.filter(QRegularExpression("^[12]:")).size())
            << r.prompts.join('\n').toStdString();
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        after = ReadState(l.model());
        EXPECT_TRUE(CheckOpenModel(l.model()).isEmpty())
            << CheckOpenModel(l.model()).join('\n').toStdString();
        EXPECT_FALSE(after == before) << "the operation changed nothing";
    }
    ASSERT_GT(total, 0);

    int tried = 0, survived = 0, asBefore = 0, asAfter = 0, coldJournals = 0, asideLeft = 0;
    QStringList failures;
    for (const long n : StepsToTry(total, kSample)) {
        WorkFolder w;
        putUserFiles(w.path(), firstNumber);
        const QMap<QString, QByteArray> filesBefore = backupFiles(w.path());
        const HelperRun r = runHelper(w.path(), op, n);
        ++tried;
        QStringList bad;
        if (!r.killed) bad << "not killed: " + r.output.trimmed();
        {
            Launched l(w.path());
            if (!l.ready()) {
                bad << "launch failed: " + l.prompts().texts().join(" / ");
            } else {
                const State s = ReadState(l.model());
                if (s == before)
                    ++asBefore;
                else if (s == after)
                    ++asAfter;
                else
                    bad << "between before and after:\n" +
                               Difference(before.finance + before.catalogue,
                                          s.finance + s.catalogue);
                bad << CountersOutside(s, before, after) << CheckOpenModel(l.model())
                    << orphanBackups(l.model(), w.path(), filesBefore);
            }
        }
        bad << checkCopies(w.path());
        QStringList left = LeftoverFiles(w.path());
        // The restore's aside copy of the book is counted, not failed: its
        // failure message names it as where the book is kept, so no launch
        // may delete it; the next restore does.
        if (left.removeAll("data/Ledgora.mdb.old")) ++asideLeft;
        for (const QString j : {"data/Ledgora.mdb-journal", "data/QuvanAll.mdb-journal"})
            if (left.contains(j) && coldJournal(w.path() + j)) ++coldJournals;
        if (!left.isEmpty()) bad << "left behind: " + left.join(", ");
        if (bad.isEmpty())
            ++survived;
        else {
            // The first failed folder stays for a look: the helper's command
            // line below reproduces the kill on a fresh copy of the seed.
            if (failures.isEmpty()) w.keep();
            failures << QString("kill at step %1 of %2 (%3):\n  ")
                                .arg(n)
                                .arg(total)
                                .arg(failures.isEmpty() ? w.path() : QString("removed")) +
                            bad.join("\n  ");
        }
    }
    std::printf(
        "[crash] %s: %ld steps, %d kills tried, %d survived (%d as before, %d as after); "
        "left: %d cold journals, %d aside copies\n",
        qPrintable(op), total, tried, survived, asBefore, asAfter, coldJournals, asideLeft);
    RecordProperty("steps", int(total));
    RecordProperty("kills", tried);
    RecordProperty("survived", survived);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashTest, ::testing::ValuesIn(OperationList()),
                         [](const auto& info) { return info.param; });

}  // namespace
