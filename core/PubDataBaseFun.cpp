#include "core/PubDataBaseFun.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/PubFun.h"

bool ConnectJet(db::Connection& connection, const QString& filePath, const QString& password,
                QString& error) {
    connection.close();
    QString err;
    if (!connection.open(filePath, password, err)) {
        error = err;
        return false;
    }
    return true;
}

bool RunSql(db::Query& query, const QString& sql, bool isSelect, QString& error,
            const db::Params& params) {
    // The open or exec drops the old result itself, in the one reset of the
    // views that a reopen makes.
    query.setSql(sql);
    query.setParams(params);
    try {
        const bool ok = isSelect ? query.open(error) : query.exec(error);
        if (ok) error.clear();
        return ok;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
}

bool OpenSql(db::Query& query, const QString& sql, QString& error, const db::Params& params) {
    return RunSql(query, sql, true, error, params);
}

bool ExecSql(db::Query& query, const QString& sql, QString& error, const db::Params& params) {
    return RunSql(query, sql, false, error, params);
}

QVariant CodeParam(const QString& code) {
    bool ok = false;
    const qlonglong n = code.trimmed().toLongLong(&ok);
    if (ok) return QVariant(n);
    return QVariant(code);
}

namespace {

// A damaged file opens, and a zero-byte one opens as an empty database; either
// would be worked on and then copied over the good copies. The reason in error.
bool usableDb(db::Connection& connection, const QStringList& tables, QString& error) {
    QString err;
    if (!connection.quickCheck(err)) {
        error = QStringLiteral("数据文件已损坏：") + err;
        return false;
    }
    QStringList present;
    if (!connection.tableNames(present, err)) {
        error = err;
        return false;
    }
    QStringList missing;
    for (const QString& t : tables)
        if (!present.contains(t, Qt::CaseInsensitive)) missing << t;
    if (missing.isEmpty()) return true;
    error = QStringLiteral("数据文件缺少数据表：") + missing.join(QStringLiteral(", "));
    return false;
}

// The steps before a file is opened: the password, and the pristine copy when
// the file is missing. file: the database's path.
bool prepareDb(const QString& programFolder, const QString& name, const QString& initName,
               QString& file, QString& password, QString& error) {
    QString err;
    if (!DatabasePassword(CurrentInstallSettings(), password, err)) {
        error = QStringLiteral("连接数据失败，请确认是否完整安装：") + err;
        return false;
    }
    file = programFolder + QStringLiteral("data/") + name;
    const QString pristine = programFolder + QStringLiteral("data_init/") + initName;
    if (!QFileInfo::exists(file)) {
        if (!QFileInfo::exists(pristine)) {
            error = QStringLiteral("数据不完整，请确认是否完整安装");
            return false;
        }
        QDir().mkpath(programFolder + QStringLiteral("data"));
        if (!CopyFileForce(pristine, file, true, err)) {
            error = QStringLiteral("数据出错，请确认是否完整安装：") + err;
            return false;
        }
    }
    return true;
}

// Touches nothing but connection and the file, so that two files can open
// side by side.
bool openUsable(db::Connection& connection, const QString& file, const QString& password,
                const QStringList& tables, QString& error) {
    QString err;
    if (!ConnectJet(connection, file, password, err) || !usableDb(connection, tables, err)) {
        connection.close();
        error = QStringLiteral("连接数据失败，请确认是否完整安装：") + err;
        return false;
    }
    return true;
}

bool connectDb(db::Connection& connection, const QString& programFolder, const QString& name,
               const QString& initName, const QStringList& tables, QString& error) {
    connection.close();
    QString file, password;
    return prepareDb(programFolder, name, initName, file, password, error) &&
           openUsable(connection, file, password, tables, error);
}

// Indexes the schema gained after files were made with it (an installed
// file, a restored old backup); only a read once they exist. Without them
// only the speed suffers, so a failure (another program holds the file)
// is neither the connection's nor a step of the operation that opened it.
void addLaterIndexes(db::Connection& connection) {
    sqlite3_exec(connection.handle(),
                 "CREATE INDEX IF NOT EXISTS payment_seq_from ON payment_seq (from_assets);"
                 "CREATE INDEX IF NOT EXISTS payment_seq_to ON payment_seq (to_assets)",
                 nullptr, nullptr, nullptr);
}

// Runs job on a thread of its own (here, when no thread can be made); the
// destructor waits for it.
class Beside {
public:
    explicit Beside(const std::function<void()>& job) {
        try {
            thread_ = std::thread(job);
        } catch (const std::system_error&) {
            job();
        }
    }
    ~Beside() {
        if (thread_.joinable()) thread_.join();
    }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

private:
    std::thread thread_;
};

const QStringList kFinanceTables = {QStringLiteral("assets"),   QStringLiteral("payment_seq"),
                                    QStringLiteral("dict_def"), QStringLiteral("acctbk_item_def"),
                                    QStringLiteral("operator"), QStringLiteral("bank"),
                                    QStringLiteral("Seq")};
const QStringList kCatalogueTables = {QStringLiteral("bak_db"), QStringLiteral("Seq"),
                                      QStringLiteral("dict_def")};
const QString kFinanceName = QStringLiteral("Ledgora.mdb");
const QString kFinanceInit = QStringLiteral("Ledgora_init.mdb");
const QString kCatalogueName = QStringLiteral("QuvanAll.mdb");
const QString kCatalogueInit = QStringLiteral("QuvanAll_init.mdb");

}  // namespace

bool ConnectFinanceDb(db::Connection& connection, const QString& programFolder, QString& error) {
    if (!connectDb(connection, programFolder, kFinanceName, kFinanceInit, kFinanceTables, error))
        return false;
    addLaterIndexes(connection);
    return true;
}

bool ConnectAllDb(db::Connection& connection, const QString& programFolder, QString& error) {
    return connectDb(connection, programFolder, kCatalogueName, kCatalogueInit, kCatalogueTables,
                     error);
}

bool ConnectStartDbs(db::Connection& finance, db::Connection& catalogue,
                     const QString& programFolder, QString& error,
                     const std::function<void()>& whileOpening) {
    finance.close();
    QString financeFile, password;
    if (!prepareDb(programFolder, kFinanceName, kFinanceInit, financeFile, password, error))
        return false;
    // The catalogue opens beside the book only when opening it writes nothing:
    // a journal would be played back, or the pristine file copied, even when
    // the book then fails. Otherwise it opens after the book as it always did.
    const QString catalogueFile = programFolder + QStringLiteral("data/") + kCatalogueName;
    const bool catalogueBeside = !catalogue.isOpen() && QFileInfo(catalogueFile).isFile() &&
                                 !QFileInfo::exists(catalogueFile + QStringLiteral("-journal")) &&
                                 !QFileInfo::exists(catalogueFile + QStringLiteral("-wal"));
    bool financeOk = false, catalogueOk = false;
    QString financeError, catalogueError;
    std::optional<Beside> catalogueOpen;
    if (catalogueBeside)
        catalogueOpen.emplace([&] {
            catalogueOk =
                openUsable(catalogue, catalogueFile, password, kCatalogueTables, catalogueError);
        });
    {
        Beside financeOpen([&] {
            financeOk = openUsable(finance, financeFile, password, kFinanceTables, financeError);
        });
        if (whileOpening) whileOpening();
    }
    catalogueOpen.reset();
    if (!financeOk) {
        // As if the catalogue had never been tried.
        if (catalogueBeside) catalogue.close();
        error = financeError;
        return false;
    }
    addLaterIndexes(finance);
    if (!catalogueBeside) return ConnectAllDb(catalogue, programFolder, error);
    if (!catalogueOk) {
        error = catalogueError;
        return false;
    }
    return true;
}

bool ConnectFinanceDb(db::Connection& connection, QString& error) {
    return ConnectFinanceDb(connection, QvModel ? QvModel->ProgramFolder() : QString(), error);
}

bool ConnectAllDb(db::Connection& connection, QString& error) {
    return ConnectAllDb(connection, QvModel ? QvModel->ProgramFolder() : QString(), error);
}
