// What recovers the book is killed too, in the crash helper's child process:
//
// - the launch after a kill: every operation of the scenario is killed at a
//   step that leaves something to recover (a journal SQLite plays back, ...),
//   then the next launch is killed at each of its own steps, then the program
//   is launched again. It must find the book exactly as a launch right after
//   the first kill finds it (as before or as after the operation), with the
//   invariants, every copy whole and nothing left behind;
// - the restore of the safety copy that a failed write calls for: a write of
//   the operation fails (the helper fails the statement), and the rollback
//   and the restore that follow are killed at each of their steps. The next
//   launch must find the book exactly as before the operation.
//
// On CI the kill just before the operation's commit completes, the failure of
// that commit, and a few steps of each launch and restore are tried; LEDGORA_SWEEP=full tries every
// kill of the operation whose folder differs, every step of its recovering
// launch, every write of the operation that calls for a restore and every
// step of that restore.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <tuple>

#include "core/DateModel.h"
#include "platform/db/Query.h"
#include "tests/reliability/HelperSupport.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

// A copy of a folder a kill left, to be killed again.
class FolderCopy {
public:
    explicit FolderCopy(const QString& from) { EXPECT_TRUE(CopyTree(from, dir_.path())); }
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    void keep() { dir_.setAutoRemove(false); }

private:
    QTemporaryDir dir_;
};

QStringList launchAndCheck(const QString& folder, const State& before, const State& after,
                           State& state) {
    QStringList bad;
    {
        Launched l(folder);
        if (!l.ready()) return {"launch failed: " + l.prompts().texts().join(" / ")};
        state = ReadState(l.model());
        if (!(state == before) && !(state == after))
            bad << "between before and after:\n" + Difference(before.finance + before.catalogue,
                                                              state.finance + state.catalogue);
        // Every folder swept starts as the seed; the restore's aside copy
        // stays until the next restore (its message names it as where the
        // book is kept).
        static const QMap<QString, QByteArray> seeded = FolderFiles(SeedFolder());
        bad << CountersOutside(state, before, after) << CheckOpenModel(l.model())
            << UnaccountedFiles(l.model(), folder, seeded, {"data/Ledgora.mdb.old"},
                                state.dbKey != before.dbKey);
    }
    bad << CheckCopies(folder);
    return bad;
}

// The kills of an operation's trace where SQLite is writing the book at a
// commit (the journal synced twice, not yet deleted): the first write and
// the last sync of each such window. The launch after one plays the journal
// back.
std::vector<long> commitWindows(const QStringList& trace) {
    std::vector<long> out;
    int syncs = 0;
    long first = 0;
    for (long i = 0; i < trace.size(); ++i) {
        const QString& s = trace[i];
        if (s.startsWith("sqlite sync")) {
            ++syncs;
        } else if (s.startsWith("sqlite write") && syncs >= 2 && !first) {
            first = i + 1;
        } else if (s.startsWith("sqlite delete")) {
            if (first) {
                out.push_back(first);
                if (i > first) out.push_back(i);  // the last sync before the delete
            }
            syncs = 0;
            first = 0;
        } else if (!s.startsWith("sqlite write")) {
            syncs = 0;
            first = 0;
        }
    }
    return out;
}

struct Counts {
    int kills = 0, launches = 0, launchKills = 0, asBefore = 0, asAfter = 0;
    QStringList failures;
};

class LaunchSweep : public ::testing::TestWithParam<std::string> {
protected:
    // Both tests of an operation start from the same run of it.
    void SetUp() override {
        op = QString::fromStdString(GetParam());
        static QHash<QString, std::tuple<State, State, HelperRun>> prepared;
        if (!prepared.contains(op)) {
            State b, a;
            {
                Launched l(SeedFolder());
                ASSERT_TRUE(l.ready());
                b = ReadState(l.model());
            }
            WorkFolder w;
            const HelperRun run = RunCrashHelper(w.path(), op, "0", true);
            ASSERT_TRUE(run.finished) << run.output.toStdString();
            Launched l(w.path());
            ASSERT_TRUE(l.ready());
            a = ReadState(l.model());
            prepared.insert(op, {b, a, run});
        }
        std::tie(before, after, counted) = prepared.value(op);
    }

    QString op;
    State before, after;
    HelperRun counted;
};

