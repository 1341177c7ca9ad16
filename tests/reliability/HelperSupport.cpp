/*
 * Starts the crash helper as a child process and turns its exit state and two output streams into
 * a HelperRun, then offers two ways to look at the folder it leaves. The mode string is handed to
 * the child unchanged and also parsed here, so that the step the child reports on stderr can be
 * compared with the step asked for. CheckCopies keeps its results in a static table shared by
 * later calls in the process; FolderDigest keeps nothing.
 */
#include "tests/reliability/HelperSupport.h"

#include <signal.h>

#include <cstring>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include "core/InstallSettings.h"
#include "tests/reliability/scenario/Scenario.h"

namespace reliability {

namespace {

// The child's end in words.
QString endText(int code, bool signalled) {
    if (signalled) return QString("signal %1 (%2)").arg(code).arg(strsignal(code));
    return QString("exit code %1").arg(code);
}

// The step a mode kills at: N, launch:N, fail:F:N; none for a disk limit.
long killStepOf(const QString& mode) {
    // The limit must not be read as a step. Otherwise the number is the last part: "launch:7"
    // gives 7 and "fail:3:12" gives 12, while "fail:3:0" gives 0, a run that is not to be killed.
    // Text that is no number gives 0 too.
    if (mode.startsWith(QLatin1String("fsize:"))) return 0;
    if (mode.startsWith(QLatin1String("launch:"))) return mode.mid(7).toLong();
    if (mode.startsWith(QLatin1String("fail:"))) return mode.section(QLatin1Char(':'), 2).toLong();
    return mode.toLong();
}

}  // namespace

// The helper's output goes through pipes: a file would fall under the
// limit of a full disk too.
HelperRun RunCrashHelper(const QString& folder, const QString& op, const QString& mode,
                         bool trace) {
    HelperRun r;
    const long killAt = killStepOf(mode);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value inherited from the caller's environment would otherwise turn tracing on in runs that
    // did not ask for it.
    env.remove(QStringLiteral("LEDGORA_CRASH_TRACE"));
    if (trace) env.insert(QStringLiteral("LEDGORA_CRASH_TRACE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LEDGORA_CRASH_HELPER), {folder, op, mode});
    if (!p.waitForStarted(30000)) {
        r.end = r.output = QStringLiteral("helper did not start: ") + p.errorString();
        return r;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits again so that the child has ended before p is destroyed; finished and killed stay
        // false and steps stays -1.
        p.waitForFinished();
        r.end = r.output = QStringLiteral("helper did not finish");
        return r;
    }
    // Qt gives the signal that ended a child as its exit code.
    const bool signalled = p.exitStatus() == QProcess::CrashExit;
    r.end = endText(p.exitCode(), signalled);
    const QString stdoutText = QString::fromUtf8(p.readAllStandardOutput());
    const QString stderrText = QString::fromUtf8(p.readAllStandardError());
    r.output = r.end + QLatin1Char('\n') + stdoutText + stderrText;
    r.finished = !signalled && p.exitCode() == 0;
    // Its own kill: SIGKILL, and the mark of the step written just before it.
    const QStringList errLines = stderrText.split('\n', Qt::SkipEmptyParts);
    const bool sigkill = signalled && p.exitCode() == SIGKILL;
    // The mark must be the last non-empty line: for "launch:7" that is "killed=7". Anything
    // written after it means the child ran on past the step.
    const bool marked =
        !errLines.isEmpty() && errLines.last() == QStringLiteral("killed=%1").arg(killAt);
    r.killed = killAt > 0 && sigkill && marked;
    if (sigkill && !marked) r.end += QStringLiteral(", not at step %1").arg(killAt);
    static const QRegularExpression value("^([a-z]+)=(.*)$");
    for (const QString& line : stdoutText.split('\n')) {
        // Taken out before the general pattern, which would match it as well and keep just the
        // last prompt under one key.
        if (line.startsWith("prompt=")) {
            r.prompts << line.mid(7);
            continue;
        }
        const QRegularExpressionMatch m = value.match(line);
        if (m.hasMatch()) r.values[m.captured(1)] = m.captured(2);
    }
    // A helper that printed no count gives -1, which stays distinct from a real count of 0.
    r.steps = r.values.value(QStringLiteral("steps"), QStringLiteral("-1")).toLong();
    r.commit = r.values.value(QStringLiteral("commit"), QStringLiteral("-1")).toLong();
    static const QRegularExpression step("^step (\\d+): (.*)$");
    for (const QString& line : errLines) {
        const QRegularExpressionMatch m = step.match(line);
        // "step 3: sqlite sync x" adds "sqlite sync x"; the number is dropped, so callers count
        // steps by position in the list.
        if (m.hasMatch()) r.trace << m.captured(2);
    }
    return r;
}

// The folder must end with a slash, as the path is built by plain joining.
QStringList CheckCopies(const QString& folder) {
    QStringList bad;
    const QString bak = folder + "data/bakdb/";
    QStringList files = {bak + "system/Ledgora.mdb", bak + "logout/Ledgora.mdb"};
    for (const QString& f : QDir(bak).entryList({"*.mdb"}, QDir::Files)) files << bak + f;
    static QHash<QByteArray, QStringList> checked;
    for (const QString& f : files) {
        QFile file(f);
        // A copy that does not exist is no failure here, so a folder without backups gives an
        // empty list.
        if (!file.open(QIODevice::ReadOnly)) continue;
        // The key is part of the lookup because the same bytes can pass under one password and
        // fail under another.
        const QByteArray sum = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1) +
                               CurrentInstallSettings().dbPasswordHex.toLatin1();
        if (!checked.contains(sum)) checked.insert(sum, CheckFinanceFile(f));
        bad << checked.value(sum);
    }
    return bad;
}

QByteArray FolderDigest(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    // The iterator promises no order, and the digest depends on it.
    files.sort();
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& f : files) {
        // Relative names let two copies of the same state in different temporary folders give the
        // same digest.
        h.addData(QDir(folder).relativeFilePath(f).toUtf8());
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) h.addData(file.readAll());
        h.addData(QByteArrayView("\0", 1));
    }
    return h.result();
}

}  // namespace reliability
