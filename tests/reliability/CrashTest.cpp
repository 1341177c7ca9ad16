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

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <cstring>
#include <set>

#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "platform/db/Query.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

extern char** environ;

using namespace reliability;

namespace {

constexpr long kSample = 10;

struct HelperRun {
    bool killed = false;    // ended by its own SIGKILL at the step asked for
    bool finished = false;  // ended normally with exit code 0
    QString end;            // how it ended, in words
    long steps = -1;
    long commit = -1;
    QStringList prompts;
    QString output;
};

// The child's end, as a wait status tells it.
QString endText(int status) {
    if (WIFSIGNALED(status))
        return QString("signal %1 (%2)").arg(WTERMSIG(status)).arg(strsignal(WTERMSIG(status)));
    if (WIFEXITED(status)) return QString("exit code %1").arg(WEXITSTATUS(status));
    return QString("wait status %1").arg(status);
}

// Runs the helper with its output in files and waits for its end (a minute
// at most), which is read from its wait status: QProcess does not say which
// signal ended a child.
HelperRun runHelper(const QString& folder, const QString& op, long killAt) {
    HelperRun r;
    QTemporaryFile out, err;
    if (!out.open() || !err.open()) {
        r.end = r.output = QStringLiteral("no files for the helper's output");
        return r;
    }
    const QByteArray program = QByteArrayLiteral(LEDGORA_CRASH_HELPER);
    const QByteArray a1 = QFile::encodeName(folder), a2 = op.toLocal8Bit(),
                     a3 = QByteArray::number(qlonglong(killAt));
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(a1.constData()),
                    const_cast<char*>(a2.constData()), const_cast<char*>(a3.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.handle(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.handle(), STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        r.end = r.output = QStringLiteral("helper did not start: ") + strerror(spawned);
        return r;
    }
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 60000; ++waited) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            ended = true;
            break;
        }
        if (w < 0 && errno != EINTR) break;
        ::usleep(1000);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        r.end = r.output = QStringLiteral("helper did not finish");
        return r;
    }
    out.seek(0);
    err.seek(0);
    const QString stdoutText = QString::fromUtf8(out.readAll());
    const QString stderrText = QString::fromUtf8(err.readAll());
    r.output = stdoutText + stderrText;
    r.end = endText(status);
    r.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Its own kill: SIGKILL, and the mark of the step written just before it.
    const QStringList errLines = stderrText.split('\n', Qt::SkipEmptyParts);
    const bool marked =
        !errLines.isEmpty() && errLines.last() == QStringLiteral("killed=%1").arg(killAt);
    r.killed = killAt > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && marked;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !marked)
        r.end += QStringLiteral(", not at step %1").arg(killAt);
    for (const QString& line : stdoutText.split('\n')) {
        if (line.startsWith("steps=")) r.steps = line.mid(6).toLong();
        if (line.startsWith("commit=")) r.commit = line.mid(7).toLong();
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
        // Under the key in use: a copy left on the other key of a password change fails.
        const QByteArray sum = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1) +
                               CurrentInstallSettings().dbPasswordHex.toLatin1();
        if (!checked.contains(sum)) checked.insert(sum, CheckFinanceFile(f));
        bad << checked.value(sum);
    }
    return bad;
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
        bad << checkCopies(w.path());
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

namespace {

// ---- A full disk: the same operations with every file they write limited
// to a size (RLIMIT_FSIZE in the child), from nothing at all to more than
// the book needs.

QByteArray sha1Of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// The copies an operation must leave alone: the manual backups, and the exit
// copy unless the operation is the exit copy itself.
QMap<QString, QByteArray> earlierCopies(const QString& folder, const QString& op) {
    QMap<QString, QByteArray> out;
    // A password change rewrites every copy; checkCopies finds them all on the key in use.
    if (op == "rekey") return out;
    const QString bak = folder + "data/bakdb/";
    for (const QString& f : QDir(bak).entryList({"*.mdb"}, QDir::Files)) out[f] = sha1Of(bak + f);
    if (op != "exit_copy") out["logout/Ledgora.mdb"] = sha1Of(bak + "logout/Ledgora.mdb");
    return out;
}

class DiskFullTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DiskFullTest, EachOperationSucceedsOrFailsWithItsMessage) {
    const QString op = QString::fromStdString(GetParam());
    State before, after;
    {
        Launched l(SeedFolder());
        ASSERT_TRUE(l.ready());
        before = ReadState(l.model());
    }
    {
        WorkFolder w;
        ASSERT_TRUE(runHelper(w.path(), op, 0).finished);
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        after = ReadState(l.model());
    }
    const QMap<QString, QByteArray> copies = earlierCopies(SeedFolder(), op);
    const long limits[] = {0,     100,   512,   1024,  2048,  4096,  8192,
                           12288, 16384, 17407, 17408, 20480, 32768, 1 << 20};
    const long count = long(std::size(limits));
    int tried = 0, ok = 0, failed = 0;
    QStringList failures;
    for (const long i : StepsToTry(count, 5)) {
        const long limit = limits[i - 1];
        WorkFolder w;
        ++tried;
        QProcess p;
        p.start(QStringLiteral(LEDGORA_CRASH_HELPER),
                {w.path(), op, QString("fsize:%1").arg(limit)});
        QStringList bad, prompts;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode())
            bad << "the operation did not end normally: " + QString::fromUtf8(p.readAll());
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
            if (line.startsWith("prompt=")) prompts << line.mid(7);
        const QStringList errors = prompts.filter(QRegularExpression("^[12]:"));
        const QStringList successes = prompts.filter(QRegularExpression("^0:.*成功"));
        {
            Launched l(w.path());
            if (!l.ready()) {
                bad << "launch failed: " + l.prompts().texts().join(" / ");
            } else {
                const State s = ReadState(l.model());
                if (s == before) {
                    ++failed;
                    if (!successes.isEmpty()) bad << "success claimed: " + successes.join(" / ");
                    if (prompts.isEmpty()) bad << "failed without a message";
                } else if (s == after) {
                    ++ok;
                    if (!errors.isEmpty()) bad << "done, yet an error shown: " + errors.join(" / ");
                } else {
                    bad << "between before and after:\n" +
                               Difference(before.finance + before.catalogue,
                                          s.finance + s.catalogue);
                }
                bad << CountersOutside(s, before, after) << CheckOpenModel(l.model());
            }
        }
        bad << checkCopies(w.path());
        const QMap<QString, QByteArray> now = earlierCopies(w.path(), op);
        for (auto it = copies.begin(); it != copies.end(); ++it)
            if (now.value(it.key()) != it.value()) bad << "copy changed: " + it.key();
        QStringList left = LeftoverFiles(w.path());
        left.removeAll("data/Ledgora.mdb.old");
        if (!left.isEmpty()) bad << "left behind: " + left.join(", ");
        if (!bad.isEmpty())
            failures << QString("files limited to %1 bytes (%2):\n  ")
                                .arg(limit)
                                .arg(prompts.join(" / ")) +
                            bad.join("\n  ");
    }
    std::printf("[disk full] %s: %d limits tried, %d done, %d refused with a message\n",
                qPrintable(op), tried, ok, failed);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, DiskFullTest, ::testing::ValuesIn(OperationList()),
                         [](const auto& info) { return info.param; });

}  // namespace
