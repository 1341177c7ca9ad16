// Every operation of the scenario on a full disk, in a child process (the
// crash helper) whose files are limited in size (RLIMIT_FSIZE, SIGXFSZ
// ignored: a write past the limit fails with EFBIG):
//
// - from the start, with limits taken from the seeded book's real size S and
//   page size P: 0, S - 1 (no whole-file copy of the book fits), S (the copy
//   fits, the book cannot grow), S + P (one page more) and 1 MB;
// - from step N on (the disk fills up in the middle of the operation: after
//   step N - 1 no file can take another byte), for each step N of the
//   operation, as the crash sweep counts them: the copies, the counter, every
//   statement and every write and sync of SQLite's in the transaction, the
//   commit and the restore that follows a failure.
//
// The next launch finds the book exactly as before or as after the
// operation, every copy whole, the earlier copies unchanged and no temporary
// file left. Done: no error shown. Refused: no success claimed, and every
// message is a failed step's own: its fixed text followed by SQLite's message
// or the cause of the file system, the counter's message alone, or (after a
// failure in the transaction) the restore's, which names itself.
//
// On CI the book's size from the start and the steps where each phase
// begins are tried;
// LEDGORA_SWEEP=full tries every limit and every step.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <set>

#include "core/DateModel.h"
#include "platform/db/Query.h"
#include "platform/sys/FileCopy.h"
#include "platform/ui/XlsxCheck.h"
#include "tests/reliability/HelperSupport.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

QByteArray sha1Of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// The copies an operation must leave alone: the manual backups, and the exit
// copy unless the operation is the exit copy itself.
QMap<QString, QByteArray> earlierCopies(const QString& folder, const QString& op) {
    QMap<QString, QByteArray> out;
    // A password change rewrites every copy; CheckCopies finds them all on the key in use.
    if (op == "rekey") return out;
    const QString bak = folder + "data/bakdb/";
    for (const QString& f : QDir(bak).entryList({"*.mdb"}, QDir::Files)) out[f] = sha1Of(bak + f);
    if (op != "exit_copy") out["logout/Ledgora.mdb"] = sha1Of(bak + "logout/Ledgora.mdb");
    return out;
}

// The steps where each phase of an operation begins, from its trace: the
// first whole-file copy, the counter, the first and second write of the
// transaction, its commit, and the first write to the book after the
// journal is synced (the disk fills up between the two).
std::vector<long> phaseSteps(const QStringList& trace) {
    std::set<long> out;
    long writes = 0, syncsAfterCommit = -1;
    bool copy = false, counter = false, inTransaction = false;
    for (long i = 0; i < trace.size(); ++i) {
        const QString& s = trace[i];
        const long n = i + 1;
        if (!copy && s.startsWith("file create")) {
            copy = true;
            out.insert(n);
        } else if (!counter && s.startsWith("statement update Seq")) {
            counter = true;
            out.insert(n);
        } else if (s.startsWith("statement BEGIN")) {
            inTransaction = true;
            writes = 0;
        } else if (inTransaction &&
                   s.contains(QRegularExpression("^statement (insert|update|delete)",
                                                 QRegularExpression::CaseInsensitiveOption))) {
            if (++writes <= 2) out.insert(n);
        } else if (inTransaction && s.startsWith("statement COMMIT")) {
            out.insert(n);
            inTransaction = false;
            syncsAfterCommit = 0;
        } else if (syncsAfterCommit >= 0 && s.startsWith("sqlite sync")) {
            ++syncsAfterCommit;
        } else if (syncsAfterCommit == 2 && s.startsWith("sqlite write")) {
            out.insert(n);
            syncsAfterCommit = -1;
        }
    }
    return {out.begin(), out.end()};
}

// The causes a full disk gives: SQLite's, and the file system's for a
// whole-file copy (in the user's words, or the system's own where the
// window shows that).
const QStringList& sqliteCauses() {
    static const QStringList c = {"disk I/O error", "database or disk is full"};
    return c;
}
const QStringList& fileCauses() {
    static const QStringList c = {FileErrorText(EFBIG), SystemErrorText(EFBIG)};
    return c;
}

bool endsWithCause(const QString& text, const QStringList& causes, QString& prefix) {
    for (const QString& c : causes)
        if (text.endsWith(c)) {
            prefix = text.left(text.size() - c.size());
            return true;
        }
    return false;
}

