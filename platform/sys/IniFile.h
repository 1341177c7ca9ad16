#pragma once
// Single values of an INI file in UTF-8. Section and key names compare without
// regard to case; values are kept exactly as written (commas, backslashes,
// quotes), only blanks around the '=' and at the line's end are dropped when
// reading. Writing keeps every other line, comment and order of the file and
// replaces the file through a temporary one, so a failure leaves it as it was.

#include <QString>

// The key's value in the section, or def when the file, section or key is missing.
QString IniRead(const QString& file, const QString& section, const QString& key,
                const QString& def = QString());
// Creates the file, section and key as needed. False when the file cannot be
// written, or when a name or the value would break the file's lines (a line
// break anywhere, '=' or a leading '[' or ';' in the key, ']' in the section).
bool IniWrite(const QString& file, const QString& section, const QString& key,
              const QString& value);
