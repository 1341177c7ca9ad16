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

#include "core/DateModel.h"
#include "platform/db/TestHook.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"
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

// Removes the hooks however the test ends.
struct Hooks {
    Hooks(db::StatementHook s, FileStepHook f) {
        counted = 0;
        failedSql.clear();
        db::statementHook = s;
        fileStepHook = f;
    }
    ~Hooks() {
        db::statementHook = nullptr;
        fileStepHook = nullptr;
    }
};

bool isRead(const QString& sql) {
    return sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
           sql.startsWith(QLatin1String("pragma"), Qt::CaseInsensitive);
}

enum class Kind { Statement, FileStep };

struct Sweep {
    int tried = 0, asBefore = 0, asAfter = 0;
    QSet<QString> stepTexts;  // what stood before the driver's message
    QStringList failures;
};

// One run with the N-th statement or file step failed.
void runOnce(Kind kind, const QString& op, long n, const State& before, const State& after,
             Sweep& sweep) {
    WorkFolder w;
    Launched l(w.path());
    ASSERT_TRUE(l.ready());
    l.prompts().clear();
    failAt = n;
    {
        Hooks h(kind == Kind::Statement ? failStatement : nullptr,
                kind == Kind::FileStep ? failFileStep : nullptr);
        RunOperation(op);
    }
    ++sweep.tried;
    const QString fault = kind == Kind::Statement ? kInjected : SystemErrorText(EIO);
    QStringList shown, successes, warnings;
    // The id counter shows its own failure, the driver's message alone, as
    // information.
    const bool counter = failedSql.contains(QLatin1String(" Seq "));
    for (const ui::Prompt& p : l.prompts().shown()) {
        if (p.text.contains(fault)) shown << p.text;
        if (p.kind == ui::PromptKind::ShowMsg && p.level == 0 && !p.text.contains(fault))
            successes << p.text;
        if (p.kind == ui::PromptKind::ShowMsg && p.level >= 1) warnings << p.text;
    }
    QStringList bad;
    const State s = ReadState(l.model());
    const bool write = kind == Kind::FileStep || !isRead(failedSql);
    if (s == before) {
        ++sweep.asBefore;
        if (!successes.isEmpty()) bad << "success claimed: " + successes.join(" / ");
        if (shown.size() > 1) bad << "shown more than once: " + shown.join(" / ");
        if (write && shown.size() != 1)
            bad << "failed write not shown once: " + l.prompts().texts().join(" / ");
        if (!write && shown.isEmpty() && warnings.isEmpty())
            bad << "failed read left no message: " + l.prompts().texts().join(" / ");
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
        if (write && kind == Kind::Statement && prefix.isEmpty() && !counter)
            bad << "no step text before the driver's message: " + t;
    }
    bad << CountersOutside(s, before, after) << CheckOpenModel(l.model());
    if (!bad.isEmpty())
        sweep.failures << QString("%1 %2 failed (%3):\n  ")
                                  .arg(kind == Kind::Statement ? "statement" : "file step")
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

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep, ::testing::ValuesIn(OperationList()),
                         [](const auto& info) { return info.param; });

}  // namespace
