/*
 * Builds each database by running an SQL script, embedded as a Qt resource, in a temporary file
 * beside the target and renaming that file once the script is committed. The two files are built
 * one after the other, and a failure on the first leaves the second untried.
 */
#include "core/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/Connection.h"

// The resources of a static library are linked only when referenced.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace {

// An unreadable resource gives an empty string, which buildFile reports as a missing script.
QString readResource(const QString& name) {
    initSchemaResources();
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool buildFile(const QString& folder, const QString& fileName, const QString& sql,
               const QString& password, QString& error) {
    const QString target = folder + fileName;
    // Only existence is tested here: the file present is neither opened nor checked against the
    // password.
    if (QFileInfo::exists(target)) return true;
    if (sql.isEmpty()) {
        error = QStringLiteral("缺少数据库脚本：") + fileName;
        return false;
    }
    // The process id keeps two programs building at the same moment out of each other's temporary
    // file.
    const QString temp =
        folder + fileName + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);

    QString err;
    bool ok;
    {
        db::Connection c;
        ok = c.create(temp, password, err) && c.beginTransaction(err) && c.execScript(sql, err) &&
             c.commit(err);
        // The connection is closed on failure too, before the file is renamed or removed.
        c.close();
    }
    if (ok && !QFile::rename(temp, target)) {
        // Another run may have put the file in place meanwhile; that one stays.
        ok = QFileInfo::exists(target);
        if (!ok) err = QStringLiteral("无法重命名 ") + temp;
    }
    // After a successful rename there is nothing left under this name.
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    if (!ok) error = fileName + QStringLiteral("：") + err;
    return ok;
}

}  // namespace

QString MainSchemaSql() { return readResource(QStringLiteral(":/schema/main.sql")); }
QString AllSchemaSql() { return readResource(QStringLiteral(":/schema/all.sql")); }

bool BuildPristineDatabases(const QString& dataInitFolder, const QString& password,
                            QString& error) {
    QString folder = QDir::cleanPath(dataInitFolder) + QLatin1Char('/');
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("无法创建目录 ") + folder;
        return false;
    }
    return buildFile(folder, QStringLiteral("Ledgora_init.mdb"), MainSchemaSql(), password,
                     error) &&
           buildFile(folder, QStringLiteral("QuvanAll_init.mdb"), AllSchemaSql(), password, error);
}
