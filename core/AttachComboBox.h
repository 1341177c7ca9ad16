#pragma once
// The drop-down list behind every choice of a code: Items() are the display
// texts, Data() the codes at the same indexes. Never editable, so its text is
// always one of the entries or empty. Nothing is chosen (index -1) until the
// user or the program chooses an entry: the entry helpers keep -1 where a
// plain Qt combo would pick its first entry by itself.

#include <QComboBox>
#include <QStringList>

class TAttachComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TAttachComboBox(QWidget* parent = nullptr);

    QStringList Items() const;  // the display texts, in order

    // The owned code list. Assigning copies the strings into it; the list
    // itself stays the box's own object.
    QStringList& Data() { return data_; }
    const QStringList& Data() const { return data_; }
    void SetData(const QStringList& codes) { data_ = codes; }

    // Empties Items and Data; index -1.
    void ClearEntries();
    // Appends one text with its code; the chosen index stays as it was.
    void AddEntry(const QString& text, const QString& code);
    // Replaces every entry (texts and codes at the same index; a missing code
    // is empty); index -1 afterwards.
    void SetEntries(const QStringList& texts, const QStringList& codes);

    // The code of the chosen entry; empty when nothing is chosen.
    QString CurrentCode() const;

private:
    QStringList data_;
};
