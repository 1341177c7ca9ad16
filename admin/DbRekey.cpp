#include "admin/DbRekey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/BackupFiles.h"
#include "core/DateModel.h"
#include "core/Des.h"
#include "core/InstallSettings.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Connection.h"
#include "platform/sys/FileCopy.h"

namespace {

std::function<bool(const QString&, const QString&)>& faultHook() {
    static std::function<bool(const QString&, const QString&)> hook;
    return hook;
}

bool fault(const QString& step, const QString& file, QString& error) {
    if (faultHook() && faultHook()(step, file)) {
        error = QStringLiteral("步骤失败：") + step + QStringLiteral(" ") + file;
        return true;
    }
    return false;
}

bool renameOver(const QString& from, const QString& to, QString& error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        // The swap must survive a power loss as a whole, not only the files' data.
        SyncFolderOf(to);
        return true;
    }
    error = SystemErrorText(errno) + QStringLiteral("：") + to;
    return false;
}

bool removeIfThere(const QString& file, QString& error) {
    if (std::remove(QFile::encodeName(file).constData()) == 0 || errno == ENOENT) return true;
    error = SystemErrorText(errno) + QStringLiteral("：") + file;
    return false;
}

QString pragmaText(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// A checked copy of file under the new key, beside it.
bool prepare(const QString& file, const QString& oldPw, const QString& newPw, QString& error) {
    const QString copy = file + RekeyNewSuffix();
    if (fault(QStringLiteral("prepare"), file, error)) return false;
    // A killed attempt's copy may have left its journal: opened beside the
    // fresh copy, SQLite would play it back and turn the copy into the old one.
    if (!removeIfThere(copy + QStringLiteral("-journal"), error) || !removeIfThere(copy, error) ||
        !CopyFileSafe(file, copy, false, error))
        return false;
    db::Connection c;
    if (!c.open(copy, oldPw, error) ||
        !c.execScript(QStringLiteral("PRAGMA rekey = ") + pragmaText(newPw), error)) {
        error = file + QStringLiteral("：") + error;
        return false;
    }
    c.close();
    if (!c.open(copy, newPw, error)) {
        error = file + QStringLiteral("：") + error;
        return false;
    }
    return true;
}

struct Swap {
    QString file;
    bool oldMoved = false;  // file -> file.rekey-old
    bool newMoved = false;  // file.rekey-new -> file
};

class Rekey {
public:
    Rekey(TQvModel& model, const QString& oldPw, const QString& newPw)
        : model_(model), oldPw_(oldPw), newPw_(newPw) {}

    bool run(QString& error);

private:
    bool swapAll(QString& error);
    bool verifyAll(QString& error);
    void rollback();
    void removeTemporaries();
    bool reconnect(QString& error);

    TQvModel& model_;
    QString oldPw_, newPw_;
    QStringList files_;
    std::vector<Swap> swaps_;
    InstallSettings oldSettings_, newSettings_;
    bool settingsWritten_ = false;
    bool journalWritten_ = false;
};

bool Rekey::reconnect(QString& error) {
    if (fault(QStringLiteral("reconnect"), {}, error)) return false;
    if (!ConnectFinanceDb(model_.ConnectQV, model_.ProgramFolder(), error)) return false;
    return ConnectAllDb(model_.ConnectAll, model_.ProgramFolder(), error);
}

bool Rekey::swapAll(QString& error) {
    for (const QString& f : files_) {
        swaps_.push_back({f});
        Swap& s = swaps_.back();
        if (fault(QStringLiteral("swap"), f, error) || !renameOver(f, f + RekeyOldSuffix(), error))
            return false;
        s.oldMoved = true;
        if (fault(QStringLiteral("swap-new"), f, error) ||
            !renameOver(f + RekeyNewSuffix(), f, error))
            return false;
        s.newMoved = true;
    }
    return true;
}

bool Rekey::verifyAll(QString& error) {
    for (const QString& f : files_) {
        db::Connection c;
        if (fault(QStringLiteral("verify"), f, error) || !c.open(f, newPw_, error)) {
            error = f + QStringLiteral("：") + error;
            return false;
        }
    }
    return true;
}

void Rekey::rollback() {
    model_.ConnectQV.close();
    model_.ConnectAll.close();
    bool restored = true;
    QString ignored;
    for (auto it = swaps_.rbegin(); it != swaps_.rend(); ++it) {
        if (it->oldMoved && !renameOver(it->file + RekeyOldSuffix(), it->file, ignored))
            restored = false;
    }
    swaps_.clear();
    if (settingsWritten_ && !SaveInstallSettings(model_.ProgramFolder(), oldSettings_, ignored))
        restored = false;
    SetCurrentInstallSettings(oldSettings_);
    // What could not be put back stays with the journal for the next launch.
    if (restored) {
        removeTemporaries();
        if (journalWritten_) RemoveRekeyJournal(model_.ProgramFolder(), ignored);
    }
    ConnectFinanceDb(model_.ConnectQV, model_.ProgramFolder(), ignored);
    ConnectAllDb(model_.ConnectAll, model_.ProgramFolder(), ignored);
}

void Rekey::removeTemporaries() {
    for (const QString& f : files_) {
        QString ignored;
        fault(QStringLiteral("tidy"), f, ignored);  // nothing left to fail: only watched
        QFile::remove(f + RekeyNewSuffix());
        QFile::remove(f + RekeyNewSuffix() + QStringLiteral("-journal"));
        QFile::remove(f + RekeyOldSuffix());
    }
}

bool Rekey::run(QString& error) {
    oldSettings_ = CurrentInstallSettings();
    newSettings_ = oldSettings_;
    QString hex;
    if (!EncryptToHex(newPw_, oldSettings_.desKey, hex, error)) return false;
    if (hex.size() != 16 || newPw_.isEmpty()) {
        error = QStringLiteral("数据库密码须为1到8个字节");
        return false;
    }
    newSettings_.dbPasswordHex = hex;
    if (!InstallationDatabaseFiles(model_, files_, error)) return false;

    // 1. Re-keyed copies beside the files; nothing of the installation changes yet.
    for (const QString& f : files_) {
        if (!prepare(f, oldPw_, newPw_, error)) {
            removeTemporaries();
            return false;
        }
    }
    // 2. From here a cut-off change is undone at the next launch.
    if (fault(QStringLiteral("journal"), {}, error) ||
        !WriteRekeyJournal(model_.ProgramFolder(), oldSettings_, files_, error)) {
        removeTemporaries();
        return false;
    }
    journalWritten_ = true;
    // 3. The settings and the files are replaced with both connections closed.
    model_.ConnectQV.close();
    model_.ConnectAll.close();
    if (fault(QStringLiteral("settings"), {}, error) ||
        !SaveInstallSettings(model_.ProgramFolder(), newSettings_, error)) {
        rollback();
        return false;
    }
    settingsWritten_ = true;
    SetCurrentInstallSettings(newSettings_);
    if (!swapAll(error) || !verifyAll(error) || !reconnect(error) ||
        !RemoveRekeyJournal(model_.ProgramFolder(), error)) {
        rollback();
        return false;
    }
    removeTemporaries();  // the old forms, no longer needed
    return true;
}

}  // namespace

