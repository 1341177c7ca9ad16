#include "platform/sys/InstanceLock.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemText(int err)
{
    char buf[256];
    return QString::fromLocal8Bit(strerror_r(err, buf, sizeof buf));
}

// A folder of ours only: a planted folder or link in /tmp must not steer the lock.
// A folder of ours only: a planted folder or link in /tmp must not steer the lock.
// Empty when usable, else why not.
QString UnusableFolder(const QByteArray& dir)
{
    struct stat st;
    if (lstat(dir.constData(), &st) != 0)
        return SystemText(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("不是文件夹");
    if (st.st_uid != getuid())
        return QStringLiteral("文件夹不属于当前用户");
    if ((st.st_mode & 022) != 0)
        return QStringLiteral("文件夹可被其他用户写入");
    return QString();
}

QByteArray RuntimeFolder(QString& failure)
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && xdg.startsWith('/'))
        return xdg;
    const QByteArray dir = "/tmp/ledgora-" + QByteArray::number(static_cast<qulonglong>(getuid()));
    if (mkdir(dir.constData(), 0700) != 0 && errno != EEXIST)
        failure = QString::fromLocal8Bit(dir) + QStringLiteral(": ") + SystemText(errno);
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
    failure_.clear();
    const QByteArray dir = RuntimeFolder(failure_);
    if (!failure_.isEmpty())
        return false;
    const QString unusable = UnusableFolder(dir);
    if (!unusable.isEmpty()) {
        failure_ = QString::fromLocal8Bit(dir) + QStringLiteral(": ") + unusable;
        return false;
    }
    const QByteArray path = dir + '/' + LockFileName(name);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        failure_ = QString::fromLocal8Bit(path) + QStringLiteral(": ") + SystemText(errno);
        return false;
    }
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        // Only a lock held elsewhere is another instance.
        if (err != EWOULDBLOCK)
            failure_ = QString::fromLocal8Bit(path) + QStringLiteral(": ") + SystemText(err);
        return false;
    }
    fd_ = fd;
    return true;
}
