#pragma once
// SQL functions and collations registered on every connection at open:
//   DateValue(text)   the "yyyy-mm-dd" date of a date or date-time text (NULL when unreadable)
//   COLLATE GBK       text order of the Chinese locale (the comparison is set by the caller)
#include <QString>
#include <functional>

struct sqlite3;

namespace db {
using TextCompare = std::function<int(const QString&, const QString&)>;
// Sets the comparison behind COLLATE GBK (default: UTF-8 byte order).
void SetTextCompare(TextCompare compare);
void RegisterSqlFunctions(sqlite3* db);
}  // namespace db
