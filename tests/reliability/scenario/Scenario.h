#pragma once
// The operations the crash and fault sweeps run, over one seeded program
// folder: every booking, undo and whole-file operation, each run the way its
// window runs it (checks passed, Yes answered, safety copy, write, report).
// Used by the sweep tests in-process and by the crash helper in a child.

#include <QMap>
#include <QString>
#include <QStringList>

class TQvModel;

namespace reliability {

// The names of the operations, in the order the sweeps run them.
const QStringList& OperationNames();

// The database passwords the "rekey" operation changes to: the first, or
// the second when the first is in use already.
const QStringList& RekeyPasswords();

// Puts the seed into a freshly created data module (QvModel): two money
// assets, a house and a car on a loan, an investment bought, bought more and
// partly sold, a bicycle bought and sold, a fund bought, a row of every
// journal kind for its undo, a manual backup taken before the bookings, and
// the exit copy. False with the reason in error.
bool Seed(TQvModel& model, QString& error);

// Runs one operation on QvModel through the windows or the functions their
// windows call; every question is answered Yes by the installed prompter.
// False when the name is unknown.
bool RunOperation(const QString& name);

// Opening balances of the seeded money assets ("1" and "2"), for the check
// balance = opening + journal.
QMap<QString, double> OpeningBalances();

// ---- Checks over a program folder (opened by the caller as QvModel).

// Every row of every table of the finance database, one text line per row,
// sorted; Seq is left out (ids drawn stay drawn whatever follows).
QStringList DumpFinance(TQvModel& model);
// The backup catalogue's rows without their times.
QStringList DumpCatalogue(TQvModel& model);
// The counters "main/<type>=<id>" and "all/<type>=<id>".
QMap<QString, int> Counters(TQvModel& model);
// The invariants of a finance database file (path opened with the key):
// integrity check, counters above every id, every money balance equal to its
// opening balance plus its journal, every asset's quantity and sale totals
// equal to its journal rows. Empty when they all hold, else what failed.
QStringList CheckFinanceFile(const QString& path);
// The same for the open connection of the model, plus the catalogue's.
QStringList CheckOpenModel(TQvModel& model);

// Files below folder that a write in progress leaves (".name.XXXXXX",
// "*.tmp", "*.old", "*-journal", a backup's "*.pending" mark, a password
// change's "*.rekey", "*.rekey-new" and "*.rekey-old"), relative to folder.
QStringList LeftoverFiles(const QString& folder);

// Copies a folder tree; false on the first failure.
bool CopyTree(const QString& from, const QString& to);

}  // namespace reliability
