#pragma once
// A check of a workbook just written. The writer keeps each sheet in a
// temporary file and does not notice when writing it fails (a full disk), so
// it can pack a part cut short into an archive that is itself whole.

#include <QString>

// True when every XML part of the archive at `path` inflates to its stated
// size and ends with the closing tag of its root element; otherwise `error`
// says what is wrong.
bool CheckXlsxParts(const QString& path, QString& error);
