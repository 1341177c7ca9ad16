#pragma once
// Single values of an INI file in UTF-8 or in code page 936 (GBK). The file is
// UTF-8 when it starts with a byte-order mark, when every non-ASCII character
// in it takes three UTF-8 bytes (as Chinese does; short GBK texts are often
// valid UTF-8 by chance, but not of that shape), or when it is valid UTF-8 and
// no GBK at all; otherwise it is GBK. Writing keeps the file's encoding: a new
// file is UTF-8, and a UTF-8 file that holds or gets a character of another
// length is written with the mark, so that it reads back as UTF-8.
// Section and key names compare without regard to case; values are kept
// exactly as written (commas, backslashes, quotes), only blanks around the '='
// and at the line's end are dropped when reading. Writing changes the lines of
// the keys written only (every other byte of the file stays) and replaces the
// file through a synced temporary one renamed into place, so a failure leaves
// it as it was.

#include <QList>
#include <QString>

struct IniValue {
    QString key;
    QString value;
};

// The key's value in the section, or def when the file, section or key is missing.
QString IniRead(const QString& file, const QString& section, const QString& key,
                const QString& def = QString());
// Creates the file, section and key as needed. False when the file cannot be
// written, when a name or the value would break the file's lines (a line
// break anywhere, '=' or a leading '[' or ';' in the key, ']' in the section),
// or when the line cannot be written in a GBK file's encoding.
bool IniWrite(const QString& file, const QString& section, const QString& key,
              const QString& value);
// The keys of one section in one replacement of the file: all of them or none.
// False as IniWrite; when a GBK file cannot hold some characters of the values
// they are in notHeld (each once, in order), else notHeld is empty.
bool IniWriteAll(const QString& file, const QString& section, const QList<IniValue>& values,
                 QString* notHeld = nullptr);
// A new file holding the section with the values (UTF-8). 0 when made; EEXIST
// when a file of that name is there, which is left alone; EINVAL for a name
// or value that IniWrite refuses; otherwise the failing call's errno.
int IniCreate(const QString& file, const QString& section, const QList<IniValue>& values);
