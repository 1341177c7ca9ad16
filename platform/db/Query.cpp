/*
 * Runs SQL on a Connection and buffers the whole result, so that rows can be read, revisited and
 * changed in memory after the statement is done. run() borrows a compiled statement, binds the
 * parameters, steps through all rows into a local Rows and installs it only on success. Rows
 * stores each cell as 64 bits plus a kind, with texts and unusual values in side lists that the
 * cell indexes. TextCache lets repeated texts share one index. Signals bracket a change of result:
 * aboutToReset before the old rows go, resetDone once the new state stands.
 */
#include "platform/db/Query.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/db/Connection.h"
#include "platform/db/NumberText.h"
#include "platform/db/TestHook.h"

namespace db {

// Null gives a null string. A real goes through FormatGeneral(), so 3.0 reads "3" and the
// separator is "." in every locale.
QString Field::asString() const {
    if (isNull()) return {};
    switch (v_.typeId()) {
        case QMetaType::Double:
            return FormatGeneral(v_.toDouble());
        case QMetaType::LongLong:
            return QString::number(v_.toLongLong());
        default:
            return v_.toString();
    }
}

// Fractions are cut towards zero: 2.9 gives 2. The text "12.7" fails as a whole number, is read as
// a double and gives 12; text that is no number gives 0.
int Field::asInteger() const {
    if (isNull()) return 0;
    if (v_.typeId() == QMetaType::Double) return int(v_.toDouble());
    bool ok = false;
    const qlonglong n = v_.toLongLong(&ok);
    if (ok) return int(n);
    return int(v_.toString().trimmed().toDouble());
}

double Field::asFloat() const {
    if (isNull()) return 0;
    return v_.toDouble();
}

Query::Query(Connection* connection, QObject* parent) : QObject(parent) {
    setConnection(connection);
}

// Detaching keeps Connection::close() from calling a dead query. The connection must therefore
// outlive the query, or be replaced through setConnection() first.
Query::~Query() {
    if (conn_) conn_->detach(this);
}

// Rows already buffered stay as they are; only later runs use the new connection.
void Query::setConnection(Connection* connection) {
    if (conn_) conn_->detach(this);
    conn_ = connection;
    if (conn_) conn_->attach(this);
}

// aboutToReset comes while the old rows can still be read. A query that is not active emits
// nothing.
void Query::close() {
    const bool had = active_;
    if (had) emit aboutToReset();
    clear();
    if (had) emit resetDone();
}

// Emits no signals; close() and run() put them around it.
void Query::clear() {
    names_.clear();
    rows_ = Rows();
    row_ = 0;
    active_ = false;
    affected_ = 0;
}

// Called by Connection::close(). No statement is held between runs, so dropping the rows is
// enough.
void Query::finalize() { close(); }

void Query::setRecNo(int row) {
    if (row < 0) row = 0;
    // Clamped to 0..count, where count is the position after the last row: with 5 rows, 9 becomes
    // 5.
    row_ = std::min<size_t>(size_t(row), rows_.count());
    emit currentChanged();
}

// Ignores case; when two columns share a name, the first one wins.
int Query::fieldIndex(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Query::fieldByName(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0 || eof()) return {};
    return Field(rows_.get(row_, i));
}

Field Query::field(int column) const {
    if (column < 0 || column >= names_.size() || eof()) return {};
    return Field(rows_.get(row_, column));
}

// Reads any buffered row without moving the current one; out of range gives an invalid QVariant.
QVariant Query::value(int row, int column) const {
    if (row < 0 || size_t(row) >= rows_.count() || column < 0 || column >= names_.size())
        return {};
    return rows_.get(size_t(row), column);
}

// Changes only the buffered cell: nothing is written to the database and no signal is emitted.
void Query::setValue(int row, int column, const QVariant& v) {
    if (row < 0 || size_t(row) >= rows_.count() || column < 0 || column >= names_.size()) return;
    rows_.set(size_t(row), column, v);
}

// ---- The buffered rows

namespace {
// Blocks of 64, 128, ... 8192 rows, then all of 8192: a one-row result takes
// one small block, a long list no copy of itself while it grows.
constexpr size_t kFirstRows = 64;
// Blocks 0 to 7 hold 64 << block rows, together 64 * 255 = 16320; from there on each block holds
// 8192.
constexpr size_t kGrowingBlocks = 8;
constexpr size_t kBlockRows = kFirstRows << (kGrowingBlocks - 1);
constexpr size_t kGrowingRows = kFirstRows * ((size_t(1) << kGrowingBlocks) - 1);
}  // namespace

// The column count fixes the size of every block, so it has to be set before the first append().
void Query::Rows::reset(int columns) {
    *this = Rows();
    columns_ = columns;
}

// Finds the block of row r and the index of its first cell there. Row 200: 200 / 64 + 1 = 4 has
// bit width 3, so block 2, which starts at row 64 * 3 = 192, and offset 8. Row 30000: 13680 past
// the growing blocks, so block 9 and offset 5488.
void Query::Rows::locate(size_t r, size_t& block, size_t& cell) const {
    size_t offset = 0;
    if (r < kGrowingRows) {
        block = size_t(std::bit_width(r / kFirstRows + 1)) - 1;
        offset = r - kFirstRows * ((size_t(1) << block) - 1);
    } else {
        block = kGrowingBlocks + (r - kGrowingRows) / kBlockRows;
        offset = (r - kGrowingRows) % kBlockRows;
    }
    cell = offset * size_t(columns_);
}

// Rows are added only at the end, so the row's block is either there or the very next one. The new
// arrays are not initialised: every cell of the row must be put() before get() reads it.
size_t Query::Rows::append() {
    size_t block = 0, cell = 0;
    locate(count_, block, cell);
    if (block == blocks_.size()) {
        const size_t cells =
            (block < kGrowingBlocks ? kFirstRows << block : kBlockRows) * size_t(columns_);
        blocks_.push_back({std::unique_ptr<std::uint64_t[]>(new std::uint64_t[cells]),
                           std::unique_ptr<Kind[]>(new Kind[cells])});
    }
    return count_++;
}

// For Integer and Real, bits is the value itself; for Text and Other, it is an index into texts_
// or others_.
void Query::Rows::put(size_t r, int column, Kind kind, std::uint64_t bits) {
    size_t block = 0, cell = 0;
    locate(r, block, cell);
    blocks_[block].values[cell + size_t(column)] = bits;
    blocks_[block].kinds[cell + size_t(column)] = kind;
}

QVariant Query::Rows::get(size_t r, int column) const {
    size_t block = 0, cell = 0;
    locate(r, block, cell);
    const std::uint64_t bits = blocks_[block].values[cell + size_t(column)];
    switch (blocks_[block].kinds[cell + size_t(column)]) {
        case Kind::Integer:
            return QVariant(qlonglong(std::bit_cast<qint64>(bits)));
        case Kind::Real:
            return QVariant(std::bit_cast<double>(bits));
        case Kind::Text:
            return QVariant(texts_[size_t(bits)]);
        case Kind::Other:
            return others_[size_t(bits)];
        default:
            return QVariant();
    }
}

// Entries are never removed or moved to another index, so several cells may share one.
std::uint32_t Query::Rows::addText(QString text) {
    texts_.push_back(std::move(text));
    return std::uint32_t(texts_.size() - 1);
}

std::uint32_t Query::Rows::addOther(QVariant v) {
    others_.push_back(std::move(v));
    return std::uint32_t(others_.size() - 1);
}

// An int or a typed null goes to Other and so keeps its type. An overwritten text stays in texts_,
// since other cells may point to it.
void Query::Rows::set(size_t r, int column, const QVariant& v) {
    // Numbers and texts as they are read; anything else is kept as given, so
    // that it reads back the same.
    if (!v.isValid())
        put(r, column, Kind::Null, 0);
    else if (v.typeId() == QMetaType::LongLong && !v.isNull())
        put(r, column, Kind::Integer, std::bit_cast<std::uint64_t>(qint64(v.toLongLong())));
    else if (v.typeId() == QMetaType::Double && !v.isNull())
        put(r, column, Kind::Real, std::bit_cast<std::uint64_t>(v.toDouble()));
    else if (v.typeId() == QMetaType::QString && !v.isNull())
        put(r, column, Kind::Text, addText(v.toString()));
    else
        put(r, column, Kind::Other, addOther(v));
}

bool Query::open(QString& error) { return run(true, error); }
bool Query::exec(QString& error) { return run(false, error); }

namespace {

// A statement for one run; back to its connection's kept ones afterwards.
struct Stmt {
    // Null until the statement is ready to run; before that the destructor finalises instead of
    // giving back.
    Connection* conn = nullptr;
    QByteArray sql;
    sqlite3_stmt* s = nullptr;
    ~Stmt() {
        if (conn)
            conn->giveStatement(sql, s);
        else
            sqlite3_finalize(s);
    }
};

bool bindValue(sqlite3_stmt* s, int idx, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return sqlite3_bind_null(s, idx) == SQLITE_OK;
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(s, idx, v.toLongLong()) == SQLITE_OK;
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(s, idx, v.toDouble()) == SQLITE_OK;
        default: {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because t is gone before the
            // statement is stepped.
            return sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT) ==
                   SQLITE_OK;
        }
    }
}

