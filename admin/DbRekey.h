#pragma once
// A new password for every database file of the installation: the main
// database, the backup catalogue, both pristine files, the safety copy, the
// exit copy and every manual backup. All or nothing: re-keyed copies are made
// and checked first, then the settings and the files are replaced together;
// when any step fails, what was replaced is put back and the old password
// stays; a change cut off by a crash is undone at the next launch (the
// journal of InstallSettings). GUI thread only; closes and reopens the data
// module's connections. Only files of its own program folder are read or
// written, whatever paths the backup catalogue holds.

#include <QString>
#include <QStringList>
#include <functional>

class TQvModel;

// The existing database files of the installation (each once), by their names
// in the program folder: the backup files of the catalogue's rows are taken by
// their ids (BackupFileOfRow: QvModel's folder, which model must be), never by
// the stored paths; a restore's data/Ledgora.mdb.old is one of them. False
// when the catalogue cannot be read.
bool InstallationDatabaseFiles(TQvModel& model, QStringList& files, QString& error);

// Re-keys every file from oldPassword (the current one) to newPassword (1 to 8
// bytes in GBK) and writes the new enciphered password into the installation
// settings. True only when every file reopens with the new password.
bool RekeyInstallation(TQvModel& model, const QString& oldPassword, const QString& newPassword,
                       QString& error);

// Tests: called before each step ("prepare", "journal", "settings", "swap" (the
// old file aside), "swap-new" (the new one in place), "verify", "reconnect")
// with the file it concerns (empty for journal, settings and reconnect);
// returning true makes that step fail. Also called before each file's
// temporaries are removed ("tidy"), where the result is ignored.
void SetRekeyFaultHook(std::function<bool(const QString& step, const QString& file)> hook);
