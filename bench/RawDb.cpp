/*
 * Runs SQL straight through the SQLite C interface on a keyed database file, to give the benchmark
 * its lower bound. A statement wrapper binds, steps and resets one prepared statement; the
 * database class opens and keys a connection, prepares its fixed statements once and runs them
 * inside explicit transactions. Result codes pass through one check, and a failure ends the
 * process, so callers get no error to handle. The file copy and the open-and-check routine use no
 * connection of that class.
 */
#include "bench/RawDb.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bookkeeping/BookingWrites.h"

namespace bench {

// Goes to stderr, apart from the result table on stdout. std::exit does not destroy the callers'
// local objects, so a transaction open at this moment is never committed.
void Die(const QString& what) {
    std::fprintf(stderr, "ledgora-bench: %s\n", what.toUtf8().constData());
    std::exit(1);
}

namespace {

// Done and row count as success too, since they are the normal results of a step. Call it right
// after the call that gave rc, because the message text describes the latest call on the
// connection.
void check(sqlite3* db, int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    Die(QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// A sink the compiler cannot drop, so that the column reads stay in the floor.
volatile double gSink = 0;

}  // namespace

// ---- Statements

RawStatement::RawStatement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray text = sql.toUtf8();
    // The length is in UTF-8 bytes, not characters: two Chinese characters count as 6. No tail
    // pointer is asked for, so only the first statement of the text is compiled.
    check(db_, sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &s_, nullptr),
          "prepare");
}

// The connection is not owned here, so the statement has to go before the connection is closed.
RawStatement::~RawStatement() { sqlite3_finalize(s_); }

void RawStatement::bind(const RawParams& params) {
    // SQLite refuses to bind to a statement that is in the middle of its rows, hence the reset. It
    // does not clear old values: a parameter left out of params keeps what it had.
    sqlite3_reset(s_);
    for (const auto& [name, v] : params) {
        const int i = sqlite3_bind_parameter_index(s_, name.toUtf8().constData());
        // Index 0 means the statement has no such parameter. It is skipped, so a list may carry
        // more names than the statement uses. Names include their colon.
        if (i == 0) continue;
        int rc = SQLITE_OK;
        // Tested before the type, so a typed but null variant is bound as NULL too.
        if (v.isNull())
            rc = sqlite3_bind_null(s_, i);
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(s_, i, v.toDouble());
        else if (v.typeId() == QMetaType::QString) {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because t dies at
            // the end of this block. Types not handled above are bound as 64-bit integers.
            rc = sqlite3_bind_text(s_, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        } else
            rc = sqlite3_bind_int64(s_, i, v.toLongLong());
        check(db_, rc, "bind");
    }
}

int RawStatement::stepAll() {
    sqlite3_reset(s_);
    const int cols = sqlite3_column_count(s_);
    int rows = 0;
    double sink = 0;
    int rc;
    while ((rc = sqlite3_step(s_)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < cols; ++c) {
            // Reads by the stored type so that SQLite converts nothing and the pass stays a true
            // floor.
            switch (sqlite3_column_type(s_, c)) {
                case SQLITE_INTEGER:
                    sink += double(sqlite3_column_int64(s_, c));
                    break;
                case SQLITE_FLOAT:
                    sink += sqlite3_column_double(s_, c);
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    // Texts and blobs land here. The text is fetched before its size, so that the
                    // size is that of the UTF-8 form.
                    sqlite3_column_text(s_, c);
                    sink += sqlite3_column_bytes(s_, c);
            }
        }
    }
    // The loop also ends on an error, and only this check tells that from the normal end.
    check(db_, rc, "step");
    // Outside a transaction the reset ends the read and gives up its lock, so that another
    // connection can write to the file.
    sqlite3_reset(s_);
    // One volatile write after the loop is enough to keep the sums alive without slowing each row.
    gSink = gSink + sink;
    return rows;
}

std::vector<std::vector<QVariant>> RawStatement::stepRows() {
    sqlite3_reset(s_);
    const int cols = sqlite3_column_count(s_);
    std::vector<std::vector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(s_)) == SQLITE_ROW) {
        // The reference holds only until the next row is appended, so it is taken afresh in each
        // pass.
        std::vector<QVariant>& row = rows.emplace_back();
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(s_, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(qlonglong(sqlite3_column_int64(s_, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(s_, c));
                    break;
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                default: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
                    // Copies the text, since SQLite's pointer is valid only until the next step or
                    // reset. The explicit length keeps text after an embedded zero byte.
                    row.emplace_back(QString::fromUtf8(t, sqlite3_column_bytes(s_, c)));
                }
            }
        }
    }
    check(db_, rc, "step");
    sqlite3_reset(s_);
    return rows;
}

