#pragma once
// A connection to one SQLCipher database file.
// Used by one thread at a time: the start opens its two files on threads of
// their own, the program runs every statement on the GUI thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing file only (never creates one), applies the key and reads
    // the schema once so that a wrong key or a damaged file fails here.
    bool open(const QString& path, const QString& key, QString& error);
    // Creates a new encrypted file (the build-time tool and tests only).
    bool create(const QString& path, const QString& key, QString& error);
    // Finalises every statement of every Query on this connection, then closes.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }

    // SQLite's quick check of the whole file. False with the first problem it
    // reports (or the driver's message) in error; an empty file passes.
    bool quickCheck(QString& error);
    // The names of the file's tables.
    bool tableNames(QStringList& names, QString& error);

    // Runs one or more statements that return no rows.
    bool execScript(const QString& sql, QString& error);

    bool beginTransaction(QString& error);
    bool commit(QString& error);
    bool rollback();  // never fails in a way the caller can mend
    bool inTransaction() const;

    sqlite3* handle() const { return db_; }
    int changes() const;
    qint64 lastInsertRowId() const;

    // Statements kept for their next run (a booking runs the same few again
    // and again): take() hands one out, or null when none is kept for that
    // text; give() resets it and keeps it (or finalises it). close() finalises
    // every kept one.
    sqlite3_stmt* takeStatement(const QByteArray& sql);
    void giveStatement(const QByteArray& sql, sqlite3_stmt* statement);

    // Queries register themselves so that close() can finalise their statements.
    void attach(class Query* q);
    void detach(class Query* q);

    // Runs after every open so that callers can register SQL functions and collations.
    using OpenHook = std::function<void(sqlite3*)>;
    static void setOpenHook(OpenHook hook);

private:
    bool applyKeyAndCheck(const QString& key, QString& error);
    static QString message(sqlite3* db, int rc);

    sqlite3* db_ = nullptr;
    QString path_;
    std::vector<class Query*> queries_;
    std::vector<std::pair<QByteArray, sqlite3_stmt*>> kept_;  // newest last
};

}  // namespace db
