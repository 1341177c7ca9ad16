/*
 * Gives an SQLite connection the GBK collation and the DateValue function. The comparison behind
 * the collation is one object shared by the whole process, so SetTextCompare() also affects
 * connections that are already registered.
 */
#include "platform/db/SqlFunctions.h"

#include <sqlite3.h>

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace db {

namespace {

TextCompare& textCompare() {
    static TextCompare cmp;
    return cmp;
}

int gbkCollate(void*, int n1, const void* s1, int n2, const void* s2) {
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    if (textCompare()) return textCompare()(a, b);
    // With no comparison set the bytes decide, and a prefix sorts first: "ab" against "abc" gives
    // 2 - 3 = -1.
    const int r = std::memcmp(s1, s2, size_t(std::min(n1, n2)));
    return r != 0 ? r : n1 - n2;
}

void dateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed();
    // Anchored at the start only, so a time after the date is ignored: "2024-3-5 10:00" yields
    // "2024-03-05".
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern also accepts days such as 2023-02-30, which become NULL here.
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since out is gone on return.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

void SetTextCompare(TextCompare compare) { textCompare() = std::move(compare); }

void RegisterSqlFunctions(sqlite3* db) {
    sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, gbkCollate);
    sqlite3_create_function(db, "DateValue", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            dateValue, nullptr, nullptr);
}

}  // namespace db
