#pragma once
// What the bad-input tables share: the texts a user may type, a record of
// every statement run (through the database layer's hook) and the check that
// a typed text never became part of a statement's own text.

#include <QComboBox>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <ostream>

#include "core/AttachComboBox.h"
#include "platform/db/TestHook.h"

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace input {

inline QStringList statements;

inline bool record(const QString& sql, QString&) {
    statements << sql;
    return true;
}

// Records every statement while it lives.
struct Recording {
    Recording() {
        statements.clear();
        db::statementHook = record;
    }
    ~Recording() { db::statementHook = nullptr; }
};

// The texts a user may type where a text is asked for.
inline const QStringList kTexts = {
    "",
    "   ",
    "abc",
    "-5",
    "123456789012345678901234567890",
    "0",
    "99999999999",
    "O'Brien's",
    "100%",
    "a\\b\\\\c",
    "x'); delete from assets; --",
    "\" or 1=1 --",
    "名字😀",  // outside code page 936
    "  空白  ",
};

// A text distinctive enough that its presence in a statement means it was
// pasted into the statement's text.
inline bool distinctive(const QString& t) { return t.trimmed().size() >= 3 && t != "abc"; }

// The statements that ran and hold the typed text in their own text; the
// writes themselves must have been seen, or the check would prove nothing.
inline QStringList leaks(const QString& typed) {
    QStringList out;
    if (statements
            .filter(QRegularExpression("^\\s*(insert|update|delete)",
                                       QRegularExpression::CaseInsensitiveOption))
            .isEmpty())
        return {"no write statement was seen"};
    if (!distinctive(typed)) return out;
    for (const QString& s : statements)
        if (s.contains(typed.trimmed())) out << s;
    return out;
}

// Chooses the entry as the user does, so that its change handler runs.
inline bool choose(TAttachComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    if (i < 0) return false;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    return true;
}

inline bool chooseCode(TAttachComboBox* combo, const QString& code) {
    for (int i = 0; i < combo->count(); ++i) {
        combo->setCurrentIndex(i);
        if (combo->CurrentCode() == code) {
            emit combo->activated(i);
            return true;
        }
    }
    return false;
}

// The lines only one of the two lists holds, each marked "-" (only in
// before) or "+" (only in after).
inline QStringList changed(const QStringList& before, const QStringList& after) {
    QStringList out;
    for (const QString& l : before)
        if (!after.contains(l)) out << "-" + l;
    for (const QString& l : after)
        if (!before.contains(l)) out << "+" + l;
    return out;
}

}  // namespace input
