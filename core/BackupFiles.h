#pragma once
// The files of the backup catalogue and the restore of one of them over the
// finance database (on QvModel->ConnectQV). Nothing here shows anything; every
// function returns false with the reason in err.

#include <QString>
#include <functional>

namespace db {
class Connection;
}

// Copies one whole file; the restore takes it as a parameter so that tests can
// make a copy fail. Empty: CopyFileForce, overwriting.
using FileCopier = std::function<bool(const QString& from, const QString& to, QString& error)>;

// The folder of the manual backups: program folder + "data/bakdb".
QString BackupFolder();
// The manual backup of an id: BackupFolder() + "/<id>.mdb".
QString ManualBackupFile(const QString& bakId);
// The file that belongs to a catalogue row, built from its id and type and
// never taken from the row's own path: a manual backup's numbered file, the
// exit backup's copy; empty for any other type or an id that is not a number.
QString BackupFileOfRow(const QString& bakId, int bakType);

// Opens file on probe with the installation's password and runs PRAGMA
// quick_check on it; what names the file in err ("备份数据": "…无法打开：…",
// "…已损坏：…").
bool OpenAndQuickCheck(const QString& file, const QString& what, db::Connection& probe,
                       QString& err);
// Runs PRAGMA quick_check on an open connection, with the same texts.
bool QuickCheck(db::Connection& c, const QString& what, QString& err);

// The open database holds every table of the program's finance database;
// else err names the first missing one ("…不是理财数据文件：没有operator表").
bool HasFinanceTables(db::Connection& c, const QString& what, QString& err);

// True when file is a finance database of this installation: it opens with
// the installation's password, passes a quick check and holds the program's
// tables. what names the file in err ("备份数据").
bool CheckFinanceDbFile(const QString& file, const QString& what, QString& err);

// Puts a backup in place of the finance database. The backup is checked
// first; the current file is copied aside, the backup copied beside the
// database and renamed over it, ConnectQV reopened and checked. Any failure
// leaves (or puts back) the current file with ConnectQV open on it. Must not
// run while a transaction is open on ConnectQV.
bool RestoreBackupFile(const QString& file, QString& err, const FileCopier& copy = {});
