/*
 * A Mersenne twister seeded from the clock is the program's random source unless a test installs
 * another.
 */
#include "platform/random.h"

#include <chrono>

namespace platform {

ClockSeededRandom::ClockSeededRandom() {
    seedFromClock();
}

float ClockSeededRandom::next() {
    constexpr float scale = 1.0f / 16777216.0f; // 2^-24: every value exact, the top below 1
    // The top 24 of the engine's 32 bits times 2^-24 reach at most 16777215/16777216.
    return static_cast<float>(m_engine() >> 8) * scale;
}

void ClockSeededRandom::seedFromClock() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

namespace {
RandomSource* g_override = nullptr;
}

RandomSource& random() {
    static ClockSeededRandom clockSeeded;
    return g_override ? *g_override : clockSeeded;
}

void setRandom(RandomSource* source) {
    g_override = source;
}

} // namespace platform
