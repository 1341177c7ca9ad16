#pragma once
// Whole-file writes that never leave a half-written target: the data goes to
// a temporary file in the target's folder, is synced to disk and then renamed
// into place. The target folder must exist.

#include <QByteArray>
#include <QString>

// True when copied (error untouched). With failIfExists an existing target is
// refused and left alone, also when it appears while copying. On failure error
// is the system's message (strerror) and the target is as it was. The copy
// takes the source's permission bits.
bool CopyFileSafe(const QString& from, const QString& to, bool failIfExists, QString& error);

// Writes data as the whole file `to` with the permission bits mode (0777 at
// most). With failIfExists an existing target is left alone. 0 when written,
// otherwise the failing call's errno (EEXIST: a target was there) and the
// target is as it was.
int WriteFileSafe(const QString& to, const QByteArray& data, unsigned mode, bool failIfExists);

// The system's message for an errno value.
QString SystemErrorText(int err);
