/*
 * Makes the scenario's seed once and supplies launches, copies and state snapshots of it to the
 * sweeps. WorkFolder copies what SeedFolder() built, so a test can alter its folder freely, and
 * Launched opens such a folder through the program's entry steps. ReadState() then turns the open
 * model into lists and counters for Difference() and CountersOutside() to compare, while
 * StepsToTry() picks the step numbers a sweep visits.
 */
#include "tests/reliability/SweepSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <algorithm>

#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "tests/reliability/scenario/Scenario.h"
#include "tests/support/TestProgram.h"

namespace reliability {

std::vector<std::string> OperationList() {
    std::vector<std::string> out;
    for (const QString& n : OperationNames()) out.push_back(n.toStdString());
    return out;
}

const QString& SeedFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString to = dir.path() + QStringLiteral("/seed/");
        TestProgram p;
        p.prompts().answerYes(100);
        QString err;
        EXPECT_TRUE(Seed(p.model(), err)) << err.toStdString();
        EXPECT_TRUE(CopyTree(p.folder(), to));
        return to;
    }();
    return path;
}

Launched::Launched(const QString& folder) {
    prompts_.answerYes(100);
    // Read before PrepareLaunch, while the global still holds the outer model. The destructor puts
    // it back, so nested launches must end in reverse order.
    previous_ = QvModel;
    const QByteArray tag = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Md5);
    result_ = PrepareLaunch(folder, lock_, model_,
                            QStringLiteral("reliability-") + QString::fromLatin1(tag.toHex()));
}

Launched::~Launched() {
    model_.reset();
    QvModel = previous_;
}

State ReadState(TQvModel& model) {
    return {DumpFinance(model), DumpCatalogue(model), Counters(model),
            CurrentInstallSettings().dbPasswordHex};
}

QStringList CountersOutside(const State& s, const State& before, const State& after) {
    QStringList out;
    for (auto it = s.counters.begin(); it != s.counters.end(); ++it) {
        // A counter may be lower after than before, so the bounds are sorted; a name missing on
        // one side counts as 0. With 7 before and 5 after, 6 passes and 8 is reported.
        const int lo = std::min(before.counters.value(it.key()), after.counters.value(it.key()));
        const int hi = std::max(before.counters.value(it.key()), after.counters.value(it.key()));
        if (it.value() < lo || it.value() > hi)
            out << QString("%1=%2 outside %3..%4").arg(it.key()).arg(it.value()).arg(lo).arg(hi);
    }
    return out;
}

QString Difference(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const QString& l : a)
        if (!b.contains(l)) out << "- " + l;
    for (const QString& l : b)
        if (!a.contains(l)) out << "+ " + l;
    return out.mid(0, 8).join('\n');
}

bool FullSweep() { return qgetenv("LEDGORA_SWEEP") == "full"; }

std::vector<long> StepsToTry(long total, long sample) {
    std::vector<long> out;
    if (total <= 0) return out;
    if (FullSweep() || total <= sample) {
        for (long n = 1; n <= total; ++n) out.push_back(n);
        return out;
    }
    // Both ends are hit: total 100 and sample 8 give 1, 15, 29, 43, 57, 71, 85, 100.
    for (long i = 0; i < sample; ++i) out.push_back(1 + i * (total - 1) / (sample - 1));
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

WorkFolder::WorkFolder() { EXPECT_TRUE(CopyTree(SeedFolder(), dir_.path())); }

}  // namespace reliability
