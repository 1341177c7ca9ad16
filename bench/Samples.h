#pragma once
// Wall-clock samples of one measurement and their order statistics.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

class Samples {
public:
    void add(double ms) { ms_.push_back(ms); }
    int count() const { return int(ms_.size()); }
    bool empty() const { return ms_.empty(); }
    // Nearest-rank quantile, q in [0, 1]; 0 for no samples.
    double quantile(double q) const {
        if (ms_.empty()) return 0;
        std::vector<double> s = ms_;
        std::sort(s.begin(), s.end());
        const size_t i = std::min(s.size() - 1, size_t(q * double(s.size() - 1) + 0.5));
        return s[i];
    }
    double median() const { return quantile(0.5); }
    double p10() const { return quantile(0.1); }
    double p90() const { return quantile(0.9); }

private:
    std::vector<double> ms_;
};

// Runs f once and returns its duration in milliseconds.
template <class F>
double timeMs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace bench
