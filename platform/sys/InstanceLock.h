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

    // False when another holder has the lock for this name, and also when the
    // lock file cannot be made (a runtime folder that is not ours): two
    // instances on one database are the worse outcome. A second call releases
    // the lock taken by the first.
    bool acquire(const QString& name);

private:
    void release();
    int fd_ = -1;
};
