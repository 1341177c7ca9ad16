// Runs one operation of the reliability scenario on a program folder, the
// way the program launches and runs it, and kills itself with SIGKILL at the
// N-th step: a statement (the database layer's hook), a step of a whole-file
// write (the file layer's hook), or a write, sync, truncate or delete that
// SQLite makes on a database or journal file (a VFS over the system's own), or
// a step of a database password change.
//
//   ledgora-crash-helper FOLDER OPERATION N
//   ledgora-crash-helper FOLDER OPERATION fsize:BYTES[@N]
//   ledgora-crash-helper FOLDER - launch:N
//   ledgora-crash-helper FOLDER OPERATION fail:F:N
//
// The second form runs the operation with the files it may grow limited to
// BYTES (RLIMIT_FSIZE, SIGXFSZ ignored: a write past it fails with EFBIG), as
// on a full disk, from the start or from step N on (the disk fills up then),
// and prints what N = 0 prints.
//
// launch:N counts the steps of the launch itself (what it recovers after a
// kill: a journal played back, temporary copies removed) and kills at the
// N-th; N = 0 prints "steps=<count>" and ends after the launch.
//
// fail:F:N fails the F-th statement of the operation (with a message of its
// own) and counts from there: the rollback and the restore that follow are
// killed at their N-th step. N = 0 prints "failed=<statement>", the steps
// after it and every message shown.
//
// N = 0 runs the operation to its end and prints "steps=<count>" and every
// message shown ("prompt=<level>:<text>"). Nothing is counted before the
// operation starts, so launching and opening the files are never cut.
//
// The program's own renames and removals (the file layer's change hook) are
// steps too, and so is the end of the operation ("end", after its last
// write). N = 0 also prints "commit=<step>": the last step that makes a
// change of the book or the catalogue durable, the delete of a journal of
// either database or the rename of a file over the finance database; a kill
// at any later step must find the operation done. Killing itself at step N,
// the helper first writes "killed=<N>" on stderr, so that the test can tell
// its own kill from any other end. With LEDGORA_CRASH_ABORT=1 it aborts at
// step N instead, as a crash would end it.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "admin/DbRekey.h"
#include "app/Launch.h"
#include "core/DateModel.h"
#include "platform/db/TestHook.h"
#include "platform/sys/FileHook.h"
#include "platform/sys/InstanceLock.h"
#include "platform/ui/Prompter.h"
#include "tests/reliability/scenario/FaultVfs.h"
#include "tests/reliability/scenario/Scenario.h"

