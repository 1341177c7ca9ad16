// Install step: ledgora-setup <programFolder>
// Makes the installation's settings when missing, writes the pristine
// databases into <programFolder>/data_init/ and, when there is no Quvan.ini,
// one with the settings dialog's values for empty boxes (else the lock would
// fall back to one minute and the dialog show empty boxes). Existing files are
// kept, so a second run changes nothing. The password is never printed.

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cerrno>
#include <cstdio>

#include "admin/SysConfigFrm.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/IniFile.h"

static int fail(const QString& message) {
    std::fprintf(stderr, "ledgora-setup: %s\n", message.toUtf8().constData());
    return 1;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return fail(QStringLiteral("用法: ledgora-setup <程序目录>"));

    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("无法创建程序目录 ") + folder);

    InstallSettings settings;
    QString error;
    if (!EnsureInstallSettings(folder, settings, error))
        return fail(QStringLiteral("安装设置出错：") + error);

    QString password;
    if (!DatabasePassword(settings, password, error))
        return fail(QStringLiteral("安装设置出错：") + error);

    const QString dataInit = folder + QStringLiteral("data_init");
    if (!QDir().mkpath(dataInit)) return fail(QStringLiteral("无法创建目录 ") + dataInit);

    if (!BuildPristineDatabases(dataInit, password, error))
        return fail(QStringLiteral("生成初始数据库出错：") + error);

    const QString ini = folder + QStringLiteral("Quvan.ini");
    const int rc = IniCreate(ini, QString::fromLatin1(kSysConfigSection), SysConfigDefaults());
    if (rc != 0 && rc != EEXIST)
        return fail(QStringLiteral("无法写入配置文件 ") + ini + QStringLiteral("：") +
                    SystemErrorText(rc));
    return 0;
}
