#include "app/Launch.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <clocale>

#include "admin/BakDbFrm.h"
#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/MessageFrm.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"
#include "platform/sys/InstanceLock.h"

QString InstanceName() { return QStringLiteral("栎岩家庭理财"); }

namespace {

// Only one instance runs, so no copy is under way: what a killed copy or
// settings write left beside its target goes.
void removeTemporaryCopies(QString programFolder) {
    if (!programFolder.endsWith(QLatin1Char('/'))) programFolder += QLatin1Char('/');
    RemoveTemporaryCopies(programFolder, false, [](const QString& target) {
        return target == QLatin1String("Quvan.ini") || target == QLatin1String("Ledgora.key");
    });
    RemoveTemporaryCopies(programFolder + QStringLiteral("data"), true, [](const QString& target) {
        return target.endsWith(QLatin1String(".mdb")) ||
               target.endsWith(QLatin1String(".mdb.tmp")) ||
               target.endsWith(QLatin1String(".mdb.old")) ||
               target.endsWith(QLatin1String(".mdb.pending"));
    });
    RemoveFile(programFolder + QStringLiteral("data/Ledgora.mdb.tmp"));
}

// Called once an interrupted change of the database password is finished or
// undone (LoadInstallSettings): what remains of any change is of no use, and
// a copy's journal would be played back into the next change's copy of that
// name. Only names a change makes beside a database file are touched.
void removeRekeyLeftovers(QString programFolder) {
    if (!programFolder.endsWith(QLatin1Char('/'))) programFolder += QLatin1Char('/');
    const QString journal = InstallSettingsFileName() + QStringLiteral(".rekey");
    RemoveTemporaryCopies(programFolder, false,
                          [&](const QString& target) { return target == journal; });
    const QString newSuffix = RekeyNewSuffix();
    const QString oldSuffix = RekeyOldSuffix();
    const QString newJournal = newSuffix + QStringLiteral("-journal");
    auto ofDatabase = [](const QString& name, const QString& suffix) {
        if (!name.endsWith(suffix)) return false;
        const QString base = name.left(name.size() - suffix.size());
        return base.endsWith(QLatin1String(".mdb")) || base.endsWith(QLatin1String(".mdb.old"));
    };
    for (const char* sub : {"data", "data_init"}) {
        const QString folder = programFolder + QLatin1String(sub);
        RemoveTemporaryCopies(folder, true, [&](const QString& target) {
            return ofDatabase(target, newSuffix);
        });
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (ofDatabase(name, newSuffix) || ofDatabase(name, newJournal) ||
                ofDatabase(name, oldSuffix))
                RemoveFile(path);
        }
    }
}

// Once both files are open, SQLite has played back every journal that needed
// it; one still there is a killed write's whose header was never completed
// (empty or zero), which SQLite ignores.
void removeColdJournals(QString programFolder) {
    if (!programFolder.endsWith(QLatin1Char('/'))) programFolder += QLatin1Char('/');
    for (const char* name : {"data/Ledgora.mdb-journal", "data/QuvanAll.mdb-journal"}) {
        QFile f(programFolder + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = f.read(8);
        f.close();
        if (head.count('\0') == head.size()) RemoveFile(f.fileName());
    }
}

// The font database and the font of Chinese text, loaded while other threads
// derive the databases' keys; else the first window would load them.
void loadFonts() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QFontMetrics(QGuiApplication::font()).horizontalAdvance(InstanceName());
}

}  // namespace

LaunchResult PrepareLaunch(const QString& programFolder, InstanceLock& lock,
                           std::unique_ptr<TQvModel>& model, const QString& lockName) {
    if (!lock.acquire(lockName)) {
        if (!lock.failure().isEmpty()) {
            ShowMsg(2, QStringLiteral("无法建立运行锁，程序不能启动：") + lock.failure());
            return LaunchResult::NoLock;
        }
        ShowMsg(0, QStringLiteral("栎岩家庭理财已经在执行"));
        return LaunchResult::AlreadyRunning;
    }
    // QApplication set the C library's locale from the environment; the number
    // texts of the libraries below us (cells of an Excel export) need a point.
    std::setlocale(LC_NUMERIC, "C");
    removeTemporaryCopies(programFolder);
    // The application title (the display name would be appended to every caption).
    QCoreApplication::setApplicationName(QStringLiteral("栎岩理财软件"));
    InstallSettings settings;
    QString error;
    if (!LoadInstallSettings(programFolder, settings, error)) {
        ShowMsg(2, QStringLiteral("数据不完整，请确认是否完整安装"));
        return LaunchResult::NoSettings;
    }
    SetCurrentInstallSettings(settings);
    removeRekeyLeftovers(programFolder);
    model = std::make_unique<TQvModel>(programFolder);
    QvModel = model.get();
    model->DataModuleCreate(loadFonts);
    if (!model->FDbReady) return LaunchResult::NoDatabase;
    removeColdJournals(programFolder);
    // Tidying only: what it cannot remove waits for the next launch.
    RemoveUnfinishedBackups();
    return LaunchResult::Ready;
}
