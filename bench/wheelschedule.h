#pragma once

// The wheel window's nominal schedule, shared by the benchmark of the real window and the bare
// sleep loop it is compared with.
#include <algorithm>
#include <vector>

// The nominal moment of every tick, counted from the opening in milliseconds: start delay,
// 74 fast steps, the slow steps the run-out gives, and the rest before the window closes.
inline std::vector<double> nominalTicks(int runOut, int fastSteps) {
    const int slowSteps = (runOut + 1) / 2;
    std::vector<double> ticks;
    double at = 200;
    ticks.push_back(at);
    at += 100;
    for (int k = 0; k < fastSteps; ++k) {
        ticks.push_back(at);
        at += k / 2 + 9;
    }
    at = ticks.back() + 1;
    for (int j = 0; j < slowSteps; ++j) {
        ticks.push_back(at);
        at += j * j - j + 60;
    }
    ticks.push_back(ticks.back() + 2100);
    return ticks;
}

// The phases of a run, as ranges of ticks: from the opening to the start tick, the fast steps,
// the slow steps and the rest until the window has closed (tick index -1 is the opening, the
// index past the last tick the closing).
struct Phase {
    const char* name;
    int from;
    int to;
};

inline std::vector<Phase> phasesOf(int runOut, int fastSteps) {
    const int fastEnd = fastSteps;
    const int slowEnd = fastEnd + (runOut + 1) / 2;
    return {{"start", -1, 0},
            {"fast", 0, fastEnd},
            {"slow", fastEnd, slowEnd},
            {"rest", slowEnd, slowEnd + 1}};
}

inline double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}
