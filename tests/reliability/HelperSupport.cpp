#include "tests/reliability/HelperSupport.h"

#include <signal.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include "tests/reliability/scenario/Scenario.h"

namespace reliability {

HelperRun RunCrashHelper(const QString& folder, const QString& op, const QString& mode,
                         bool trace) {
    QProcess p;
    if (trace) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LEDGORA_CRASH_TRACE", "1");
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(LEDGORA_CRASH_HELPER), {folder, op, mode});
    HelperRun r;
    if (!p.waitForStarted(30000)) {
        r.output = QStringLiteral("the helper did not start: ") + p.errorString();
        return r;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("the helper did not finish");
        return r;
    }
    r.finished = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Qt gives the signal as the exit code of a crash.
    r.killed = p.exitStatus() == QProcess::CrashExit && p.exitCode() == SIGKILL;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    r.output =
        QString("exit status %1, code %2\n").arg(p.exitStatus()).arg(p.exitCode()) + out + err;
    static const QRegularExpression value("^([a-z]+)=(.*)$");
    for (const QString& line : out.split('\n')) {
        if (line.startsWith("prompt=")) {
            r.prompts << line.mid(7);
            continue;
        }
        const QRegularExpressionMatch m = value.match(line);
        if (m.hasMatch()) r.values[m.captured(1)] = m.captured(2);
    }
    static const QRegularExpression step("^step (\\d+): (.*)$");
    for (const QString& line : err.split('\n')) {
        const QRegularExpressionMatch m = step.match(line);
        if (m.hasMatch()) r.trace << m.captured(2);
    }
    return r;
}

QStringList CheckCopies(const QString& folder) {
    QStringList bad;
    const QString bak = folder + "data/bakdb/";
    QStringList files = {bak + "system/Ledgora.mdb", bak + "logout/Ledgora.mdb"};
    for (const QString& f : QDir(bak).entryList({"*.mdb"}, QDir::Files)) files << bak + f;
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

QByteArray FolderDigest(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& f : files) {
        h.addData(QDir(folder).relativeFilePath(f).toUtf8());
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) h.addData(file.readAll());
        h.addData(QByteArrayView("\0", 1));
    }
    return h.result();
}

}  // namespace reliability
