/*
 * Opens or creates an SQLCipher file, proves the key by a first read and lends the handle to the
 * queries attached to it. Both open() and create() close what was open before and go through
 * applyKeyAndCheck(), so a failure leaves the connection closed. A compiled statement goes out
 * through takeStatement() and comes back through giveStatement(); kept_ holds it only while nobody
 * runs it. Error texts are fetched before the statement or handle they belong to is released.
 */
#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/TestHook.h"

namespace db {

namespace {
// One hook for all connections. The function-local static is built on first use, so setOpenHook()
// works even during static initialisation.
Connection::OpenHook& openHook() {
    static Connection::OpenHook hook;
    return hook;
}
}  // namespace

void Connection::setOpenHook(OpenHook hook) { openHook() = std::move(hook); }

Connection::~Connection() { close(); }

QString Connection::message(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

bool Connection::applyKeyAndCheck(const QString& key, QString& error) {
    const QByteArray k = key.toUtf8();
    // The key must come before anything that reads the file.
    if (sqlite3_key(db_, k.constData(), int(k.size())) != SQLITE_OK) {
        error = message(db_, SQLITE_ERROR);
        return false;
    }
    // Files written by older and newer SQLCipher alike.
    sqlite3_exec(db_, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    // A wrong key or a damaged file shows up on the first read.
    char* err = nullptr;
    int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "PRAGMA journal_mode = DELETE", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        error = err ? QString::fromUtf8(err) : message(db_, rc);
        sqlite3_free(err);
        return false;
    }
    // From here on a locked file is retried for up to 2000 ms before SQLITE_BUSY is reported.
    sqlite3_busy_timeout(db_, 2000);
    RegisterSqlFunctions(db_);
    if (openHook()) openHook()(db_);
    return true;
}

bool Connection::open(const QString& path, const QString& key, QString& error) {
    close();
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("unable to open database file: ") + path;
        return false;
    }
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = message(db_, rc);
        // SQLite usually hands out a handle even when opening fails; it holds the error text and
        // still has to be closed.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    if (!applyKeyAndCheck(key, error)) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    path_ = path;
    return true;
}

bool Connection::create(const QString& path, const QString& key, QString& error) {
    close();
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The key is tried only on an opened handle. applyKeyAndCheck() fills error itself, so only a
    // failed open needs its text here.
    if (rc != SQLITE_OK || !applyKeyAndCheck(key, error)) {
        if (rc != SQLITE_OK) error = message(db_, rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    path_ = path;
    return true;
}

// Removes the statement from kept_, so two queries running the same text at once get different
// ones.
sqlite3_stmt* Connection::takeStatement(const QByteArray& sql) {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (it->first != sql) continue;
        sqlite3_stmt* s = it->second;
        // base() of a reverse iterator points one past its element, so the next one's base() is
        // the element itself: for a match on the last of two entries it yields index 1.
        kept_.erase(std::next(it).base());
        return s;
    }
    return nullptr;
}

// Takes ownership. Clearing the bindings makes a parameter not bound in the next run NULL instead
// of its old value.
void Connection::giveStatement(const QByteArray& sql, sqlite3_stmt* statement) {
    if (!statement) return;
    constexpr size_t kKept = 48;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // The connection may have been closed or reopened while the statement was out; it then belongs
    // to another handle and cannot be reused.
    if (!db_ || sqlite3_db_handle(statement) != db_) {
        sqlite3_finalize(statement);
        return;
    }
    // The oldest entry leaves first, so kept_ stays at 48 or fewer.
    if (kept_.size() >= kKept) {
        sqlite3_finalize(kept_.front().second);
        kept_.erase(kept_.begin());
    }
    kept_.emplace_back(sql, statement);
}

// Harmless on a closed connection. Finalising a query can emit its reset signals, so slots must
// not attach or detach queries here: that would change queries_ during the loop.
void Connection::close() {
    for (Query* q : queries_) q->finalize();
    for (auto& [sql, s] : kept_) sqlite3_finalize(s);
    kept_.clear();
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    path_.clear();
}

bool Connection::execScript(const QString& sql, QString& error) {
    if (!db_) {
        error = QStringLiteral("database is not open");
        return false;
    }
    // The hook sees the whole script once, before any of it runs, and supplies the error text when
    // it refuses.
    if (statementHook && !statementHook(sql, error)) return false;
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        error = err ? QString::fromUtf8(err) : message(db_, rc);
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool Connection::quickCheck(QString& error) {
    if (!db_) {
        error = QStringLiteral("database is not open");
        return false;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &st, nullptr);
    // A healthy file also gives a row, holding "ok"; any other text is the problem found, and no
    // row at all means the check itself failed.
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    QString verdict;
    if (rc == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else
        verdict = message(db_, rc);
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW && verdict == QLatin1String("ok")) return true;
    error = verdict;
    return false;
}

bool Connection::tableNames(QStringList& names, QString& error) {
    names.clear();
    if (!db_) {
        error = QStringLiteral("database is not open");
        return false;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st,
                                nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // SQLITE_DONE is the normal end of the loop; after any other code names keeps what was
        // read so far.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error = message(db_, rc);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

// IMMEDIATE takes the write lock now, so a competing writer shows up here and not at the first
// change.
bool Connection::beginTransaction(QString& error) { return execScript("BEGIN IMMEDIATE", error); }
bool Connection::commit(QString& error) { return execScript("COMMIT", error); }

// SQLite may have rolled back by itself after an error, so having no transaction counts as
// success. Unlike commit(), this bypasses statementHook.
bool Connection::rollback() {
    if (!db_ || sqlite3_get_autocommit(db_)) return true;
    return sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }
int Connection::changes() const { return db_ ? sqlite3_changes(db_) : 0; }
qint64 Connection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

void Connection::attach(Query* q) {
    // Registered once at most, so close() finalises each query once.
    if (std::find(queries_.begin(), queries_.end(), q) == queries_.end()) queries_.push_back(q);
}
void Connection::detach(Query* q) { std::erase(queries_, q); }

}  // namespace db
