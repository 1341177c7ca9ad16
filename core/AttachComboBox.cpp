/*
 * Extends a read-only combo box with a code per entry, held in data_ at the same index as the
 * text. Entries must therefore be added and cleared through the methods here, or texts and codes
 * drift apart.
 */
#include "core/AttachComboBox.h"

TAttachComboBox::TAttachComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setCurrentIndex(-1);
}

QStringList TAttachComboBox::Items() const {
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

void TAttachComboBox::ClearEntries() {
    clear();
    data_.clear();
    setCurrentIndex(-1);
}

void TAttachComboBox::AddEntry(const QString& text, const QString& code) {
    const int chosen = currentIndex();
    addItem(text);
    data_ << code;
    // A Qt combo selects the first entry added to an empty list.
    if (currentIndex() != chosen) setCurrentIndex(chosen);
}

void TAttachComboBox::SetEntries(const QStringList& texts, const QStringList& codes) {
    ClearEntries();
    // Using value(i) gives an empty code when codes is shorter than texts.
    for (int i = 0; i < texts.size(); ++i) AddEntry(texts[i], codes.value(i));
    setCurrentIndex(-1);
}

QString TAttachComboBox::CurrentCode() const {
    const int i = currentIndex();
    // The upper bound matters during AddEntry, when addItem may select entry 0 before its code is
    // appended.
    return i >= 0 && i < data_.size() ? data_[i] : QString();
}
