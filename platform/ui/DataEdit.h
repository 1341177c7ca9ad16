#pragma once
// A read-only edit that shows one field of a Query's current row, by the select
// list's name (case-insensitive). It follows the query: a reopen, a close or a
// move of the current row refreshes it; no query, no field or no row shows "".
// The edit does not own the query.

#include <QLineEdit>
#include <QPointer>

#include "platform/db/Query.h"

class TDataEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDataEdit(QWidget* parent = nullptr);

    void setDataSource(db::Query* query, const QString& fieldName);
    db::Query* query() const { return query_; }
    const QString& fieldName() const { return field_; }

    // Reads the field again (the signals of the query call it).
    void refresh();

private:
    QPointer<db::Query> query_;
    QString field_;
};
