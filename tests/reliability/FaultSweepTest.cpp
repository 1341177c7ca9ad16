// Every operation of the scenario run again and again with one failure
// injected each time: at the N-th statement (the database layer's hook fails
// it with its own driver message), or at the N-th step of a whole-file copy
// (the file layer's hook fails it with EIO, as a full or failing disk
// would). Whatever fails, the book is exactly as before the operation or,
// when only a read the operation can do without failed, exactly as after it;
// a failed write is shown once, with the step's text before the driver's
// message; nothing claims success when the book is as before; ids drawn stay
// within what the operation draws, and the book stays consistent.
//
// On CI about kSample steps per operation are tried; LEDGORA_SWEEP=full
// tries every one.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/DateModel.h"
#include "platform/db/TestHook.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"
#include "tests/reliability/scenario/FaultVfs.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

constexpr long kSample = 8;
const QString kInjected = QStringLiteral("注入的故障");

long counted = 0;
long failAt = 0;
QString failedSql;  // the statement that was failed, for the report

bool countStatement(const QString&, QString&) {
    ++counted;
    return true;
}
bool failStatement(const QString& sql, QString& error) {
    if (++counted != failAt) return true;
    failedSql = sql.simplified();
    error = kInjected;
    return false;
}
// "placed" comes after the target is in place: nothing left there to fail.
bool countFileStep(const char* step) {
    if (std::strcmp(step, "placed") != 0) ++counted;
    return true;
}
bool failFileStep(const char* step) {
    if (std::strcmp(step, "placed") == 0 || ++counted != failAt) return true;
    failedSql = QString::fromLatin1(step);
    return false;
}

// Inside SQLite: the N-th call of one kind to its files. Only while a
// statement hook is on: the scenario takes it off for what is the user's
// choice, not a step of the operation (the row an undo undoes).
VfsCall vfsCall = VfsCall::Read;
VfsFault vfsFault = VfsFault::Fail;
bool passStatement(const QString&, QString&) { return true; }
VfsFault countVfsCall(VfsCall call, const char*) {
    if (call == vfsCall && db::statementHook) ++counted;
    return VfsFault::None;
}
VfsFault failVfsCall(VfsCall call, const char* file) {
    if (call != vfsCall || !db::statementHook || ++counted != failAt) return VfsFault::None;
    failedSql =
        QString("%1 of %2")
            .arg(QString::fromLatin1(VfsCallName(call)), QString::fromUtf8(file).section('/', -1));
    return vfsFault;
}

// Removes the hooks however the test ends.
struct Hooks {
    Hooks(db::StatementHook s, FileStepHook f, VfsHook v = nullptr) {
        counted = 0;
        failedSql.clear();
        db::statementHook = s;
        fileStepHook = f;
        vfsHook = v;
    }
    ~Hooks() {
        db::statementHook = nullptr;
        fileStepHook = nullptr;
        vfsHook = nullptr;
    }
};

bool isRead(const QString& sql) {
    return sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
           sql.startsWith(QLatin1String("pragma"), Qt::CaseInsensitive);
}

enum class Kind { Statement, FileStep, Vfs };

// What a password change's check of its copy says when the copy's rekey
// failed part-way.
const QString kRekeyCheckFailed = QStringLiteral("file is encrypted or is not a database");

struct Sweep {
    int tried = 0, asBefore = 0, asAfter = 0, reopened = 0;
    QSet<QString> stepTexts;  // what stood before the driver's message
    QStringList failures;
};