// The texts of a list repeat (names of kinds, assets and members, dates):
// once a result is long, each column remembers the texts it met lately (a
// slot per hash) and, behind that, up to kMaxExact texts it met at all, so a
// repeated text is one shared QString instead of a conversion and an
// allocation per cell. Short results (most of them one row) never set it up.
class TextCache {
public:
    explicit TextCache(int columns) : columns_(size_t(columns)) {}

    void activate() {
        slots_.resize(columns_ * kSlots);
        exact_.resize(columns_);
        probes_.resize(columns_);
    }

    // The index of the text from add (which stores a new one).
    template <class Add>
    std::uint32_t text(int column, const char* p, int n, Add&& add) {
        // Empty slots_ means activate() has not run; such texts, and those over 64 bytes, are
        // stored anew for each cell.
        if (slots_.empty() || n > kMaxCached) return add(QString::fromUtf8(p, n));
        // Each column owns 64 consecutive slots, column 2 those from 128 to 191, so columns do not
        // push out each other's texts.
        Slot& s = slots_[size_t(column) * kSlots + (hash(p, n) & (kSlots - 1))];
        if (s.used && s.key.size() == size_t(n) && std::memcmp(s.key.data(), p, size_t(n)) == 0)
            return s.index;
        // The slot is taken over for this text; each path below must set its index before
        // returning.
        s.used = true;
        s.key.assign(p, size_t(n));
        Probe& probe = probes_[size_t(column)];
        if (probe.exactOff) {
            s.index = add(QString::fromUtf8(p, n));
            return s.index;
        }
        Exact& e = exact_[size_t(column)];
        // Looking up by string_view avoids building a std::string for the search.
        const auto it = e.find(std::string_view(p, size_t(n)));
        if (it != e.end()) {
            ++probe.exactHits;
            s.index = it->second;
        } else {
            s.index = add(QString::fromUtf8(p, n));
            // At 4096 entries the table stops growing; later new texts are remembered by their
            // slot alone.
            if (e.size() < kMaxExact) e.emplace(s.key, s.index);
        }
        // A column whose texts the recent ones miss hardly ever repeats
        // further back either (dates, times): its table would cost more than it
        // shares.
        if (++probe.misses == kProbeMisses && probe.exactHits * 20 < probe.misses) {
            // Decided once, at a column's 1024th slot miss: 51 table hits give 1020 and switch it
            // off, 52 give 1040 and keep it.
            probe.exactOff = true;
            // Swapping with an empty table frees the buckets too, which clear() need not do.
            Exact().swap(e);
        }
        return s.index;
    }