bool InstallationDatabaseFiles(TQvModel& model, QStringList& files, QString& error) {
    files.clear();
    const QString p = model.ProgramFolder();
    // Every name lies in this program folder: a copied installation's catalogue
    // still holds the other folder's paths, so they are never taken from it.
    QStringList candidates{p + QStringLiteral("data/Ledgora.mdb"),
                           p + QStringLiteral("data/QuvanAll.mdb"),
                           p + QStringLiteral("data_init/Ledgora_init.mdb"),
                           p + QStringLiteral("data_init/QuvanAll_init.mdb"),
                           p + QStringLiteral("data/bakdb/system/Ledgora.mdb"),
                           p + QStringLiteral("data/bakdb/logout/Ledgora.mdb"),
                           // A killed restore's book as it was (put back by hand).
                           p + QStringLiteral("data/Ledgora.mdb.old")};
    const QDir bakdb(p + QStringLiteral("data/bakdb"));
    for (const QString& name : bakdb.entryList({QStringLiteral("*.mdb")}, QDir::Files))
        candidates << bakdb.filePath(name);
    db::Query& q = model.AllAdQuery;
    if (!OpenSql(q, QStringLiteral("select bak_id, bak_type from bak_db"), error)) return false;
    for (q.first(); !q.eof(); q.next())
        candidates << BackupFileOfRow(q.field(0).asString().trimmed(), q.field(1).asInteger());
    q.close();

    QSet<QString> seen;
    for (const QString& c : candidates) {
        const QFileInfo fi(c);
        if (c.isEmpty() || !fi.isFile()) continue;
        const QString canonical = fi.canonicalFilePath();
        if (seen.contains(canonical)) continue;
        seen.insert(canonical);
        files << QDir::cleanPath(c);
    }
    return true;
}

bool RekeyInstallation(TQvModel& model, const QString& oldPassword, const QString& newPassword,
                       QString& error) {
    Rekey r(model, oldPassword, newPassword);
    const bool ok = r.run(error);
    // The connections were closed for the swap (and opened again, whatever
    // the outcome): the open windows read their figures again.
    model.NotifyMainDbReopened();
    return ok;
}

void SetRekeyFaultHook(std::function<bool(const QString& step, const QString& file)> hook) {
    faultHook() = std::move(hook);
}
