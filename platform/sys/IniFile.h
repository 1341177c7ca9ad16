#pragma once
// Single values of an INI file in UTF-8, or in code page 936 (GBK) when the file
// is not valid UTF-8. Section and key names compare without regard to case;
// values are kept exactly as written (commas, backslashes, quotes), only blanks
// around the '=' and at the line's end are dropped when reading. Writing one
// key changes that key's line only (every other byte of the file stays) and
// replaces the file through a synced temporary one renamed into place, so a
// failure leaves it as it was.

#include <QString>

// The key's value in the section, or def when the file, section or key is missing.
QString IniRead(const QString& file, const QString& section, const QString& key,
                const QString& def = QString());
// Creates the file, section and key as needed. False when the file cannot be
// written, when a name or the value would break the file's lines (a line
// break anywhere, '=' or a leading '[' or ';' in the key, ']' in the section),
// or when the line cannot be written in a GBK file's encoding.
bool IniWrite(const QString& file, const QString& section, const QString& key,
              const QString& value);
