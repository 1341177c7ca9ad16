/*
 * Builds backup paths, tests whether a file is a usable finance database, and swaps a backup in
 * for the live one. The checks stack up: password and open, then SQLite's quick check, then the
 * table list. A restore runs them on the backup through a separate connection, and checks again on
 * ConnectQV once the file is in place. RestoreBackupFile works with the target, its .old copy and
 * a .tmp copy; the order of copy, close, rename and reopen is what keeps the earlier data
 * recoverable.
 */
#include "core/BackupFiles.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"

namespace {

// The tables every finance database of this program holds.
const char* const kTables[] = {"assets",   "payment_seq", "dict_def", "acctbk_item_def",
                               "operator", "bank",        "Seq"};

// Damage is tested first, so a broken file is reported as broken and not as one lacking a table.
bool checkOpenDb(db::Connection& c, const QString& what, QString& err) {
    return QuickCheck(c, what, err) && HasFinanceTables(c, what, err);
}

QString systemText(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message().c_str());
}

// Renames over an existing file in one step; error empty on success.
QString renameOver(const QString& from, const QString& to) {
    std::error_code ec;
    NoteFileChange("rename", to);
    // The overload taking ec reports a failed rename there instead of throwing, so the caller can
    // still clean up and reconnect.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec) return systemText(ec);
    // The rename itself must survive a power loss, not only the file's data.
    SyncFolderOf(to);
    return {};
}

}  // namespace

bool HasFinanceTables(db::Connection& c, const QString& what, QString& err) {
    db::Query q(&c);
    QString error;
    for (const char* t : kTables) {
        q.setSql(
            QStringLiteral("select count(*) from sqlite_master where type='table' and "
                           "name=:name"));
        q.setParams({{QStringLiteral(":name"), QString::fromLatin1(t)}});
        if (!q.open(error)) {
            err = what + QStringLiteral("已损坏：") + error;
            return false;
        }
        // SQLite compares the name case-sensitively here, so "Seq" must be spelt exactly so. A
        // count of 0 rejects the file.
        if (q.field(0).asInteger() != 1) {
            err = what + QStringLiteral("不是理财数据文件：没有") + QString::fromLatin1(t) +
                  QStringLiteral("表");
            return false;
        }
    }
    return true;
}

QString BackupFolder() { return QvModel->ProgramFolder() + QStringLiteral("data/bakdb"); }

QString ManualBackupFile(const QString& bakId) {
    return BackupFolder() + QLatin1Char('/') + bakId + QStringLiteral(".mdb");
}

// The digit test comes before the type, so it also applies to exit backups, whose path does not
// contain the id: type 2 gives the same file for ids 7 and 9.
QString BackupFileOfRow(const QString& bakId, int bakType) {
    if (!IsAllDigits(bakId)) return {};
    if (bakType == codes::kBackupManual) return ManualBackupFile(bakId);
    if (bakType == codes::kBackupAtExit)
        return BackupFolder() + QStringLiteral("/logout/Ledgora.mdb");
    return {};
}

bool QuickCheck(db::Connection& c, const QString& what, QString& err) {
    db::Query q(&c);
    QString error;
    q.setSql(QStringLiteral("PRAGMA quick_check"));
    if (!q.open(error)) {
        err = what + QStringLiteral("已损坏：") + error;
        return false;
    }
    // SQLite answers a single row "ok" for a sound file and otherwise rows describing problems;
    // the first of those is what err quotes.
    const QString verdict = q.field(0).asString();
    if (verdict != QLatin1String("ok")) {
        err = what + QStringLiteral("已损坏：") + verdict;
        return false;
    }
    return true;
}

bool OpenAndQuickCheck(const QString& file, const QString& what, db::Connection& probe,
                       QString& err) {
    QString password;
    QString error;
    // The open is skipped when the password cannot be had, so error holds the text of whichever
    // step failed. On success probe stays open for the caller's further checks.
    if (!DatabasePassword(CurrentInstallSettings(), password, error) ||
        !probe.open(file, password, error)) {
        err = what + QStringLiteral("无法打开：") + error;
        return false;
    }
    return QuickCheck(probe, what, err);
}

bool CheckFinanceDbFile(const QString& file, const QString& what, QString& err) {
    db::Connection probe;
    return OpenAndQuickCheck(file, what, probe, err) && HasFinanceTables(probe, what, err);
}

bool RestoreBackupFile(const QString& file, QString& err, const FileCopier& copier) {
    const FileCopier copy =
        copier ? copier : [](const QString& from, const QString& to, QString& error) {
            return CopyFileForce(from, to, 0, error);
        };
    db::Connection& qv = QvModel->ConnectQV;
    if (!QFileInfo::exists(file)) {
        err = QStringLiteral("备份数据不存在");
        return false;
    }
    if (qv.inTransaction()) {
        err = QStringLiteral("数据正在写入，无法复制数据文件");
        return false;
    }
    const QString what = QStringLiteral("备份数据");
    // Nothing on disk has changed up to here, so a rejected backup leaves the database and its
    // connection as they were.
    if (!CheckFinanceDbFile(file, what, err)) return false;

    const QString target = QvModel->MainDbPath();
    const QString aside = target + QStringLiteral(".old");
    // The new file is prepared in the target's own folder because a rename cannot replace a file
    // across file systems.
    const QString temp = target + QStringLiteral(".tmp");
    RemoveFile(aside);
    RemoveFile(temp);
    // Without a file in use there is nothing to put back (a fresh one is made).
    const bool current = QFileInfo::exists(target);
    QString error;
    // The file in use stays open and untouched until both copies are complete.
    if ((current && !copy(target, aside, error)) || !copy(file, temp, error)) {
        RemoveFile(temp);
        RemoveFile(aside);
        err = error;
        return false;
    }

    // The file must not be open while another takes its place. Queries on ConnectQV are closed
    // with it and have to be opened again by their owners.
    qv.close();
    // A journal left beside the old file would be played back into the new one.
    RemoveFile(target + QStringLiteral("-journal"));
    error = renameOver(temp, target);
    if (!error.isEmpty()) {
        RemoveFile(temp);
        RemoveFile(aside);
        err = error;
        // A separate text keeps the rename error first in err; a failed reconnect only adds a
        // second line.
        QString reopen;
        if (!ConnectFinanceDb(qv, QvModel->ProgramFolder(), reopen))
            err += QLatin1Char('\n') + reopen;
        return false;
    }

    QString reason;
    if (ConnectFinanceDb(qv, QvModel->ProgramFolder(), reason) && checkOpenDb(qv, what, reason)) {
        RemoveFile(aside);
        return true;
    }

    // The backup is unusable once in place: the file that was in use goes back.
    qv.close();
    // A journal left from the time the backup was open belongs to the backup and must not be
    // applied to the returning file.
    RemoveFile(target + QStringLiteral("-journal"));
    err = reason;
    if (!current) RemoveFile(target);
    error = current ? renameOver(aside, target) : QString();
    // The .old copy is deliberately not removed here: it holds the earlier data, and err tells the
    // user its path. This exit leaves ConnectQV closed.
    if (!error.isEmpty()) {
        err += QLatin1Char('\n') + error + QStringLiteral("\n原数据文件保留在:") + aside;
        return false;
    }
    QString reopen;
    // The result is false even when reconnecting works, because the requested backup is not in
    // use.
    if (!ConnectFinanceDb(qv, QvModel->ProgramFolder(), reopen)) err += QLatin1Char('\n') + reopen;
    return false;
}
