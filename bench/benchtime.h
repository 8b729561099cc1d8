#pragma once

// Clock, sleep and output helpers shared by the plain bench programs (no Qt).
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

inline double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Sleeps the whole time, also when a signal cuts the sleep short.
inline void sleepMs(double ms) {
    timespec wait{time_t(ms / 1000), long(std::fmod(ms, 1000.0) * 1e6)};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

// Appends one value a line, so that the bench script can pool the values of several runs.
inline void appendValues(const char* path, const std::vector<double>& values) {
    if (FILE* file = std::fopen(path, "a")) {
        for (const double value : values)
            std::fprintf(file, "%.4f\n", value);
        std::fclose(file);
    }
}
