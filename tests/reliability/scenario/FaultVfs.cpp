/*
 * Wraps the system's default SQLite VFS so that a hook can watch or fail chosen file calls.
 * InstallFaultVfs saves the current default and registers the wrapper in its place; faultOpen then
 * puts a file object of its own in front of the real one. Reads, writes, truncates, syncs and
 * deletes first go through ask, and the hook's answer decides whether the real call runs. Locks,
 * sizes, path handling and the rest go straight to the real VFS. The hook and the saved VFS are
 * process-wide, so every connection opened through the wrapper shares them.
 */
#include "tests/reliability/scenario/FaultVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace reliability {

// Null means no call is failed. ask reads it at every call, so it can be set, swapped or cleared
// while databases are open.
VfsHook vfsHook = nullptr;

namespace {

// The default found before registration. Non-null also marks the wrapper as installed.
sqlite3_vfs* realVfs = nullptr;
// SQLite keeps the pointer it is given at registration, so this has to live as long as the process
// does.
sqlite3_vfs faultVfs;

// SQLite sees only base, which must stay the first member: the casts from sqlite3_file back to
// FaultFile depend on it. The real VFS's file object lies directly behind this struct, in the same
// allocation.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it valid while the file is open
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }
// SQLite opens temporary files without a name. They become an empty string here, so a hook can
// compare names without testing for null.
const char* nameOf(sqlite3_file* f) {
    const char* n = reinterpret_cast<FaultFile*>(f)->name;
    return n ? n : "";
}
VfsFault ask(VfsCall call, const char* file) {
    return vfsHook ? vfsHook(call, file) : VfsFault::None;
}

// Closing is not offered to the hook, so a test cannot leave a real file handle open by failing
// it.
int faultClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int faultRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    // Any answer but None fails the read, ShortWrite included; only faultWrite tells the two
    // faults apart.
    if (ask(VfsCall::Read, nameOf(f)) != VfsFault::None) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
int faultWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    switch (ask(VfsCall::Write, nameOf(f))) {
        case VfsFault::Fail:
            return SQLITE_IOERR_WRITE;
        case VfsFault::ShortWrite:
            // What the unix VFS reports when the disk takes only part of it.
            real(f)->pMethods->xWrite(real(f), p, n / 2, o);
            // Half of the bytes are already in the file at the requested offset: of a 4096-byte
            // page, the first 2048. The result of that partial write is dropped, since the caller
            // is told the disk is full either way.
            return SQLITE_FULL;
        case VfsFault::None:
            break;
    }
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
// The hook is asked before the real call, so a failed truncate leaves the file at its old length.
// Sync and delete follow the same order.
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (ask(VfsCall::Truncate, nameOf(f)) != VfsFault::None) return SQLITE_IOERR_TRUNCATE;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int faultSync(sqlite3_file* f, int flags) {
    if (ask(VfsCall::Sync, nameOf(f)) != VfsFault::None) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
// Locks are taken on the real file, so the wrapped connections still exclude each other and other
// processes as usual.
int faultLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int faultUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int faultCheckReserved(sqlite3_file* f, int* r) {
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int faultFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int faultSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int faultDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1 methods only: SQLite then uses no shared memory or memory maps,
// which rollback journals do not need.
const sqlite3_io_methods faultMethods = {1,
                                         faultClose,
                                         faultRead,
                                         faultWrite,
                                         faultTruncate,
                                         faultSync,
                                         faultFileSize,
                                         faultLock,
                                         faultUnlock,
                                         faultCheckReserved,
                                         faultFileControl,
                                         faultSectorSize,
                                         faultDeviceCharacteristics,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};

// SQLite allocates szOsFile bytes for f, and InstallFaultVfs sizes that for both objects, so s + 1
// is the start of the room left for the real one.
int faultOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    FaultFile* s = reinterpret_cast<FaultFile*>(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->name = name;
    const int rc = realVfs->xOpen(realVfs, name, s->real, flags, outFlags);
    // SQLite calls xClose after an open, even a failed one, whenever pMethods is set. Copying the
    // real file's null or non-null state makes faultClose run exactly when the real file needs
    // closing; this must happen before rc is returned, whatever rc is.
    s->base.pMethods = s->real->pMethods ? &faultMethods : nullptr;
    return rc;
}
int faultDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // A refused delete leaves the file in place. For a rollback journal that means the transaction
    // is not yet committed, as deleting the journal is what commits it.
    if (ask(VfsCall::Delete, name) != VfsFault::None) return SQLITE_IOERR_DELETE;
    return realVfs->xDelete(realVfs, name, syncDir);
}
int faultAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs->xAccess(realVfs, name, flags, out);
}
int faultFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs->xFullPathname(realVfs, name, n, out);
}
void* faultDlOpen(sqlite3_vfs*, const char* name) { return realVfs->xDlOpen(realVfs, name); }
void faultDlError(sqlite3_vfs*, int n, char* msg) { realVfs->xDlError(realVfs, n, msg); }
void (*faultDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return realVfs->xDlSym(realVfs, h, sym);
}
void faultDlClose(sqlite3_vfs*, void* h) { realVfs->xDlClose(realVfs, h); }
int faultRandomness(sqlite3_vfs*, int n, char* out) {
    return realVfs->xRandomness(realVfs, n, out);
}
int faultSleep(sqlite3_vfs*, int us) { return realVfs->xSleep(realVfs, us); }
int faultCurrentTime(sqlite3_vfs*, double* t) { return realVfs->xCurrentTime(realVfs, t); }
int faultGetLastError(sqlite3_vfs*, int n, char* out) {
    // The method may be absent from a VFS, so it is tested before the call; 0 then stands for no
    // error code.
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, n, out) : 0;
}

}  // namespace

void InstallFaultVfs() {
    // A second run would find the wrapper itself as the default and make it forward to itself
    // without end.
    if (realVfs) return;
    realVfs = sqlite3_vfs_find(nullptr);
    std::memset(&faultVfs, 0, sizeof faultVfs);
    // Version 1 tells SQLite not to look at the later members of the structure, which the memset
    // leaves null.
    faultVfs.iVersion = 1;
    // Room for the wrapper's file object and, behind it, the real VFS's own. With the real size
    // alone, the real open would write past the allocation.
    faultVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.mxPathname = realVfs->mxPathname;
    faultVfs.zName = "fault-sweep";
    faultVfs.xOpen = faultOpen;
    faultVfs.xDelete = faultDelete;
    faultVfs.xAccess = faultAccess;
    faultVfs.xFullPathname = faultFullPathname;
    faultVfs.xDlOpen = faultDlOpen;
    faultVfs.xDlError = faultDlError;
    faultVfs.xDlSym = faultDlSym;
    faultVfs.xDlClose = faultDlClose;
    faultVfs.xRandomness = faultRandomness;
    faultVfs.xSleep = faultSleep;
    faultVfs.xCurrentTime = faultCurrentTime;
    faultVfs.xGetLastError = faultGetLastError;
    // The 1 makes it the default, so connections that name no VFS use it. Those already open keep
    // the VFS they were opened with.
    sqlite3_vfs_register(&faultVfs, 1);
}

const char* VfsCallName(VfsCall call) {
    switch (call) {
        case VfsCall::Read:
            return "read";
        case VfsCall::Write:
            return "write";
        case VfsCall::Sync:
            return "sync";
        case VfsCall::Truncate:
            return "truncate";
        case VfsCall::Delete:
            return "delete";
    }
    // Reached only by a value outside the enum; the switch covers every named one.
    return "";
}

}  // namespace reliability
