#pragma once
// Running the crash helper (ledgora-crash-helper) from a sweep, and the
// checks of a program folder the sweeps over it share.

#include <QMap>
#include <QString>
#include <QStringList>

namespace reliability {

struct HelperRun {
    bool finished = false;          // ended normally with exit code 0
    bool killed = false;            // ended by the SIGKILL it sends itself
    QStringList prompts;            // "<level>:<text>", -1 for a question
    QStringList trace;              // "<what> <detail>" of each step, with tracing
    QMap<QString, QString> values;  // the other "key=value" lines it printed
    QString output;                 // everything, for a failure message
};

// Runs the helper with FOLDER OPERATION MODE (see the helper); with trace,
// every step it counts is listed.
HelperRun RunCrashHelper(const QString& folder, const QString& op, const QString& mode,
                         bool trace = false);

// Every copy of the book a launch must find whole (the safety copy, the
// exit copy, every manual backup), through CheckFinanceFile; each content
// checked once per process.
QStringList CheckCopies(const QString& folder);

// A digest of every file below folder (names and bytes), to tell apart the
// states kills leave.
QByteArray FolderDigest(const QString& folder);

}  // namespace reliability