// Takes one step without a reset before it, so the statement must be at its start, as bind and the
// other methods leave it. The value is read before the reset, which would discard the row. A NULL
// also gives 0.
double RawStatement::scalar() {
    const int rc = sqlite3_step(s_);
    check(db_, rc, "step");
    const double v = rc == SQLITE_ROW ? sqlite3_column_double(s_, 0) : 0;
    sqlite3_reset(s_);
    return v;
}

void RawStatement::run() {
    sqlite3_reset(s_);
    check(db_, sqlite3_step(s_), "step");
    sqlite3_reset(s_);
}

// ---- The database

RawDb::RawDb(const QString& path, const QString& key) {
    // Opened without the create flag, so a missing file is an error and not a new empty database.
    check(
        nullptr,
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr),
        "open");
    const QByteArray k = key.toUtf8();
    // The order matters: the key comes before any access to the file, then the compatibility
    // setting, then the first read. That read makes a wrong key fail here and not in a timed
    // statement.
    check(db_, sqlite3_key(db_, k.constData(), int(k.size())), "key");
    exec("PRAGMA cipher_compatibility = 3");
    exec("SELECT count(*) FROM sqlite_master");
    exec("PRAGMA journal_mode = DELETE");
    sqlite3_busy_timeout(db_, 2000);
    // The statements are prepared once here, so the timed methods pay only for binding and
    // stepping. Preparing needs the tables to exist; without them the process ends.
    insert_ = std::make_unique<RawStatement>(
        db_, QStringLiteral("insert into payment_seq values(:id,'2025-01-15',:amount,1,0,:to,11,"
                            "100000,'2025-01-15',0,0,NULL,0,0,0)"));
    remove_ = std::make_unique<RawStatement>(
        db_, QStringLiteral("delete from payment_seq where seq_id=:id"));
    update_ = std::make_unique<RawStatement>(
        db_, QStringLiteral("update assets set balance=:b where assets_id=:a"));
    select_ = std::make_unique<RawStatement>(
        db_, QStringLiteral("select balance from assets where assets_id=:a"));
    counter_ = std::make_unique<RawStatement>(
        db_, QStringLiteral("update Seq set SeqId=SeqId+1 where SeqType=1"));
    insertAsset_ = std::make_unique<RawStatement>(db_, AssetInsertSql());
    removeAsset_ = std::make_unique<RawStatement>(
        db_, QStringLiteral("delete from assets where assets_id=:id"));
}

RawDb::~RawDb() {
    // Members would otherwise be destroyed only after this body. Finalizing them first lets the
    // close take effect at once.
    insert_.reset();
    remove_.reset();
    update_.reset();
    select_.reset();
    counter_.reset();
    insertAsset_.reset();
    removeAsset_.reset();
    sqlite3_close_v2(db_);
}

void RawDb::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before SQLite's buffer is freed.
        const QString why = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_free(err);
        Die(QString::fromUtf8(sql) + QStringLiteral(": ") + why);
    }
}

// An unknown asset gives 0, the same as a balance of 0.
double RawDb::balance(int assetsId) {
    select_->bind({{QStringLiteral(":a"), assetsId}});
    return select_->scalar();
}

void RawDb::drawCounter() { counter_->run(); }

void RawDb::insertAndUpdate(int seqId, int assetsId, double amount, double newBalance) {
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the writes.
    exec("BEGIN IMMEDIATE");
    insert_->bind({{QStringLiteral(":id"), seqId},
                   {QStringLiteral(":amount"), amount},
                   {QStringLiteral(":to"), assetsId}});
    insert_->run();
    update_->bind({{QStringLiteral(":b"), newBalance}, {QStringLiteral(":a"), assetsId}});
    update_->run();
    exec("COMMIT");
}

void RawDb::deleteAndUpdate(int seqId, int assetsId, double newBalance) {
    exec("BEGIN IMMEDIATE");
    // An id without a row deletes nothing and is not an error, since only the result code is
    // checked.
    remove_->bind({{QStringLiteral(":id"), seqId}});
    remove_->run();
    update_->bind({{QStringLiteral(":b"), newBalance}, {QStringLiteral(":a"), assetsId}});
    update_->run();
    exec("COMMIT");
}

