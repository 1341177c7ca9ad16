#pragma once
// The settings of one installation: the DES key and the enciphered database
// password. They live in one owner-only file beside the program, are generated
// once by the install step and never overwritten, logged or shown.

#include <QString>
#include <QStringList>

struct InstallSettings {
    QString desKey;         // five lower-case letters
    QString dbPasswordHex;  // 16 upper-case hex digits: DES of the password
};

QString InstallSettingsFileName();  // "Ledgora.key"

// Reads <folder>/Ledgora.key. False with a reason when missing or malformed.
bool LoadInstallSettings(const QString& folder, InstallSettings& out, QString& error);
// Generates the file when missing (random key and an 8-character password);
// an existing file is left as it is and read back.
bool EnsureInstallSettings(const QString& folder, InstallSettings& out, QString& error);
// Replaces <folder>/Ledgora.key with these settings in one step (owner-only),
// for a changed database password; the file is whole before and after.
bool SaveInstallSettings(const QString& folder, const InstallSettings& s, QString& error);
// A change of the database password replaces the settings and every database
// file together. Until it is complete a journal beside the settings holds the
// old settings and the files (relative to the folder when inside it); each
// file's old form waits beside it as <file> + RekeyOldSuffix(), its new form
// as <file> + RekeyNewSuffix(). LoadInstallSettings first undoes a change that
// was cut off (the journal is there): old files and settings back, journal gone;
// a file the journal names outside the folder is left alone.
QString RekeyOldSuffix();
QString RekeyNewSuffix();
bool WriteRekeyJournal(const QString& folder, const InstallSettings& old, const QStringList& files,
                       QString& error);
bool RemoveRekeyJournal(const QString& folder, QString& error);  // the change is complete
// True when there was nothing to undo or the undo succeeded.
bool UndoInterruptedRekey(const QString& folder, QString& error);
// The deciphered database password of these settings.
bool DatabasePassword(const InstallSettings& s, QString& password, QString& error);

// The settings read at launch for the running program (program folder's file).
const InstallSettings& CurrentInstallSettings();
void SetCurrentInstallSettings(const InstallSettings& s);
