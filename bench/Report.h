#pragma once
// The measurements of a run: each line pairs our samples with its floor's,
// taken on the same file in the same run, and is printed with its ratio.

#include <QString>
#include <vector>

#include "bench/Samples.h"

namespace bench {

struct Size {
    const char* name;
    int rows;         // money journal rows
    int assetUnits;   // households' worth of physical assets and investments
    int bookingReps;
    int listReps;
    int statReps;
};

// target 0: information only.
void AddLine(const QString& name, const char* size, const Samples& ours, const Samples& floor,
             double target);
void PrintLines();

// Runs both, swapping which goes first on every other repetition, so that
// neither always meets a warm or a cold cache.
template <class A, class B>
void Alternate(int rep, A&& ours, B&& floor) {
    if (rep % 2 == 0) {
        ours();
        floor();
    } else {
        floor();
        ours();
    }
}

// Peak and current resident size of the process, in MB.
double PeakRssMb();
double CurrentRssMb();

}  // namespace bench
