#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes its descriptor and removes its file (when it names one) on the way out.
struct TempFile {
    int fd = -1;
    QByteArray path;
    ~TempFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(path.constData());
    }
};

bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Kernel copy first (it may share blocks on file systems that can); plain
// reads and writes where it is not supported. Both offsets advance either way.
bool CopyData(int in, int out)
{
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0)
            return true;
        if (n > 0 || errno == EINTR)
            continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
            errno == EPERM)
            break;
        return false;
    }
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAll(out, buf.data(), static_cast<size_t>(n)))
            return false;
    }
}

// Renames without replacing an existing target, atomically where the file
// system allows it.
int RenameNoReplace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    return errno;
}

int SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    ::close(fd);
    return err;
}

// The ".XXXXXX" that mkostemp fills in: six letters or digits.
bool TemporarySuffix(const QString& name, qsizetype at)
{
    if (name.size() - at != 7 || name[at] != QLatin1Char('.'))
        return false;
    for (qsizetype i = at + 1; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// Makes a temporary file beside dst, lets fill write it (false: errno says
// why), syncs it and renames it into place, without replacing an existing dst
// when failIfExists. 0 when placed, else the failing call's errno; the
// temporary file is gone either way.
template <typename Fill>
int PlaceFile(const QByteArray& dst, bool failIfExists, Fill fill)
{
    const qsizetype slash = dst.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? dst.left(slash + 1) : QByteArray();
    const QByteArray base = slash >= 0 ? dst.mid(slash + 1) : dst;
    TempFile temp;
    QByteArray pattern = folder + '.' + base + ".XXXXXX";
    if (fileStepHook && !fileStepHook("create")) return EIO;
    temp.fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (temp.fd < 0)
        return errno;
    temp.path = pattern;

    if (fileStepHook && !fileStepHook("write")) return EIO;
    if (!fill(temp.fd))
        return errno;
    if (fileStepHook && !fileStepHook("sync")) return EIO;
    if (fsync(temp.fd) != 0)
        return errno;
    if (fileStepHook && !fileStepHook("close")) return EIO;
    const int closeRc = ::close(temp.fd);
    temp.fd = -1;
    if (closeRc != 0)
        return errno;

    if (fileStepHook && !fileStepHook("rename")) return EIO;
    if (failIfExists) {
        const int err = RenameNoReplace(temp.path.constData(), dst.constData());
        if (err != 0)
            return err;
    } else if (::rename(temp.path.constData(), dst.constData()) != 0) {
        return errno;
    }
    temp.path.clear();
    if (fileStepHook) fileStepHook("placed");
    // The rename is an entry of the folder: on disk only once the folder is.
    // The target is in place already, so a failure here is not the copy's.
    SyncFolder(folder);
    return 0;
}

}  // namespace

int SyncFolderOf(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    const qsizetype slash = p.lastIndexOf('/');
    return SyncFolder(slash > 0 ? p.left(slash) : slash == 0 ? QByteArray("/") : QByteArray());
}

int RemoveTemporaryCopies(const QString& folder, bool recursive,
                          const std::function<bool(const QString& targetName)>& ours)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink())
            continue;
        if (e.isDir()) {
            if (recursive)
                removed += RemoveTemporaryCopies(e.filePath(), true, ours);
            continue;
        }
        const QString name = e.fileName();
        if (!name.startsWith(QLatin1Char('.')) || name.size() < 9 ||
            !TemporarySuffix(name, name.size() - 7))
            continue;
        const QString target = name.mid(1, name.size() - 8);
        if (!e.isFile() || e.ownerId() != getuid() || !ours(target))
            continue;
        NoteFileChange("remove", e.filePath());
        if (::unlink(QFile::encodeName(e.filePath()).constData()) == 0)
            ++removed;
    }
    return removed;
}

QString SystemErrorText(int err)
{
    char buf[256];
    return QString::fromLocal8Bit(strerror_r(err, buf, sizeof buf));
}

bool CopyFileSafe(const QString& from, const QString& to, bool failIfExists, QString& error)
{
    const int err = CopyFileSafe(from, to, failIfExists);
    if (err != 0)
        error = SystemErrorText(err);
    return err == 0;
}

int CopyFileSafe(const QString& from, const QString& to, bool failIfExists)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);

    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    TempFile source;
    source.fd = in;
    struct stat st;
    if (fstat(in, &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;

    struct stat existing;
    if (failIfExists && lstat(dst.constData(), &existing) == 0)
        return EEXIST;

    return PlaceFile(dst, failIfExists, [&](int out) {
        return CopyData(in, out) && fchmod(out, st.st_mode & 0777) == 0;
    });
}

int WriteFileSafe(const QString& to, const QByteArray& data, unsigned mode, bool failIfExists)
{
    return PlaceFile(QFile::encodeName(to), failIfExists, [&](int fd) {
        return fchmod(fd, mode & 0777) == 0 &&
               WriteAll(fd, data.constData(), static_cast<size_t>(data.size()));
    });
}