TEST_P(LaunchSweep, AKillWhileTheLaunchRecoversChangesNothingItRecovers) {
    const long total = counted.trace.size();
    std::vector<long> kills;
    if (FullSweep())
        for (long n = 1; n <= total; ++n) kills.push_back(n);
    else
        kills = commitWindows(counted.trace);
    // On CI the last sync of the last window: the operation's own commit.
    if (!FullSweep() && kills.size() > 1) kills.erase(kills.begin(), kills.end() - 1);

    Counts c;
    QSet<QByteArray> seen;
    for (const long k : kills) {
        WorkFolder killed;
        const HelperRun first = RunCrashHelper(killed.path(), op, QString::number(k));
        ++c.kills;
        if (!first.killed) {
            c.failures
                << QString("kill at %1 of the operation: not killed: %2").arg(k).arg(first.output);
            continue;
        }
        // Kills that leave the same files leave the same launch to kill.
        const QByteArray digest = FolderDigest(killed.path());
        if (seen.contains(digest)) continue;
        seen << digest;
        long steps = 0;
        {
            FolderCopy f(killed.path());
            const HelperRun launch = RunCrashHelper(f.path(), "-", "launch:0");
            if (!launch.finished) {
                c.failures << QString("kill at %1: the launch after it failed: %2")
                                  .arg(k)
                                  .arg(launch.output);
                continue;
            }
            steps = launch.values.value("steps").toLong();
        }
        if (steps == 0) continue;  // nothing for the launch to recover
        ++c.launches;
        // What a launch that is not killed finds.
        State expected;
        {
            FolderCopy f(killed.path());
            const QStringList bad = launchAndCheck(f.path(), before, after, expected);
            if (!bad.isEmpty()) {
                c.failures << QString("kill at %1, then a launch:\n  ").arg(k) + bad.join("\n  ");
                continue;
            }
        }
        for (const long m : StepsToTry(steps, 2)) {
            FolderCopy f(killed.path());
            const HelperRun second = RunCrashHelper(f.path(), "-", QString("launch:%1").arg(m));
            ++c.launchKills;
            QStringList bad;
            if (!second.killed) bad << "the launch not killed: " + second.output.trimmed();
            State s;
            bad << launchAndCheck(f.path(), before, after, s);
            if (!(s == expected))
                bad << "not what the launch after the first kill finds:\n" +
                           Difference(expected.finance + expected.catalogue,
                                      s.finance + s.catalogue);
            if (s == before) ++c.asBefore;
            if (s == after) ++c.asAfter;
            if (!bad.isEmpty()) {
                if (c.failures.isEmpty()) f.keep();
                c.failures << QString(
                                  "kill at %1 of the operation, then at %2 of %3 of the "
                                  "launch (%4):\n  ")
                                      .arg(k)
                                      .arg(m)
                                      .arg(steps)
                                      .arg(c.failures.isEmpty() ? f.path() : QString("removed")) +
                                  bad.join("\n  ");
            }
        }
    }
    std::printf(
        "[launch] %s: %d kills of the operation, %d left a launch with steps to kill, %d kills "
        "of those launches (%d as before, %d as after), all as the launch after the first kill "
        "finds it\n",
        qPrintable(op), c.kills, c.launches, c.launchKills, c.asBefore, c.asAfter);
    RecordProperty("kills", c.launchKills);
    EXPECT_TRUE(c.failures.isEmpty()) << c.failures.join('\n').toStdString();
}

// The statements of an operation (their numbers among the statements) that
// are writes: on CI the operation's last commit.
std::vector<long> writeStatements(const QStringList& trace) {
    std::vector<long> writes;
    long n = 0, lastCommit = 0;
    for (const QString& s : trace) {
        if (!s.startsWith("statement ")) continue;
        ++n;
        const QString sql = s.mid(10);
        if (sql.startsWith("select", Qt::CaseInsensitive) ||
            sql.startsWith("pragma", Qt::CaseInsensitive) || sql.startsWith("BEGIN"))
            continue;
        writes.push_back(n);
        if (sql.startsWith("COMMIT")) lastCommit = n;
    }
    if (FullSweep()) return writes;
    if (!lastCommit) return {};
    return {lastCommit};
}

TEST_P(LaunchSweep, AKillInTheRestoreAfterAFailedWriteLeavesTheBookAsBefore) {
    Counts c;
    int restores = 0;
    for (const long f : writeStatements(counted.trace)) {
        HelperRun failed;
        {
            WorkFolder w;
            failed = RunCrashHelper(w.path(), op, QString("fail:%1:0").arg(f), true);
            if (!failed.finished) {
                c.failures << QString("statement %1 failed: %2").arg(f).arg(failed.output);
                continue;
            }
        }
        // Only the failures that put the safety copy back.
        if (failed.trace.filter(QRegularExpression("^file create")).isEmpty()) continue;
        ++restores;
        const long steps = failed.trace.size();
        for (const long m : StepsToTry(steps, 2)) {
            WorkFolder w;
            const HelperRun r = RunCrashHelper(w.path(), op, QString("fail:%1:%2").arg(f).arg(m));
            ++c.kills;
            QStringList bad;
            if (!r.killed) bad << "not killed: " + r.output.trimmed();
            State s;
            bad << launchAndCheck(w.path(), before, after, s);
            if (s == before)
                ++c.asBefore;
            else
                bad << "a failed write, yet not the book as before";
            if (!bad.isEmpty()) {
                if (c.failures.isEmpty()) w.keep();
                c.failures << QString(
                                  "statement %1 failed (%2), then a kill at step %3 of %4 "
                                  "(%5):\n  ")
                                      .arg(f)
                                      .arg(failed.values.value("failed"))
                                      .arg(m)
                                      .arg(steps)
                                      .arg(c.failures.isEmpty() ? w.path() : QString("removed")) +
                                  bad.join("\n  ");
            }
        }
    }
    std::printf(
        "[launch] %s: %d failed writes restored the safety copy, %d kills in their rollback "
        "and restore, %d as before\n",
        qPrintable(op), restores, c.kills, c.asBefore);
    RecordProperty("kills", c.kills);
    EXPECT_TRUE(c.failures.isEmpty()) << c.failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, LaunchSweep, ::testing::ValuesIn(OperationList()),
                         [](const auto& info) { return info.param; });

}  // namespace
