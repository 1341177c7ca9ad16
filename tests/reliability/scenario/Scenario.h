#pragma once
// The operations the crash and fault sweeps run, over one seeded program
// folder: every booking, undo and whole-file operation, each run the way its
// window runs it (checks passed, Yes answered, safety copy, write, report).
// Used by the sweep tests in-process and by the crash helper in a child.

#include <QList>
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
// partly sold, a bicycle bought and sold, a fund bought, a fridge paid in
// full, a computer on a loan repaid and closed, a row of every journal kind
// for its undo, a manual backup taken before the bookings, the exit copy and
// the safety copy of the last booking. False with the reason in error.
bool Seed(TQvModel& model, QString& error);

// Runs one operation on QvModel through the windows or the functions their
// windows call; every question is answered Yes by the installed prompter.
// False when the name is unknown.
bool RunOperation(const QString& name);

// Opening balances of the seeded money assets ("1" and "2"), for the check
// balance = opening + journal.
QMap<QString, double> OpeningBalances();

// A money asset whose opening balance the checks know (by id and name).
struct MoneyOpening {
    int id;
    QString name;
    double balance;
};
// The seeded money assets ("1" and "2").
QList<MoneyOpening> SeedOpenings();

// ---- Checks over a program folder (opened by the caller as QvModel).

// Every row of every table of the finance database, one text line per row,
// sorted; Seq is left out (ids drawn stay drawn whatever follows).
QStringList DumpFinance(TQvModel& model);
// The backup catalogue's rows without their times.
QStringList DumpCatalogue(TQvModel& model);
// The counters "main/<type>=<id>" and "all/<type>=<id>".
QMap<QString, int> Counters(TQvModel& model);
// The invariants of a finance database file (path opened with the key):
// integrity check, counters above every id, every journal row naming assets
// that exist and are of the kinds its journal kind moves between, and every
// asset's figures against its journal rows: a money asset's balance is its
// opening balance (an asset of no known opening fails) plus its rows in
// minus its rows out; a loan's balance is minus its purchase's loan row plus
// the repayments of that purchase, and its status is repaid exactly when
// its purchase's loan is closed; a physical asset has one paid row and at
// most one loan row, and buy_count_all, count_now, the sale totals,
// pay_first, pay_assets_id, pay_borrow, borrow_assets_id, buy_add_charge,
// buy_charge_all (paid + loan + additional payments; not below the
// additional payments when owned before), return_borrow and other_income
// come from its rows, return_state is 0 without a loan and closed only with
// the loan repaid; an investment's bought quantity, count_now, sale totals,
// pay_first, buy_charge_all (its purchases and unit incomes; not below them
// when owned before) and other_income come from its rows, its loan columns
// are 0; an asset is sold out exactly when nothing is left of it. Empty when
// they all hold, else what failed.
QStringList CheckFinanceFile(const QString& path,
                             const QList<MoneyOpening>& openings = SeedOpenings());
// The same for the open connection of the model, plus the catalogue's.
QStringList CheckOpenModel(TQvModel& model,
                           const QList<MoneyOpening>& openings = SeedOpenings());

// Files below folder that a write in progress leaves (".name.XXXXXX",
// "*.tmp", "*.old", "*-journal", a backup's "*.pending" mark, a password
// change's "*.rekey", "*.rekey-new" and "*.rekey-old"), relative to folder.
QStringList LeftoverFiles(const QString& folder);

// Every file below folder (relative to it) with the SHA-1 of its bytes.
QMap<QString, QByteArray> FolderFiles(const QString& folder);
// The files of a program folder (opened by the caller as model) that neither
// the book nor the catalogue accounts for, compared with FolderFiles before
// the operation: a file gone; a new file that is not a catalogued backup (a
// manual backup's numbered file, the exit copy), the safety copy or one of
// allowed; a catalogue row without its file; a backup file or pristine file
// that was there before and changed (rekeyed: after a new database
// password every database file is rewritten, so only its presence counts).
// Empty when all is accounted for.
QStringList UnaccountedFiles(TQvModel& model, const QString& folder,
                             const QMap<QString, QByteArray>& before,
                             const QStringList& allowed = {}, bool rekeyed = false);

// Copies a folder tree; false on the first failure.
bool CopyTree(const QString& from, const QString& to);

}  // namespace reliability