namespace {
// Balances the floor's updates write back (assets 4.. of the money assets).
constexpr int kFloorFirstAsset = 4;
}  // namespace

// The counter is one of the updates. With updates 3 it writes the counter and the balances of
// assets 4 and 5; with 1 the counter alone; with 0 neither.
void RawDb::bookingWrites(const std::vector<int>& journalIds, const std::vector<int>& assetIds,
                          int updates) {
    std::vector<double> balances;
    // Read before the transaction begins, so that the write lock is not held during the reads.
    // Writing the same values back makes the update work real but leaves the balances as they
    // were.
    for (int u = 1; u < updates; ++u) balances.push_back(balance(kFloorFirstAsset + u - 1));
    exec("BEGIN IMMEDIATE");
    for (int id : assetIds) {
        AssetRow row;
        row.assetsId = id;
        row.assetsName = QStringLiteral("floor");
        row.acctbkItem = QStringLiteral("21");
        row.userId = QStringLiteral("100000");
        row.createDate = QStringLiteral("2025-01-15 09:00:00");
        row.countNow = 1;
        row.priceNow = 1000;
        row.balance = 1000;
        insertAsset_->bind(AssetInsertParams(row));
        insertAsset_->run();
    }
    for (int id : journalIds) {
        insert_->bind({{QStringLiteral(":id"), id},
                       {QStringLiteral(":amount"), 0.0},
                       {QStringLiteral(":to"), kFloorFirstAsset}});
        insert_->run();
    }
    if (updates > 0) counter_->run();
    for (int u = 1; u < updates; ++u) {
        // The first pass has u = 1, so it takes balances[0] for asset 4.
        update_->bind({{QStringLiteral(":b"), balances[size_t(u - 1)]},
                       {QStringLiteral(":a"), kFloorFirstAsset + u - 1}});
        update_->run();
    }
    exec("COMMIT");
}

// All updates here are balances and the counter is left alone: with updates 3, assets 4, 5 and 6
// are written back.
void RawDb::undoWrites(const std::vector<int>& journalIds, const std::vector<int>& assetIds,
                       int updates) {
    std::vector<double> balances;
    for (int u = 0; u < updates; ++u) balances.push_back(balance(kFloorFirstAsset + u));
    exec("BEGIN IMMEDIATE");
    for (int u = 0; u < updates; ++u) {
        update_->bind({{QStringLiteral(":b"), balances[size_t(u)]},
                       {QStringLiteral(":a"), kFloorFirstAsset + u}});
        update_->run();
    }
    for (int id : assetIds) {
        removeAsset_->bind({{QStringLiteral(":id"), id}});
        removeAsset_->run();
    }
    for (int id : journalIds) {
        remove_->bind({{QStringLiteral(":id"), id}});
        remove_->run();
    }
    exec("COMMIT");
}

void OpenAndCheck(const QString& path, const QString& key) {
    sqlite3* db = nullptr;
    check(nullptr,
          sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
          "open");
    const QByteArray k = key.toUtf8();
    check(db, sqlite3_key(db, k.constData(), int(k.size())), "key");
    // The same order as when a connection is opened above, followed by the check of the file. Each
    // statement's text also serves as the label of its error message.
    for (const char* sql : {"PRAGMA cipher_compatibility = 3", "SELECT count(*) FROM sqlite_master",
                            "PRAGMA journal_mode = DELETE", "PRAGMA quick_check(1)"})
        check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
    sqlite3_close_v2(db);
}

// ---- The copy

void PlainCopy(const QString& from, const QString& to, bool sync) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Die(QStringLiteral("open ") + from + QStringLiteral(": ") + strerror(errno));
    const int out =
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) Die(QStringLiteral("open ") + to + QStringLiteral(": ") + strerror(errno));
    for (;;) {
        // Null offsets make the kernel advance both file positions, so each call continues where
        // the last one stopped. A call may copy less than the 1 GiB asked for; 0 means the end of
        // the file, and an interrupted call is repeated.
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) break;
        if (n < 0 && errno != EINTR) Die(QStringLiteral("copy: ") + strerror(errno));
    }
    // Before the close, so that a caller timing the copy includes the wait for the disk.
    if (sync && ::fsync(out) != 0) Die(QStringLiteral("fsync: ") + strerror(errno));
    ::close(out);
    ::close(in);
}

}  // namespace bench
