#include "platform/sys/InstanceLock.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of ours only: a planted folder or link in /tmp must not steer the lock.
bool UsableFolder(const QByteArray& dir)
{
    struct stat st;
    if (lstat(dir.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}

QByteArray RuntimeFolder()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && xdg.startsWith('/'))
        return xdg;
    const QByteArray dir = "/tmp/ledgora-" + QByteArray::number(static_cast<qulonglong>(getuid()));
    if (mkdir(dir.constData(), 0700) != 0 && errno != EEXIST)
        return QByteArray();
    return dir;
}

// Percent-encoded so that any text makes one plain file name; a hash past the
// length a file name may have.
QByteArray LockFileName(const QString& name)
{
    QByteArray part = QUrl::toPercentEncoding(name);
    if (part.size() > 200)
        part = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return "ledgora-" + part + ".lock";
}

}  // namespace

InstanceLock::~InstanceLock()
{
    release();
}

void InstanceLock::release()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
}

bool InstanceLock::acquire(const QString& name)
{
    release();
    const QByteArray dir = RuntimeFolder();
    if (dir.isEmpty() || !UsableFolder(dir))
        return false;
    const QByteArray path = dir + '/' + LockFileName(name);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}
