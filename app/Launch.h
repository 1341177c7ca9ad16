#pragma once
// The program's entry steps up to the main window, apart from QApplication so
// that tests can run them over a temporary program folder.

#include <QString>
#include <memory>

class TQvModel;
class InstanceLock;

// NoLock: the single-instance lock could not be made at all (not a second instance).
enum class LaunchResult { Ready, AlreadyRunning, NoLock, NoSettings, NoDatabase };

// Guards against a second instance (lock held by `lock` for its lifetime), reads
// the installation settings, creates the data module (installed as QvModel) and
// opens both databases. Every failure has been shown when this returns.
// lockName: the single-instance name (tests pass their own).
LaunchResult PrepareLaunch(const QString& programFolder, InstanceLock& lock,
                           std::unique_ptr<TQvModel>& model, const QString& lockName);

// The mutex text that names the single-instance lock.
QString InstanceName();
