#pragma once
// A statement on a Connection with its result rows buffered, so that a select
// "stays open on its result" until the next open/exec/close of the same query.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Connection;

// Named parameters: {":name", value}. A null QVariant binds NULL.
using Params = std::vector<std::pair<QString, QVariant>>;

// One value of the current row, read the way the program reads fields.
class Field {
public:
    Field() = default;
    explicit Field(QVariant v) : v_(std::move(v)) {}
    bool isNull() const { return v_.isNull() || !v_.isValid(); }
    // Numbers as text go through the general format (up to 15 significant digits).
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    const QVariant& value() const { return v_; }

private:
    QVariant v_;
};

class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);
    ~Query() override;

    void setConnection(Connection* connection);
    Connection* connection() const { return conn_; }

    void close();  // drops the result; active() becomes false
    void setSql(const QString& sql) { sql_ = sql; }
    const QString& sql() const { return sql_; }
    void setParams(Params params) { params_ = std::move(params); }

    // Runs the statement and buffers every row; error is the driver's message.
    bool open(QString& error);
    // Runs a statement that returns no rows.
    bool exec(QString& error);

    bool active() const { return active_; }
    bool eof() const { return row_ >= rows_.count(); }
    bool bof() const { return row_ == 0; }
    void first() {
        row_ = 0;
        emit currentChanged();
    }
    void next() {
        if (row_ < rows_.count()) ++row_;
        emit currentChanged();
    }
    void prior() {
        if (row_ > 0) --row_;
        emit currentChanged();
    }
    void last() {
        row_ = rows_.count() == 0 ? 0 : rows_.count() - 1;
        emit currentChanged();
    }
    int recordCount() const { return int(rows_.count()); }
    int recNo() const { return int(row_); }  // 0-based
    void setRecNo(int row);
    int rowsAffected() const { return affected_; }

    const QStringList& fieldNames() const { return names_; }
    int fieldIndex(const QString& name) const;  // -1 when absent
    // The field of the current row by the select list's alias; an unknown name
    // or no current row gives a null Field.
    Field fieldByName(const QString& name) const;
    Field field(int column) const;
    QVariant value(int row, int column) const;
    // Writes into the buffered row only (the program's own display updates).
    void setValue(int row, int column, const QVariant& v);

    // Called by Connection::close().
    void finalize();

signals:
    void aboutToReset();
    void resetDone();
    void currentChanged();

private:
    // The buffered rows: 9 bytes a cell (a kind and 8 bytes of value), texts
    // kept once per query and shared by the cells that repeat them, rows in
    // blocks that are never moved (a long list needs no copy of itself while
    // it grows).
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Other };
    class Rows {
    public:
        size_t count() const { return count_; }
        void reset(int columns);
        size_t append();  // a new row, its cells to be put
        void put(size_t r, int column, Kind kind, std::uint64_t bits);
        QVariant get(size_t r, int column) const;
        void set(size_t r, int column, const QVariant& v);
        std::uint32_t addText(QString text);
        std::uint32_t addOther(QVariant v);

    private:
        struct Block {
            std::unique_ptr<std::uint64_t[]> values;
            std::unique_ptr<Kind[]> kinds;
        };
        void locate(size_t r, size_t& block, size_t& cell) const;
        int columns_ = 0;
        size_t count_ = 0;
        std::vector<Block> blocks_;
        std::vector<QString> texts_;
        std::vector<QVariant> others_;
    };

    bool run(bool select, QString& error);
    void clear();  // close() without telling the views

    Connection* conn_ = nullptr;
    QString sql_;
    Params params_;
    QStringList names_;
    Rows rows_;
    size_t row_ = 0;
    bool active_ = false;
    int affected_ = 0;
};

}  // namespace db