// Where a refused run failed, from its messages; empty when a message is
// not a failed step's own.
struct Verdict {
    QString where;  // "copy", "counter", "transaction"
    bool restoreFailed = false;
    QString bad;
};

Verdict judge(const QStringList& prompts) {
    Verdict v;
    QStringList messages;  // what is shown apart from the questions
    for (const QString& p : prompts)
        if (!p.startsWith("-1:")) messages << p;
    if (messages.isEmpty()) {
        v.bad = "refused without a message";
        return v;
    }
    const QString first = messages[0].mid(2);
    const int level = messages[0].left(1).toInt();
    QString prefix;
    if (level == 0 && sqliteCauses().contains(first)) {
        v.where = "counter";  // the counter shows the driver's message alone
    } else if (level == 2 && endsWithCause(first, fileCauses(), prefix) &&
               (prefix.isEmpty() || prefix.endsWith(QString("：")))) {
        v.where = "copy";  // a reset's copy names itself as a restore does
    } else if (level == 2 && endsWithCause(first, sqliteCauses(), prefix) &&
               (prefix.endsWith(',') || prefix.endsWith(QString("，")) ||
                prefix.endsWith(QString("：")))) {
        v.where = "transaction";
    } else if (level == 2 && first.startsWith(QString("密码修改失败！")) &&
               (endsWithCause(first, fileCauses(), prefix) ||
                endsWithCause(first, sqliteCauses(), prefix) ||
                // SQLCipher's rekey reports a write that failed inside it as
                // done: the check of the copy refuses it, naming the file.
                first.endsWith(QString("：file is encrypted or is not a database")))) {
        v.where = "copy";  // a password change fails on one of its copies
    } else {
        v.bad = "not a failed step's own message: " + messages[0];
        return v;
    }
    if (messages.size() > 1) {
        // After a failed write (an id drawn inside the transaction among
        // them) the restore of the safety copy, which names itself; after
        // the exit copy's counter, the exit copy's own text.
        static const QRegularExpression restore("^2:恢复备份数据失败：(.*)$");
        const QRegularExpressionMatch m = restore.match(messages[1]);
        if (v.where != "copy" && m.hasMatch() && fileCauses().contains(m.captured(1)))
            v.restoreFailed = true;
        else if (!(v.where == "counter" && messages[1] == "2:取备份序列值失败"))
            v.bad = "a second message that is not the restore's: " + messages[1];
    }
    if (messages.size() > 2) v.bad = "more than two messages: " + messages.join(" / ");
    return v;
}

struct Tally {
    int runs = 0, done = 0, copy = 0, counter = 0, transaction = 0, restoreFailed = 0;
    QSet<QString> texts;
    QStringList failures;
};

void runOnce(const QString& op, const QString& mode, const State& before, const State& after,
             const QMap<QString, QByteArray>& copies, Tally& t) {
    WorkFolder w;
    ++t.runs;
    const QMap<QString, QByteArray> filesBefore = FolderFiles(w.path());
    const HelperRun r = RunCrashHelper(w.path(), op, mode);
    QStringList bad;
    if (!r.finished) bad << "the operation did not end normally: " + r.output;
    const QStringList errors = r.prompts.filter(QRegularExpression("^[12]:"));
    {
        Launched l(w.path());
        if (!l.ready()) {
            bad << "launch failed: " + l.prompts().texts().join(" / ");
        } else {
            const State s = ReadState(l.model());
            if (s == before) {
                const Verdict v = judge(r.prompts);
                if (!v.bad.isEmpty()) bad << v.bad;
                if (!r.prompts.filter(QRegularExpression("^0:.*成功")).isEmpty())
                    bad << "success claimed: " + r.prompts.join(" / ");
                if (v.where == "copy") ++t.copy;
                if (v.where == "counter") ++t.counter;
                if (v.where == "transaction") ++t.transaction;
                if (v.restoreFailed) ++t.restoreFailed;
                for (const QString& p : r.prompts)
                    if (!p.startsWith("-1:")) t.texts << p.mid(2);
            } else if (s == after) {
                ++t.done;
                if (!errors.isEmpty()) bad << "done, yet an error shown: " + errors.join(" / ");
            } else {
                bad << "between before and after:\n" +
                           Difference(before.finance + before.catalogue, s.finance + s.catalogue);
            }
            // A restore's aside copy of the book may stay (its failure
            // message names it as where the book is kept).
            bad << CountersOutside(s, before, after) << CheckOpenModel(l.model())
                << UnaccountedFiles(l.model(), w.path(), filesBefore, {"data/Ledgora.mdb.old"},
                                    s.dbKey != before.dbKey);
        }
    }
    bad << CheckCopies(w.path());
    const QMap<QString, QByteArray> now = earlierCopies(w.path(), op);
    for (auto it = copies.begin(); it != copies.end(); ++it)
        if (now.value(it.key()) != it.value()) bad << "copy changed: " + it.key();
    if (!bad.isEmpty()) {
        if (t.failures.isEmpty()) w.keep();
        t.failures << QString("%1 (%2; %3):\n  ")
                              .arg(mode, r.prompts.join(" / "),
                                   t.failures.isEmpty() ? w.path() : QString("removed")) +
                          bad.join("\n  ");
    }
}

class DiskFullTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DiskFullTest, EachOperationSucceedsOrFailsWithItsStepsMessage) {
    const QString op = QString::fromStdString(GetParam());
    State before, after;
    long pageSize = 0;
    {
        Launched l(SeedFolder());
        ASSERT_TRUE(l.ready());
        before = ReadState(l.model());
        db::Query q(&l.model().ConnectQV);
        q.setSql("PRAGMA page_size");
        QString err;
        ASSERT_TRUE(q.open(err)) << err.toStdString();
        pageSize = q.field(0).asInteger();
    }
    ASSERT_GT(pageSize, 0);
    HelperRun counted;
    {
        WorkFolder w;
        counted = RunCrashHelper(w.path(), op, "0", true);
        ASSERT_TRUE(counted.finished) << counted.output.toStdString();
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        after = ReadState(l.model());
    }
    const long steps = counted.trace.size();
    ASSERT_GT(steps, 0);
    const long book = long(QFileInfo(SeedFolder() + "data/Ledgora.mdb").size());
    const QMap<QString, QByteArray> copies = earlierCopies(SeedFolder(), op);

    // From the start: every limit on the full sweep, otherwise the book's
    // size (the copies fit, the book cannot grow); the stepped runs below
    // fail the copies.
    const std::vector<long> fromStart =
        FullSweep() ? std::vector<long>{0, book - 1, book, book + pageSize, 1 << 20}
                    : std::vector<long>{book};
    Tally start, stepped;
    for (const long limit : fromStart)
        runOnce(op, QString("fsize:%1").arg(limit), before, after, copies, start);
    std::vector<long> at;
    if (FullSweep())
        for (long n = 1; n <= steps; ++n) at.push_back(n);
    else
        at = phaseSteps(counted.trace);
    for (const long n : at)
        runOnce(op, QString("fsize:0@%1").arg(n), before, after, copies, stepped);

    QStringList texts = (start.texts + stepped.texts).values();
    texts.sort();
    std::printf(
        "[disk full] %s (book %ld bytes, pages of %ld): %d limits from the start: %d done, "
        "%d refused at a copy, %d at the counter, %d in the transaction (%d restores failed); "
        "full from step N, %d of %ld steps: %d done, %d refused at a copy, %d at the counter, "
        "%d in the transaction (%d restores failed); messages: %s\n",
        qPrintable(op), book, pageSize, start.runs, start.done, start.copy, start.counter,
        start.transaction, start.restoreFailed, stepped.runs, steps, stepped.done, stepped.copy,
        stepped.counter, stepped.transaction, stepped.restoreFailed, qPrintable(texts.join(" | ")));
    RecordProperty("runs", start.runs + stepped.runs);
    // A booking or an undo fails in its transaction when the disk fills up
    // there, and the restore after it fails too.
    if (!QStringList{"manual_backup", "restore", "reset", "exit_copy", "rekey"}.contains(op)) {
        EXPECT_GT(stepped.transaction, 0);
        EXPECT_GT(stepped.restoreFailed, 0);
    }
    EXPECT_TRUE(start.failures.isEmpty()) << start.failures.join('\n').toStdString();
    EXPECT_TRUE(stepped.failures.isEmpty()) << stepped.failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, DiskFullTest, ::testing::ValuesIn(OperationList()),
                         [](const auto& info) { return info.param; });

}  // namespace