    static constexpr size_t kLongResult = 32;  // rows before the cache is set up

private:
    static constexpr size_t kSlots = 64;  // a power of two
    static constexpr int kMaxCached = 64;
    static constexpr size_t kMaxExact = 4096;
    struct ViewHash {
        using is_transparent = void;
        // Together with is_transparent and equal_to<>, this lets find() take a string_view; it
        // must hash the same bytes to the same value as for the stored strings.
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
    };
    using Exact = std::unordered_map<std::string, std::uint32_t, ViewHash, std::equal_to<>>;
    struct Slot {
        bool used = false;
        std::string key;  // the UTF-8 bytes
        std::uint32_t index = 0;
    };
    static size_t hash(const char* p, int n) {
        size_t h = 1469598103934665603ull;  // FNV-1a
        for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
        // Only the low 6 bits choose the slot, so higher bits are folded into them.
        return h ^ (h >> 29);
    }
    static constexpr std::uint32_t kProbeMisses = 1024;
    struct Probe {
        std::uint32_t misses = 0, exactHits = 0;
        bool exactOff = false;
    };
    size_t columns_;
    std::vector<Slot> slots_;
    std::vector<Exact> exact_;
    std::vector<Probe> probes_;
};

}  // namespace

// Serves open() and exec(). New rows stay local until SQLITE_DONE, so any failure leaves the query
// closed with error set and never half filled.
bool Query::run(bool select, QString& error) {
    // A reopen is one reset for the views on the query: the old rows go first
    // (two lists are never held at once), and the views then see the new rows,
    // or the query closed by a failure, once.
    struct ResetDone {
        Query* q;
        // True once aboutToReset has been emitted, so each one is followed by exactly one
        // resetDone, whichever return is taken.
        bool pending;
        ~ResetDone() {
            if (pending) emit q->resetDone();
        }
    } done{this, active_};
    if (done.pending) emit aboutToReset();
    clear();
    if (!conn_ || !conn_->isOpen()) {
        error = QStringLiteral("database is not open");
        return false;
    }
    sqlite3* db = conn_->handle();
    if (statementHook && !statementHook(sql_, error)) return false;
    // Declared after done and so destroyed first: the statement is back with the connection before
    // slots of resetDone run, and they may run the same SQL again.
    Stmt st;
    st.sql = sql_.toUtf8();
    st.s = conn_->takeStatement(st.sql);
    int rc = SQLITE_OK;
    if (!st.s) {
        const char* tail = nullptr;
        rc = sqlite3_prepare_v2(db, st.sql.constData(), int(st.sql.size()), &st.s, &tail);
        if (rc != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    st.conn = conn_;
    // Blank or comment-only text compiles without error but yields no statement.
    if (!st.s) {
        error = QStringLiteral("empty statement");
        return false;
    }
    for (const auto& [name, v] : params_) {
        // SQLite compares the full name, so it has to include its prefix, such as ":".
        const int idx = sqlite3_bind_parameter_index(st.s, name.toUtf8().constData());
        if (idx == 0) continue;  // a parameter the statement does not use
        if (!bindValue(st.s, idx, v)) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    const int cols = sqlite3_column_count(st.s);
    // Checked before the first step, so open() on an INSERT fails without inserting anything.
    // exec() accepts a SELECT and drops its rows.
    if (select && cols == 0) {
        error = QStringLiteral("statement returns no result set");
        return false;
    }
    Rows rows;
    rows.reset(cols);
    QStringList names;
    for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(st.s, c));
    TextCache texts(cols);
    auto addText = [&rows](QString t) { return rows.addText(std::move(t)); };
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const size_t row = rows.append();
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st.s, c)) {
                case SQLITE_INTEGER:
                    rows.put(row, c, Kind::Integer,
                             std::bit_cast<std::uint64_t>(qint64(sqlite3_column_int64(st.s, c))));
                    break;
                case SQLITE_FLOAT:
                    rows.put(row, c, Kind::Real,
                             std::bit_cast<std::uint64_t>(sqlite3_column_double(st.s, c)));
                    break;
                case SQLITE_NULL:
                    rows.put(row, c, Kind::Null, 0);
                    break;
                case SQLITE_BLOB:
                    rows.put(row, c, Kind::Other,
                             rows.addOther(QVariant(
                                 QByteArray(static_cast<const char*>(sqlite3_column_blob(st.s, c)),
                                            sqlite3_column_bytes(st.s, c)))));
                    break;
                default: {
                    // Fetched before the byte count, so that sqlite3_column_bytes() measures the
                    // UTF-8 form.
                    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st.s, c));
                    rows.put(row, c, Kind::Text,
                             texts.text(c, p, sqlite3_column_bytes(st.s, c), addText));
                }
            }
        }
        // Equality makes this happen once, after row 32; the cache starts empty and learns from
        // row 33 on.
        if (rows.count() == TextCache::kLongResult) texts.activate();
    }
    if (rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    if (select) {
        // A reopen has already announced the reset at the top; a query that was closed announces
        // it only now that it has rows to show.
        if (!done.pending) emit aboutToReset();
        done.pending = true;
        names_ = std::move(names);
        rows_ = std::move(rows);
        row_ = 0;
        active_ = true;
    } else {
        // SQLite counts the latest INSERT, UPDATE or DELETE; a statement of another kind, such as
        // CREATE, leaves the earlier count standing.
        affected_ = sqlite3_changes(db);
    }
    error.clear();
    return true;
}

}  // namespace db
