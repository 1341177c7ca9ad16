#include "app/Launch.h"

#include <QCoreApplication>

#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/MessageFrm.h"
#include "platform/sys/InstanceLock.h"

QString InstanceName() { return QStringLiteral("栎岩家庭理财"); }

LaunchResult PrepareLaunch(const QString& programFolder, InstanceLock& lock,
                           std::unique_ptr<TQvModel>& model, const QString& lockName) {
    if (!lock.acquire(lockName)) {
        ShowMsg(0, QStringLiteral("栎岩家庭理财已经在执行"));
        return LaunchResult::AlreadyRunning;
    }
    // The application title (the display name would be appended to every caption).
    QCoreApplication::setApplicationName(QStringLiteral("栎岩理财软件"));
    InstallSettings settings;
    QString error;
    if (!LoadInstallSettings(programFolder, settings, error)) {
        ShowMsg(2, QStringLiteral("数据不完整，请确认是否完整安装"));
        return LaunchResult::NoSettings;
    }
    SetCurrentInstallSettings(settings);
    model = std::make_unique<TQvModel>(programFolder);
    QvModel = model.get();
    model->DataModuleCreate();
    return model->FDbReady ? LaunchResult::Ready : LaunchResult::NoDatabase;
}
