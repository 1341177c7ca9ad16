// Whole-file copies of the finance database, declared in QuvanFun.h.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "core/BackupFiles.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"
#include "platform/ui/XlsxCheck.h"

namespace {

const QString kBakDesc = QStringLiteral("退出系统前自动备份");

QString folder() { return QvModel->ProgramFolder(); }
QString financeDb() { return folder() + QStringLiteral("data/Ledgora.mdb"); }
QString safetyFolder() { return folder() + QStringLiteral("data/bakdb/system"); }
QString logoutFolder() { return folder() + QStringLiteral("data/bakdb/logout"); }
QString initialDb() {
    return folder() + QStringLiteral("data_init") + QStringLiteral("/Ledgora_init.mdb");
}

QString missingDbText() {
    return QStringLiteral("数据文件不存在:") + financeDb() + QStringLiteral(",请确认是否完整安装");
}

// A copy taken in the middle of a transaction could hold half of it.
bool noTransaction(QString& err) {
    if (!QvModel->ConnectQV.inTransaction()) return true;
    err = QStringLiteral("数据正在写入，无法复制数据文件");
    return false;
}

// The file must be a finance database of this installation before it may
// replace the one in use. what names it in the error ("备份数据", "初始化数据").
bool checkIncoming(const QString& file, const QString& what, QString& err) {
    db::Connection probe;
    if (!OpenAndQuickCheck(file, what, probe, err)) return false;
    db::Query q(&probe);
    QString error;
    q.setSql(
        QStringLiteral("select count(*) from sqlite_master where type='table' and name='assets'"));
    if (!q.open(error)) {
        err = what + QStringLiteral("已损坏：") + error;
        return false;
    }
    if (q.field(0).asInteger() != 1) {
        err = what + QStringLiteral("不是理财数据文件：没有资产表");
        return false;
    }
    // A file without the others would replace a good database with one that
    // the reopen refuses.
    return HasFinanceTables(probe, what, err);
}

// A failed copy or rename of a restore, named: it follows the failed step's
// own message when a booking restores the safety copy.
QString restoreFailedText(const QString& what, int error) {
    return QStringLiteral("恢复") + what + QStringLiteral("失败：") + FileErrorText(error);
}

// With ConnectQV closed: temp becomes the finance database, which is opened
// again (on a failed rename, the old one).
bool renameAndReopen(const QString& temp, const QString& target, const QString& what,
                     QString& err) {
    // A journal left beside the old file would be played back into the new one.
    RemoveFile(target + QStringLiteral("-journal"));
    std::error_code ec;
    NoteFileChange("rename", target);
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec) {
        RemoveFile(temp);
        err = restoreFailedText(what, ec.value());
        QString reopen;
        if (!ConnectFinanceDb(QvModel->ConnectQV, folder(), reopen))
            err += QLatin1Char('\n') + reopen;
        return false;
    }
    // The rename is on disk once the folder is (the copy itself was synced).
    SyncFolderOf(target);
    return ConnectFinanceDb(QvModel->ConnectQV, folder(), err);
}

// Puts file in place of the finance database: checked, copied beside it and
// renamed over it, so that a failure at any step leaves the old file whole and
// ConnectQV open on it.
bool replaceFinanceDb(const QString& file, const QString& what, QString& err) {
    if (!noTransaction(err) || !checkIncoming(file, what, err)) return false;

    const QString target = financeDb();
    const QString temp = target + QStringLiteral(".tmp");
    RemoveFile(temp);
    // The copy is on disk when it returns, before the rename makes it the database.
    const int copied = CopyFileSafe(file, temp, false);
    if (copied != 0) {
        QFile::remove(temp);
        err = restoreFailedText(what, copied);
        return false;
    }

    QvModel->ConnectQV.close();
    const bool ok = renameAndReopen(temp, target, what, err);
    // Either way every query of the open windows was closed with the connection.
    QvModel->NotifyMainDbReopened();
    return ok;
}

}  // namespace

bool SaveSafetyCopy(QString& err) {
    if (!QFileInfo::exists(financeDb())) {
        err = missingDbText();
        return false;
    }
    if (!noTransaction(err)) return false;
    QDir().mkpath(safetyFolder());
    // The booking's only message when it fails: the cause in the user's words.
    const int copied =
        CopyFileSafe(financeDb(), safetyFolder() + QStringLiteral("/Ledgora.mdb"), false);
    if (copied != 0) err = FileErrorText(copied);
    return copied == 0;
}

bool RestoreFromFile(const QString& file, QString& err) {
    if (!QFileInfo::exists(file)) {
        err = QStringLiteral("备份数据不存在");
        return false;
    }
    return replaceFinanceDb(file, QStringLiteral("备份数据"), err);
}

bool RestoreSafetyCopy(QString& err) {
    return RestoreFromFile(safetyFolder() + QStringLiteral("/Ledgora.mdb"), err);
}

bool ResetToInitialDb(QString& err) {
    if (!QFileInfo::exists(initialDb())) {
        err = QStringLiteral("初始化数据不存在,请确认是否完整安装");
        return false;
    }
    return replaceFinanceDb(initialDb(), QStringLiteral("初始化数据"), err);
}

bool AutoBackupAtExit(QString& err) {
    if (!QFileInfo::exists(financeDb())) {
        err = missingDbText();
        return false;
    }
    if (!noTransaction(err)) return false;
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    db::Query& q = QvModel->AllAdQuery;
    const int id = GetNextSeqId(q, codes::kCounterBackup);
    if (id == -1) {
        err = QStringLiteral("取备份序列值失败");
        return false;
    }
    QDir().mkpath(logoutFolder());
    const QString copy = logoutFolder() + QStringLiteral("/Ledgora.mdb");
    // The exit copy is the last good one when the database is damaged: keep it.
    QString reason;
    if (!checkIncoming(financeDb(), QStringLiteral("数据文件"), reason)) {
        err = QStringLiteral("退出备份未完成，上次的备份保留不变：") + reason;
        return false;
    }
    if (!CopyFileForce(financeDb(), copy, 0, err)) return false;

    // The old row of type 2 goes only together with the new one coming in.
    db::Connection& all = QvModel->ConnectAll;
    QString error;
    if (!all.beginTransaction(error)) {
        err = QStringLiteral("删除上次备份信息错误,") + error;
        return false;
    }
    if (!ExecSql(q, QStringLiteral("delete from bak_db where bak_type=:bak_type"), error,
                 {{QStringLiteral(":bak_type"), codes::kBackupAtExit}})) {
        all.rollback();
        err = QStringLiteral("删除上次备份信息错误,") + error;
        return false;
    }
    if (!ExecSql(q,
                 QStringLiteral("insert into bak_db values(:bak_id, :bak_time, :bak_desc, "
                                ":bak_file, :bak_type)"),
                 error,
                 {{QStringLiteral(":bak_id"), id},
                  {QStringLiteral(":bak_type"), codes::kBackupAtExit},
                  {QStringLiteral(":bak_time"), now},
                  {QStringLiteral(":bak_desc"), kBakDesc},
                  {QStringLiteral(":bak_file"), copy}}) ||
        !all.commit(error)) {
        all.rollback();
        err = QStringLiteral("记录备份信息错误,") + error;
        return false;
    }
    return true;
}
