#pragma once
// A watch point on every statement, for the crash and fault tests only: the
// program never sets it, so all it costs there is one null-pointer check.

#include <QString>

namespace db {

// Called before each statement of Query::open/exec and Connection::execScript
// (BEGIN and COMMIT included) with its SQL text. Returning false fails that
// statement with error as the driver's message, nothing run.
using StatementHook = bool (*)(const QString& sql, QString& error);
extern StatementHook statementHook;

}  // namespace db