// One run with the N-th statement or file step failed.
void runOnce(Kind kind, const QString& op, long n, const State& before, const State& after,
             Sweep& sweep) {
    WorkFolder w;
    auto l = std::make_unique<Launched>(w.path());
    ASSERT_TRUE(l->ready());
    l->prompts().clear();
    failAt = n;
    {
        Hooks h(kind == Kind::Statement ? failStatement
                : kind == Kind::Vfs     ? passStatement
                                        : nullptr,
                kind == Kind::FileStep ? failFileStep : nullptr,
                kind == Kind::Vfs ? failVfsCall : nullptr);
        RunOperation(op);
    }
    ++sweep.tried;
    // SQLite's own message for the failed call: a short write is a full disk.
    const QString fault = kind == Kind::Statement  ? kInjected
                          : kind == Kind::FileStep ? SystemErrorText(EIO)
                          : vfsFault == VfsFault::ShortWrite
                              ? QStringLiteral("database or disk is full")
                              : QStringLiteral("disk I/O error");
    QStringList shown, successes, warnings;
    // The id counter shows its own failure, the driver's message alone, as
    // information.
    bool counter = failedSql.contains(QLatin1String(" Seq "));
    const std::vector<ui::Prompt> prompts = l->prompts().shown();
    const QStringList promptTexts = l->prompts().texts();
    // A failed reopen of the book (the reset's, after its file is in place)
    // leaves the connection closed until the next launch, which must find
    // the book as before or after.
    if (!l->model().ConnectQV.isOpen()) {
        ++sweep.reopened;
        l.reset();
        l = std::make_unique<Launched>(w.path());
        if (!l->ready()) {
            sweep.failures
                << QString("the launch after a failed reopen failed (%1)").arg(failedSql);
            return;
        }
    }
    for (const ui::Prompt& p : prompts) {
        if (p.text.contains(fault)) shown << p.text;
        // Inside SQLite the failed call may be the counter's statement's.
        if (kind == Kind::Vfs && p.text == fault && p.kind == ui::PromptKind::ShowMsg &&
            p.level == 0)
            counter = true;
        if (p.kind == ui::PromptKind::ShowMsg && p.level == 0 && !p.text.contains(fault))
            successes << p.text;
        if (p.kind == ui::PromptKind::ShowMsg && p.level >= 1) warnings << p.text;
    }
    // SQLCipher's rekey reports a write that failed inside it as done: the
    // password change then refuses the copy at its check, naming the file.
    if (op == QLatin1String("rekey") && kind == Kind::Vfs && shown.isEmpty())
        for (const ui::Prompt& p : prompts)
            if (p.kind == ui::PromptKind::ShowMsg && p.level == 2 &&
                p.text.startsWith(QStringLiteral("密码修改失败！")) &&
                p.text.endsWith(kRekeyCheckFailed))
                shown << p.text;
    QStringList bad;
    const State s = ReadState(l->model());
    const bool write = kind == Kind::FileStep || (kind == Kind::Statement && !isRead(failedSql)) ||
                       (kind == Kind::Vfs && vfsCall != VfsCall::Read);
    if (s == before) {
        ++sweep.asBefore;
        if (!successes.isEmpty()) bad << "success claimed: " + successes.join(" / ");
        if (shown.size() > 1) bad << "shown more than once: " + shown.join(" / ");
        if (write && shown.size() != 1)
            bad << "failed write not shown once: " + promptTexts.join(" / ");
        if (!write && shown.isEmpty() && warnings.isEmpty())
            bad << "failed read left no message: " + promptTexts.join(" / ");
    } else if (s == after) {
        ++sweep.asAfter;
        if (write) bad << "a failed write still gave the book after the operation";
    } else {
        bad << "between before and after:\n" +
                   Difference(before.finance + before.catalogue, s.finance + s.catalogue);
    }
    for (const QString& t : shown) {
        const QString prefix = t.left(t.indexOf(fault)).trimmed();
        sweep.stepTexts << prefix;
        if (write && kind != Kind::FileStep && prefix.isEmpty() && !counter)
            bad << "no step text before the driver's message: " + t;
    }
    bad << CountersOutside(s, before, after) << CheckOpenModel(l->model());
    if (!bad.isEmpty())
        sweep.failures << QString("%1 %2 failed (%3):\n  ")
                                  .arg(kind == Kind::Statement  ? "statement"
                                       : kind == Kind::FileStep ? "file step"
                                                                : "call inside SQLite")
                                  .arg(n)
                                  .arg(failedSql) +
                              bad.join("\n  ");
}

class FaultSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultSweep, AnyFailedStepIsShownOnceAndLeavesTheBookBeforeOrAfter) {
    const QString op = QString::fromStdString(GetParam());
    State before, after;
    {
        Launched l(SeedFolder());
        ASSERT_TRUE(l.ready());
        before = ReadState(l.model());
    }
    long statements = 0, fileSteps = 0;
    {
        WorkFolder w;
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        {
            Hooks h(countStatement, nullptr);
            RunOperation(op);
            statements = counted;
        }
        after = ReadState(l.model());
    }
    {
        WorkFolder w;
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        Hooks h(nullptr, countFileStep);
        RunOperation(op);
        fileSteps = counted;
    }
    ASSERT_GT(statements, 0);

    Sweep sweep;
    for (const long n : StepsToTry(statements, kSample))
        runOnce(Kind::Statement, op, n, before, after, sweep);
    for (const long n : StepsToTry(fileSteps, kSample))
        runOnce(Kind::FileStep, op, n, before, after, sweep);
    QStringList texts = sweep.stepTexts.values();
    texts.sort();
    std::printf(
        "[fault] %s: %ld statements, %ld file steps, %d faults injected (%d as before, "
        "%d as after); step texts: %s\n",
        qPrintable(op), statements, fileSteps, sweep.tried, sweep.asBefore, sweep.asAfter,
        qPrintable(texts.join(" | ")));
    RecordProperty("faults", sweep.tried);
    EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join('\n').toStdString();
}

// The same inside SQLite: each of its reads, writes (and short writes), syncs,
// truncates and deletes in turn fails in the middle of a statement or a
// commit, through a VFS over the system's own. A failed read may be one the
// operation can do without; anything else leaves the book as before, shown
// once with the step's text before SQLite's message.
TEST_P(FaultSweep, AFailedCallInsideSqliteIsShownOnceAndLeavesTheBookAsBefore) {
    InstallFaultVfs();
    const QString op = QString::fromStdString(GetParam());
    State before, after;
    {
        Launched l(SeedFolder());
        ASSERT_TRUE(l.ready());
        before = ReadState(l.model());
    }
    {
        WorkFolder w;
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        RunOperation(op);
        after = ReadState(l.model());
    }
    const struct {
        VfsCall call;
        VfsFault fault;
        const char* name;
    } kinds[] = {{VfsCall::Read, VfsFault::Fail, "reads"},
                 {VfsCall::Write, VfsFault::Fail, "writes"},
                 {VfsCall::Write, VfsFault::ShortWrite, "short writes"},
                 {VfsCall::Sync, VfsFault::Fail, "syncs"},
                 {VfsCall::Truncate, VfsFault::Fail, "truncates"},
                 {VfsCall::Delete, VfsFault::Fail, "deletes"}};
    Sweep sweep;
    QStringList counts;
    for (const auto& k : kinds) {
        vfsCall = k.call;
        vfsFault = k.fault;
        long calls = 0;
        {
            WorkFolder w;
            Launched l(w.path());
            ASSERT_TRUE(l.ready());
            Hooks h(passStatement, nullptr, countVfsCall);
            RunOperation(op);
            calls = counted;
        }
        counts << QString("%1 %2").arg(calls).arg(k.name);
        // On CI the middle one of each kind.
        const std::vector<long> at = FullSweep() || calls <= 1 ? StepsToTry(calls, calls)
                                                               : std::vector<long>{(calls + 1) / 2};
        for (const long n : at) runOnce(Kind::Vfs, op, n, before, after, sweep);
    }
    QStringList texts = sweep.stepTexts.values();
    texts.sort();
    std::printf(
        "[fault] %s inside SQLite: %s; %d faults injected (%d as before, %d as after, %d of "
        "them read at the next launch after a failed reopen); step texts: %s\n",
        qPrintable(op), qPrintable(counts.join(", ")), sweep.tried, sweep.asBefore, sweep.asAfter,
        sweep.reopened, qPrintable(texts.join(" | ")));
    RecordProperty("faults", sweep.tried);
    EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep, ::testing::ValuesIn(OperationList()),
                         [](const auto& info) { return info.param; });

}  // namespace
