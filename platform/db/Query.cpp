#include "platform/db/Query.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/NumberText.h"

namespace db {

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

Query::~Query() {
    if (conn_) conn_->detach(this);
}

void Query::setConnection(Connection* connection) {
    if (conn_) conn_->detach(this);
    conn_ = connection;
    if (conn_) conn_->attach(this);
}

void Query::close() {
    const bool had = active_;
    if (had) emit aboutToReset();
    names_.clear();
    rows_.clear();
    row_ = 0;
    active_ = false;
    affected_ = 0;
    if (had) emit resetDone();
}

void Query::finalize() { close(); }

void Query::setRecNo(int row) {
    if (row < 0) row = 0;
    row_ = std::min<size_t>(size_t(row), rows_.size());
    emit currentChanged();
}

int Query::fieldIndex(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Query::fieldByName(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0 || eof()) return {};
    return Field(rows_[row_][size_t(i)]);
}

Field Query::field(int column) const {
    if (column < 0 || column >= names_.size() || eof()) return {};
    return Field(rows_[row_][size_t(column)]);
}

QVariant Query::value(int row, int column) const {
    if (row < 0 || size_t(row) >= rows_.size() || column < 0 || column >= names_.size()) return {};
    return rows_[size_t(row)][size_t(column)];
}

void Query::setValue(int row, int column, const QVariant& v) {
    if (row < 0 || size_t(row) >= rows_.size() || column < 0 || column >= names_.size()) return;
    rows_[size_t(row)][size_t(column)] = v;
}

bool Query::open(QString& error) { return run(true, error); }
bool Query::exec(QString& error) { return run(false, error); }

namespace {

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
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
            return sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT) ==
                   SQLITE_OK;
        }
    }
}

// The texts of a list repeat (names of kinds, assets and members, dates):
// once a result is long, each column remembers the texts it met lately, so a
// repeated text is one shared QString instead of a conversion and an
// allocation per cell. Short results (most of them one row) never set it up.
class TextCache {
public:
    explicit TextCache(int columns) : columns_(size_t(columns)) {}

    void activate() { slots_.resize(columns_ * kSlots); }

    QVariant text(int column, const char* p, int n) {
        if (slots_.empty() || n > kMaxCached) return QVariant(QString::fromUtf8(p, n));
        Slot& s = slots_[size_t(column) * kSlots + (hash(p, n) & (kSlots - 1))];
        if (s.used && s.key.size() == size_t(n) && std::memcmp(s.key.data(), p, size_t(n)) == 0)
            return s.value;
        s.used = true;
        s.key.assign(p, size_t(n));
        s.value = QVariant(QString::fromUtf8(p, n));
        return s.value;
    }

    static constexpr size_t kLongResult = 32;  // rows before the cache is set up

private:
    static constexpr size_t kSlots = 64;  // a power of two
    static constexpr int kMaxCached = 64;
    struct Slot {
        bool used = false;
        std::string key;  // the UTF-8 bytes
        QVariant value;
    };
    static size_t hash(const char* p, int n) {
        size_t h = 1469598103934665603ull;  // FNV-1a
        for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    size_t columns_;
    std::vector<Slot> slots_;
};

QVariant columnValue(sqlite3_stmt* s, int c, TextCache& texts) {
    switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(s, c)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(s, c));
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)),
                                       sqlite3_column_bytes(s, c)));
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            return texts.text(c, p, sqlite3_column_bytes(s, c));
        }
    }
}

}  // namespace

bool Query::run(bool select, QString& error) {
    close();
    if (!conn_ || !conn_->isOpen()) {
        error = QStringLiteral("database is not open");
        return false;
    }
    sqlite3* db = conn_->handle();
    const QByteArray text = sql_.toUtf8();
    Stmt st;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st.s, &tail);
    if (rc != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    if (!st.s) {
        error = QStringLiteral("empty statement");
        return false;
    }
    for (const auto& [name, v] : params_) {
        const int idx = sqlite3_bind_parameter_index(st.s, name.toUtf8().constData());
        if (idx == 0) continue;  // a parameter the statement does not use
        if (!bindValue(st.s, idx, v)) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    const int cols = sqlite3_column_count(st.s);
    if (select && cols == 0) {
        error = QStringLiteral("statement returns no result set");
        return false;
    }
    std::vector<std::vector<QVariant>> rows;
    QStringList names;
    for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(st.s, c));
    TextCache texts(cols);
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(size_t(cols));
        for (int c = 0; c < cols; ++c) row.push_back(columnValue(st.s, c, texts));
        rows.push_back(std::move(row));
        if (rows.size() == TextCache::kLongResult) texts.activate();
    }
    if (rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    if (select) {
        emit aboutToReset();
        names_ = std::move(names);
        rows_ = std::move(rows);
        row_ = 0;
        active_ = true;
        emit resetDone();
    } else {
        affected_ = sqlite3_changes(db);
    }
    error.clear();
    return true;
}

}  // namespace db
