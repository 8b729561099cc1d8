#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The one random generator of a program: uniform single-precision values in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float next() = 0;
    virtual void seedFromClock() = 0;
};

// Mersenne twister whose floats are built from 24 random bits, so that 1.0 can never come out
// (a float distribution rounds up to 1.0 now and then).
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    float next() override;
    void seedFromClock() override;
    void seed(std::uint32_t value) { m_engine.seed(value); }

private:
    std::mt19937 m_engine;
};

RandomSource& random();
// Tests put a fixed sequence in place; nullptr restores the clock-seeded generator.
void setRandom(RandomSource* source);

} // namespace platform
