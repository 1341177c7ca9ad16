#include <gtest/gtest.h>

#include "core/Rounding.h"
#include "platform/db/NumberText.h"

namespace {

TEST(RoundTo2, HalvesGoToTheEvenCentInExtendedPrecision) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {0.125, "0.12"},  // an exact half: even neighbour (std::round gives 0.13)
        {0.375, "0.38"},
        {-0.125, "-0.12"},
        {-0.375, "-0.38"},
        {12.345678, "12.35"},
        {0.004, "0"},
        {0.005, "0.01"},  // just above a half in long double (double arithmetic gives 0)
        {0.015, "0.01"},  // just below a half
        {2.675, "2.67"},
        {1.115, "1.11"},  // double arithmetic would see 111.5 and give 1.12
        {2.5, "2.5"},
        {3.0, "3"},
        {0.0, "0"},
        {-0.001, "0"},  // -0 reads as "0"
        {99999999999.995, "99999999999.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(db::FormatGeneral(RoundTo2(c.in)), c.out);
    }
}

}  // namespace