namespace {

bool counting = false;
bool tracing = false;
bool aborting = false;
long steps = 0;
long killAt = 0;
long limitAt = 0;  // fsize:BYTES@N
rlim_t limitBytes = 0;

bool applyLimit() {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {limitBytes, limitBytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// LEDGORA_CRASH_TRACE=1 lists every step on stderr, to see where step N is.
void step(const char* what, const QString& detail = {}) {
    if (!counting) return;
    if (steps + 1 == limitAt) applyLimit();
    if (tracing)
        std::fprintf(stderr, "step %ld: %s %s\n", steps + 1, what, detail.toUtf8().constData());
    if (++steps == killAt) {
        if (aborting) std::abort();
        char mark[40];
        const int n = std::snprintf(mark, sizeof mark, "killed=%ld\n", steps);
        if (::write(STDERR_FILENO, mark, size_t(n)) != n) ::_exit(5);
        ::kill(::getpid(), SIGKILL);
        ::pause();
    }
}

bool onStatement(const QString& sql, QString&) {
    step("statement", sql.simplified());
    return true;
}

// fail:F:N: the F-th statement of the operation fails; counting starts there.
bool inOperation = false;
long failAt = 0;
long statementsSeen = 0;
QString failedSql;

bool onStatementOrFail(const QString& sql, QString& error) {
    if (inOperation && !counting && ++statementsSeen == failAt) {
        failedSql = sql.simplified();
        error = QStringLiteral("注入的故障");
        counting = true;
        return false;
    }
    return onStatement(sql, error);
}

bool onFileStep(const char* what) {
    step("file", QString::fromLatin1(what));
    return true;
}

// The last step that made a change of the book or the catalogue durable.
long commitStep = 0;

bool endsWith(const char* path, const char* tail) {
    const size_t n = std::strlen(path), t = std::strlen(tail);
    return n >= t && std::strcmp(path + n - t, tail) == 0;
}

// A removal of nothing changes nothing: not a step.
void onFileChange(const char* change, const char* path) {
    if (!counting) return;
    const bool rename = std::strcmp(change, "rename") == 0;
    if (!rename && ::access(path, F_OK) != 0) return;
    step(rename ? "rename" : "remove", QString::fromUtf8(path));
    if (rename && endsWith(path, "/data/Ledgora.mdb")) commitStep = steps;
    // A password change is done once its journal goes: before, the next
    // launch puts every file back.
    if (!rename && endsWith(path, "/Ledgora.key.rekey")) commitStep = steps;
}

// A password change's own steps (its renames and removals are neither a
// statement nor a step of a whole-file write): never failed, only counted.
bool onRekeyStep(const QString& what, const QString& file) {
    step("rekey", what + QLatin1Char(' ') + file);
    return false;
}

// ---- What SQLite changes in a file, counted through the fault sweep's VFS
// (which fails nothing here): a write, truncate, sync or delete.
reliability::VfsFault onVfsCall(reliability::VfsCall call, const char* file) {
    using reliability::VfsCall;
    switch (call) {
        case VfsCall::Read:
            break;
        case VfsCall::Write:
            step("sqlite write");
            break;
        case VfsCall::Truncate:
            step("sqlite truncate");
            break;
        case VfsCall::Sync:
            step("sqlite sync");
            break;
        case VfsCall::Delete:
            step("sqlite delete", QString::fromUtf8(file));
            // A rollback journal deleted: its transaction is committed.
            if (counting && (endsWith(file, "/data/Ledgora.mdb-journal") ||
                             endsWith(file, "/data/QuvanAll.mdb-journal")))
                commitStep = steps;
            break;
    }
    return reliability::VfsFault::None;
}

void installVfs() {
    reliability::InstallFaultVfs();
    reliability::vfsHook = onVfsCall;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER OPERATION N\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString operation = QString::fromLocal8Bit(argv[2]);
    const QByteArray mode = argv[3];
    const bool limited = mode.startsWith("fsize:");
    const bool launchOnly = mode.startsWith("launch:");
    const bool failing = mode.startsWith("fail:");
    killAt = limited ? 0 : std::atol(argv[3]);
    if (limited) {
        const QList<QByteArray> parts = mode.mid(6).split('@');
        limitBytes = rlim_t(parts[0].toLongLong());
        limitAt = parts.size() > 1 ? parts[1].toLong() : 0;
    }
    if (launchOnly) killAt = mode.mid(7).toLong();
    if (failing) {
        const QList<QByteArray> parts = mode.split(':');
        if (parts.size() != 3) return 2;
        failAt = parts[1].toLong();
        killAt = parts[2].toLong();
    }
    tracing = qgetenv("LEDGORA_CRASH_TRACE") == "1";
    aborting = qgetenv("LEDGORA_CRASH_ABORT") == "1";

    installVfs();
    db::statementHook = failing ? onStatementOrFail : onStatement;
    fileStepHook = onFileStep;
    fileChangeHook = onFileChange;
    SetRekeyFaultHook(onRekeyStep);

    ui::ScriptedPrompter prompts;
    prompts.answerYes(100);
    InstanceLock lock;
    std::unique_ptr<TQvModel> model;
    counting = launchOnly;
    if (PrepareLaunch(folder, lock, model, QStringLiteral("crash-helper:") + folder) !=
        LaunchResult::Ready) {
        std::fprintf(stderr, "launch failed\n");
        return 3;
    }
    if (launchOnly) {
        counting = false;
        std::printf("steps=%ld\n", steps);
        std::fflush(stdout);
        model.reset();
        return 0;
    }
    if (limited && limitAt == 0 && !applyLimit()) return 4;
    counting = !failing;
    inOperation = true;
    const bool known = reliability::RunOperation(operation);
    step("end");
    inOperation = false;
    counting = false;
    if (failing) std::printf("failed=%s\n", failedSql.toUtf8().constData());
    if (!known) {
        std::fprintf(stderr, "unknown operation\n");
        return 2;
    }
    std::printf("steps=%ld\n", steps);
    std::printf("commit=%ld\n", commitStep);
    for (const ui::Prompt& p : prompts.shown())
        std::printf("prompt=%d:%s\n", p.kind == ui::PromptKind::ShowMsg ? p.level : -1,
                    p.text.toUtf8().constData());
    std::fflush(stdout);
    model.reset();
    return 0;
}
