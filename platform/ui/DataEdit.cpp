/*
 * Keeps a read-only line edit in step with one field of a query, reading the text again on each
 * reset or row change the query signals.
 */
#include "platform/ui/DataEdit.h"

#include "platform/db/Query.h"

TDataEdit::TDataEdit(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

void TDataEdit::setDataSource(db::Query* query, const QString& fieldName) {
    if (query_) disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    field_ = fieldName;
    if (query_) {
        connect(query_, &db::Query::resetDone, this, &TDataEdit::refresh);
        connect(query_, &db::Query::currentChanged, this, &TDataEdit::refresh);
    }
    refresh();
}

void TDataEdit::refresh() {
    // setText, not a cut: a display has no length limit.
    setText(query_ && query_->active() ? query_->fieldByName(field_).asString() : QString());
    // Shows the beginning of a long text, as setText leaves the cursor at its end.
    setCursorPosition(0);
}
