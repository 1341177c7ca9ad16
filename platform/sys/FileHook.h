#pragma once
#include <QFile>
#include <QString>

// A watch point on the steps of the whole-file writes (FileCopy.h), for the
// crash and fault tests only: the program never sets it, so all it costs
// there is one null-pointer check per step.

// Called before each step ("create", "write", "sync", "close", "rename") and
// after the target is in place ("placed"). Returning false fails that step
// with EIO.
using FileStepHook = bool (*)(const char* step);
extern FileStepHook fileStepHook;

// Called before each rename ("rename", with the file it puts in place) and
// removal ("remove", with the file removed) that the program makes itself
// outside the whole-file writes, for the crash test to stop at. It cannot
// fail them, and the program never sets it either.
using FileChangeHook = void (*)(const char* change, const char* path);
extern FileChangeHook fileChangeHook;

inline void NoteFileChange(const char* change, const QString& path) {
    if (fileChangeHook) fileChangeHook(change, QFile::encodeName(path).constData());
}

// QFile::remove, noted as above first.
inline bool RemoveFile(const QString& path) {
    NoteFileChange("remove", path);
    return QFile::remove(path);
}
