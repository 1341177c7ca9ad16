#pragma once
// What the crash and fault sweeps share: the seeded program folder of the
// scenario, a launch of the program's entry steps over a folder, the state
// a sweep compares, and the sampling of the steps.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "platform/sys/InstanceLock.h"
#include "platform/ui/Prompter.h"

class TQvModel;

namespace reliability {

// The scenario's operation names, as test parameters.
std::vector<std::string> OperationList();

// The scenario's seed, made once per test process in a folder of its own.
const QString& SeedFolder();

// The program's entry steps (PrepareLaunch) over a folder, with a scripted
// prompter answering Yes; QvModel is the launched model for its lifetime.
class Launched {
public:
    explicit Launched(const QString& folder);
    ~Launched();
    bool ready() const { return result_ == LaunchResult::Ready; }
    TQvModel& model() { return *model_; }
    ui::ScriptedPrompter& prompts() { return prompts_; }

private:
    ui::ScriptedPrompter prompts_;
    InstanceLock lock_;
    std::unique_ptr<TQvModel> model_;
    TQvModel* previous_ = nullptr;
    LaunchResult result_ = LaunchResult::NoDatabase;
};

// The state a sweep compares, read from a launched model.
struct State {
    QStringList finance;    // every row but Seq's
    QStringList catalogue;  // backup rows without times
    QMap<QString, int> counters;
    QString dbKey;  // the enciphered database password in use
    bool operator==(const State& o) const {
        return finance == o.finance && catalogue == o.catalogue && dbKey == o.dbKey;
    }
};
State ReadState(TQvModel& model);
// Counters that left the range [before, after] (ids drawn stay drawn, so
// anything in between is allowed), as texts.
QStringList CountersOutside(const State& s, const State& before, const State& after);
// The first lines that differ, for a failure message.
QString Difference(const QStringList& a, const QStringList& b);

// The steps 1..total a sweep tries: all of them with LEDGORA_SWEEP=full,
// otherwise about `sample` of them spread evenly, the last one included.
std::vector<long> StepsToTry(long total, long sample);
bool FullSweep();

// A fresh copy of the seed in a temporary folder.
class WorkFolder {
public:
    WorkFolder();
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    // Leaves the folder in place for a look after a failed check.
    void keep() { dir_.setAutoRemove(false); }

private:
    QTemporaryDir dir_;
};

}  // namespace reliability
