#pragma once
// Whole-file copy that never leaves a half-written target: the data goes to a
// temporary file in the target's folder, is synced to disk and then renamed
// into place. The target folder must exist. The copy takes the source's
// permission bits.

#include <QString>

// True when copied (error untouched). With failIfExists an existing target is
// refused and left alone, also when it appears while copying. On failure error
// is the system's message (strerror) and the target is as it was.
bool CopyFileSafe(const QString& from, const QString& to, bool failIfExists, QString& error);
