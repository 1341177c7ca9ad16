#pragma once
// The functions through which the whole program opens a database and runs SQL.
// None of them throws or shows anything; failures return the driver's message.

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

bool ConnectJet(db::Connection& connection, const QString& filePath, const QString& password,
                QString& error);
bool RunSql(db::Query& query, const QString& sql, bool isSelect, QString& error,
            const db::Params& params = {});
bool OpenSql(db::Query& query, const QString& sql, QString& error, const db::Params& params = {});
bool ExecSql(db::Query& query, const QString& sql, QString& error, const db::Params& params = {});

// An id or code as a statement's parameter: a whole number binds as one, so
// that it compares with the integer columns; anything else binds as its text.
QVariant CodeParam(const QString& code);

// Open the main database / the backup catalogue below programFolder, creating
// each from its pristine file when missing. programFolder ends with '/'.
bool ConnectFinanceDb(db::Connection& connection, const QString& programFolder, QString& error);
bool ConnectAllDb(db::Connection& connection, const QString& programFolder, QString& error);
// ConnectFinanceDb and, when it succeeded, ConnectAllDb, with their result and
// error, but the two files' key derivations and checks run side by side on
// threads of their own; whileOpening (if set) runs on this thread meanwhile.
bool ConnectStartDbs(db::Connection& finance, db::Connection& catalogue,
                     const QString& programFolder, QString& error,
                     const std::function<void()>& whileOpening = nullptr);
// The same below the data module's program folder (QvModel).
bool ConnectFinanceDb(db::Connection& connection, QString& error);
bool ConnectAllDb(db::Connection& connection, QString& error);
