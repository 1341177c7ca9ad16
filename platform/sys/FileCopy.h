#pragma once
// Whole-file writes that never leave a half-written target: the data goes to
// a temporary file in the target's folder, is synced to disk and then renamed
// into place. The target folder must exist.

#include <QByteArray>
#include <QString>
#include <functional>

// True when copied (error untouched). With failIfExists an existing target is
// refused and left alone, also when it appears while copying. On failure error
// is the system's message (strerror) and the target is as it was. The copy
// takes the source's permission bits.
bool CopyFileSafe(const QString& from, const QString& to, bool failIfExists, QString& error);
// The same, 0 when copied, otherwise the failing call's errno (for a caller
// that words the cause itself).
int CopyFileSafe(const QString& from, const QString& to, bool failIfExists);

// Writes data as the whole file `to` with the permission bits mode (0777 at
// most). With failIfExists an existing target is left alone. 0 when written,
// otherwise the failing call's errno (EEXIST: a target was there) and the
// target is as it was.
int WriteFileSafe(const QString& to, const QByteArray& data, unsigned mode, bool failIfExists);

// Syncs the folder that holds path, so that a rename into it survives a power
// loss. 0 or the failing call's errno.
int SyncFolderOf(const QString& path);

// Removes the temporary files that a copy or write above leaves behind when the
// process is killed half-way (".<target name>.XXXXXX" beside the target), in
// folder and, with recursive, its subfolders. Only regular files of ours whose
// target name `ours` accepts are removed; none may be in use (one instance).
// Returns how many were removed.
int RemoveTemporaryCopies(const QString& folder, bool recursive,
                          const std::function<bool(const QString& targetName)>& ours);

// The system's message for an errno value.
QString SystemErrorText(int err);
