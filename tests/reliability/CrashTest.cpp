// Every operation of the scenario killed (SIGKILL) at its N-th step in a child
// process: a statement, a step of a whole-file copy, a write, sync, truncate
// or delete of SQLite's on a database or journal, a rename or removal the
// program makes itself, or the end of the operation. The operation's commit
// is the last of its steps that makes a change of the book or the catalogue
// durable (a journal deleted, a file renamed over the database): the next
// launch must find the book exactly as before the operation while that step
// has not run, and exactly as after it once it has; every copy whole; and
// every file of the program folder accounted for by the book and the
// catalogue (a backup file with its catalogue row, the safety copy), apart
// from the files that were there before (a user's own among them), which
// stay as they were. Only the helper's own kill at step N counts as its end:
// a crash, an abort, an exit or a kill at another step fails with how it
// ended.
//
// On CI about kSample steps per operation are tried, spread over all of them,
// and the commit step and the one after it; LEDGORA_SWEEP=full tries every
// step.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <set>

#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "platform/db/Query.h"
#include "tests/reliability/HelperSupport.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"


using namespace reliability;

namespace {

constexpr long kSample = 10;

HelperRun runHelper(const QString& folder, const QString& op, long killAt) {
    return RunCrashHelper(folder, op, QString::number(killAt));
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

// The sample's steps, and the commit step and the one after it, where the
// book turns from before to after.
std::vector<long> killSteps(long total, long commit) {
    std::set<long> steps;
    for (const long n : StepsToTry(total, kSample)) steps.insert(n);
    for (const long n : {commit, commit + 1})
        if (n >= 1 && n <= total) steps.insert(n);
    return {steps.begin(), steps.end()};
}

class CrashTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CrashTest, AKillBeforeTheCommitLeavesTheBookBeforeAndAfterItAfter) {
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
    long total = 0, commit = 0;
    // The restore's aside copy of the book may stay: its failure message
    // names it as where the book is kept, so no launch may delete it; the
    // next restore does.
    const QString aside = QStringLiteral("data/Ledgora.mdb.old");
    const QStringList allowed = op == QLatin1String("restore") ? QStringList{aside} : QStringList{};
    {
        WorkFolder w;
        putUserFiles(w.path(), firstNumber);
        const QMap<QString, QByteArray> filesBefore = FolderFiles(w.path());
        const HelperRun r = runHelper(w.path(), op, 0);
        ASSERT_TRUE(r.finished) << r.end.toStdString() << "\n" << r.output.toStdString();
        total = r.steps;
        commit = r.commit;
        // The operation itself succeeds: one message, of success.
        ASSERT_FALSE(r.prompts.filter(QRegularExpression("^[12]:")).size())
            << r.prompts.join('\n').toStdString();
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        after = ReadState(l.model());
        EXPECT_TRUE(CheckOpenModel(l.model()).isEmpty())
            << CheckOpenModel(l.model()).join('\n').toStdString();
        const QStringList files =
            UnaccountedFiles(l.model(), w.path(), filesBefore, allowed, after.dbKey != before.dbKey);
        EXPECT_TRUE(files.isEmpty()) << files.join('\n').toStdString();
        EXPECT_FALSE(after == before) << "the operation changed nothing";
    }
    ASSERT_GT(total, 0);
    ASSERT_GT(commit, 0) << "no step commits the operation";
    ASSERT_LT(commit, total);

    int tried = 0, survived = 0, asBefore = 0, asAfter = 0, mustBeAfter = 0, asideLeft = 0;
    QStringList failures;
    for (const long n : killSteps(total, commit)) {
        WorkFolder w;
        putUserFiles(w.path(), firstNumber);
        const QMap<QString, QByteArray> filesBefore = FolderFiles(w.path());
        const HelperRun r = runHelper(w.path(), op, n);
        ++tried;
        const bool committed = n > commit;
        if (committed) ++mustBeAfter;
        QStringList bad;
        if (!r.killed) bad << "not ended by its kill: " + r.end + "\n" + r.output.trimmed();
        {
            Launched l(w.path());
            if (!l.ready()) {
                bad << "launch failed: " + l.prompts().texts().join(" / ");
            } else {
                const State s = ReadState(l.model());
                if (s == before) {
                    ++asBefore;
                    if (committed)
                        bad << QString("as before, after the commit at step %1").arg(commit);
                } else if (s == after) {
                    ++asAfter;
                    if (!committed)
                        bad << QString("as after, before the commit at step %1").arg(commit);
                } else {
                    bad << "between before and after:\n" +
                               Difference(before.finance + before.catalogue,
                                          s.finance + s.catalogue);
                }
                bad << CountersOutside(s, before, after) << CheckOpenModel(l.model())
                    << UnaccountedFiles(l.model(), w.path(), filesBefore, allowed,
                                        s.dbKey != before.dbKey);
            }
        }
        bad << CheckCopies(w.path());
        if (QFileInfo::exists(w.path() + aside)) {
            ++asideLeft;
            bad << CheckFinanceFile(w.path() + aside);
        }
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
        "[crash] %s: %ld steps, commit at step %ld, %d kills tried, %d survived (%d as before, "
        "%d as after; %d after the commit); left: %d aside copies\n",
        qPrintable(op), total, commit, tried, survived, asBefore, asAfter, mustBeAfter, asideLeft);
    RecordProperty("steps", int(total));
    RecordProperty("commit", int(commit));
    RecordProperty("kills", tried);
    RecordProperty("after_commit", mustBeAfter);
    RecordProperty("survived", survived);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashTest, ::testing::ValuesIn(OperationList()),
                         [](const auto& info) { return info.param; });

// The sweep's verdict on how the helper ended: its own kill at the step, and
// nothing else, is a kill.
TEST(CrashHelperEnd, OnlyItsOwnKillAtTheStepCounts) {
    {
        WorkFolder w;
        const HelperRun r = runHelper(w.path(), "income", 5);
        EXPECT_TRUE(r.killed) << r.end.toStdString();
    }
    {
        WorkFolder w;
        qputenv("LEDGORA_CRASH_ABORT", "1");
        const HelperRun r = runHelper(w.path(), "income", 5);
        qunsetenv("LEDGORA_CRASH_ABORT");
        EXPECT_FALSE(r.killed);
        EXPECT_TRUE(r.end.startsWith(QString("signal %1 ").arg(SIGABRT))) << r.end.toStdString();
    }
    {
        WorkFolder w;
        const HelperRun r = runHelper(w.path(), "income", 100000);
        EXPECT_FALSE(r.killed);
        EXPECT_EQ(r.end, "exit code 0");
    }
}

}  // namespace
