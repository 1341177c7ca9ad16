#pragma once
// Running the crash helper (ledgora-crash-helper) from a sweep, and the
// checks of a program folder the sweeps over it share.

#include <QMap>
#include <QString>
#include <QStringList>

namespace reliability {

struct HelperRun {
    bool finished = false;          // ended normally with exit code 0
    bool killed = false;            // ended by its own SIGKILL at the step asked for
    QString end;                    // how it ended, in words ("signal 6 (Aborted)")
    long steps = -1;                // "steps=" it printed
    long commit = -1;               // "commit=" it printed
    QStringList prompts;            // "<level>:<text>", -1 for a question
    QStringList trace;              // "<what> <detail>" of each step, with tracing
    QMap<QString, QString> values;  // the other "key=value" lines it printed
    QString output;                 // everything, for a failure message
};

// Runs the helper with FOLDER OPERATION MODE (see the helper) and waits for
// its end (a minute at most); with trace, every step it counts is listed.
// Only a SIGKILL right after its mark of the step the mode names is a kill;
// any other end is told in end.
HelperRun RunCrashHelper(const QString& folder, const QString& op, const QString& mode,
                         bool trace = false);

// Every copy of the book a launch must find whole (the safety copy, the
// exit copy, every manual backup), through CheckFinanceFile; each content
// checked once per process and key (a copy left on the other key of a
// password change fails).
QStringList CheckCopies(const QString& folder);

// A digest of every file below folder (names and bytes), to tell apart the
// states kills leave.
QByteArray FolderDigest(const QString& folder);

}  // namespace reliability
