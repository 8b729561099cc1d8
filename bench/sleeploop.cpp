// The baseline of the wheel's timing: a bare loop that sleeps the wheel's nominal intervals with
// nanosleep, runs times over. Prints the gap errors' p50 and p99 in milliseconds and the median
// of the whole run's duration over its nominal length, and appends each gap error to gaps-file
// when one is named: sleeploop run-out runs [gaps-file].
#include "bench/benchtime.h"
#include "bench/wheelschedule.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: sleeploop run-out runs [gaps-file]\n");
        return 2;
    }
    // The wheel window's fast steps.
    constexpr int kFastSteps = 74;
    const std::vector<double> nominal = nominalTicks(std::atoi(argv[1]), kFastSteps);
    std::vector<double> gapErrors;
    std::vector<double> ratios;
    for (int run = 0; run < std::atoi(argv[2]); ++run) {
        const double begin = nowMs();
        double previous = begin;
        double previousNominal = 0;
        for (const double due : nominal) {
            sleepMs(due - previousNominal);
            const double at = nowMs();
            if (previousNominal > 0)
                gapErrors.push_back(std::abs((at - previous) - (due - previousNominal)));
            previous = at;
            previousNominal = due;
        }
        ratios.push_back((previous - begin) / nominal.back());
    }
    if (argc == 4)
        appendValues(argv[3], gapErrors);
    std::printf("%.3f %.3f %.4f\n", percentile(gapErrors, 0.5), percentile(gapErrors, 0.99),
                percentile(ratios, 0.5));
    return 0;
}
