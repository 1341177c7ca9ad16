#pragma once
// A VFS over the system's own that lets a test fail what SQLite asks of its
// files in the middle of a statement or a commit: a read, a write (or a
// short one, as on a full disk), a sync, a truncate or a delete, on the
// databases and their journals alike. Installed as SQLite's default VFS for
// the connections opened after it; with no hook it only passes calls on.

namespace reliability {

enum class VfsCall { Read, Write, Sync, Truncate, Delete };

// What the hook wants done with one call.
enum class VfsFault {
    None,        // passed on
    Fail,        // fails with SQLite's I/O error of the call
    ShortWrite,  // a write: half of it written, then SQLITE_FULL
};

using VfsHook = VfsFault (*)(VfsCall call, const char* file);
extern VfsHook vfsHook;

// Registers the VFS as the default; once per process, later calls do nothing.
void InstallFaultVfs();

const char* VfsCallName(VfsCall call);

}  // namespace reliability
