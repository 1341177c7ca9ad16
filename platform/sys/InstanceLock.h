#pragma once
// Single-instance guard: an exclusive flock on a file named after a text, in the
// user's runtime folder ($XDG_RUNTIME_DIR, else /tmp/ledgora-<uid>, made 0700).
// The lock lasts as long as the object (keep it for the process's life); the
// system drops it when the process ends, however it ends.

#include <QString>

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another holder has the lock for this name (failure() empty),
    // and also when the lock file cannot be made or locked (failure() says
    // why): two instances on one database are the worse outcome. A second
    // call releases the lock taken by the first.
    bool acquire(const QString& name);
    // Why the last acquire() could not lock at all: the file and the system's
    // reason. Empty after success and when another holder has the lock.
    const QString& failure() const { return failure_; }

private:
    void release();
    int fd_ = -1;
    QString failure_;
};
