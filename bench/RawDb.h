#pragma once
// The physical floor: the same database file through the SQLCipher C API
// alone, with the settings the program's connection uses (key, compatibility
// 3, rollback journal), and a plain copy of the file. Failures end the
// benchmark: a floor that silently did nothing would make every ratio a lie.

#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

using RawParams = std::vector<std::pair<QString, QVariant>>;

// A prepared statement that is reset, not re-prepared, between runs.
class RawStatement {
public:
    RawStatement(sqlite3* db, const QString& sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    void bind(const RawParams& params);
    // Steps to the end, reading every column of every row in its stored type.
    // Returns the number of rows.
    int stepAll();
    // Steps to the end, keeping every column of every row in its stored type
    // (integers, doubles, UTF-8 texts as QString, NULL as a null variant).
    std::vector<std::vector<QVariant>> stepRows();
    // Steps a statement that returns no row.
    void run();
    // The first column of the first row as a number (0 without a row).
    double scalar();

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

class RawDb {
public:
    RawDb(const QString& path, const QString& key);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* handle() const { return db_; }
    void exec(const char* sql);
    double balance(int assetsId);

    // The durable draw of an id: one counter update committed on its own.
    void drawCounter();
    // One booking's writes: begin, insert a journal row, update one balance, commit.
    void insertAndUpdate(int seqId, int assetsId, double amount, double newBalance);
    // One undo's writes: begin, delete the journal row, update one balance, commit.
    void deleteAndUpdate(int seqId, int assetsId, double newBalance);

    // A booking's writes in one transaction: the journal rows and asset rows
    // (ids given, of the floor's own), then `updates` updates (the journal
    // counter first, then balances written back unchanged).
    void bookingWrites(const std::vector<int>& journalIds, const std::vector<int>& assetIds,
                       int updates);
    // An undo's writes in one transaction: `updates` balance updates, then
    // the deletes of those rows.
    void undoWrites(const std::vector<int>& journalIds, const std::vector<int>& assetIds,
                    int updates);

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<RawStatement> insert_;
    std::unique_ptr<RawStatement> remove_;
    std::unique_ptr<RawStatement> update_;
    std::unique_ptr<RawStatement> select_;
    std::unique_ptr<RawStatement> counter_;
    std::unique_ptr<RawStatement> insertAsset_;
    std::unique_ptr<RawStatement> removeAsset_;
};

// Copies from to `to` (created or truncated) with copy_file_range, then
// fsyncs the target when sync is true.
void PlainCopy(const QString& from, const QString& to, bool sync);

// Opens the file with the key as the program's connection does (its first
// read included), runs quick_check(1) on it and closes it.
void OpenAndCheck(const QString& path, const QString& key);

// Ends the process with a message on stderr.
[[noreturn]] void Die(const QString& what);

}  // namespace bench
