#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

// The building blocks of the sound synthesiser: a reproducible noise source, struck bodies
// rendered from their modes, filters, a small room and the finishing for 16-bit output.
namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Signal = std::vector<double>;
using Audio = std::vector<Signal>; // one signal per channel, all of the same length

inline std::size_t toFrames(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * kSampleRate));
}

inline double noteFrequency(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// splitmix64. The standard library's distributions differ between implementations; this does
// not, so every build writes byte-identical sound files.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    double white() { return between(-1.0, 1.0); }
    // Waiting time to the next event of a process that happens `rate` times a second on average.
    double gap(double rate) { return -std::log(1.0 - uniform()) / rate; }

private:
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t m_state;
};

// A value falling by a constant factor per sample: cheaper than calling exp for every sample.
class ExponentialDecay {
public:
    ExponentialDecay(double start, double timeConstant)
        : m_value(start), m_factor(std::exp(-1.0 / (timeConstant * kSampleRate))) {}
    double next() {
        const double value = m_value;
        m_value *= m_factor;
        return value;
    }

private:
    double m_value;
    double m_factor;
};

// One vibration mode of a struck body. gain scales its response to a unit impulse.
struct Mode {
    double frequency;
    double t60; // seconds to fall by 60 dB
    double gain;
};

// A two-pole resonator, scaled so that a unit impulse rings at unit amplitude whatever the
// frequency; otherwise low modes would swamp high ones.
class Resonator {
public:
    Resonator(double frequency, double t60) {
        const double w = kTwoPi * frequency / kSampleRate;
        const double r = std::exp(-std::log(1000.0) / (t60 * kSampleRate));
        m_a1 = 2.0 * r * std::cos(w);
        m_a2 = -r * r;
        m_scale = std::sin(w);
    }
    double process(double x) {
        const double y = x + m_a1 * m_y1 + m_a2 * m_y2;
        m_y2 = m_y1;
        m_y1 = y;
        return y * m_scale;
    }

private:
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_scale = 1.0;
    double m_y1 = 0.0;
    double m_y2 = 0.0;
};

// The sound of a body driven by a force: the sum of its modes, each ringing on its own.
inline Signal ring(const Signal& force, std::span<const Mode> modes) {
    Signal out(force.size(), 0.0);
    for (const Mode& mode : modes) {
        if (mode.frequency >= 0.45 * kSampleRate)
            continue;
        Resonator resonator(mode.frequency, mode.t60);
        for (std::size_t i = 0; i < force.size(); ++i)
            out[i] += mode.gain * resonator.process(force[i]);
    }
    return out;
}

// Second-order filters after the well-known audio cookbook formulas.
class Biquad {
public:
    static Biquad lowPass(double frequency, double q) {
        const auto [w, alpha] = angles(frequency, q);
        const double c = std::cos(w);
        return {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
    }
    static Biquad highPass(double frequency, double q) {
        const auto [w, alpha] = angles(frequency, q);
        const double c = std::cos(w);
        return {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
    }
    // Unity gain at the centre frequency.
    static Biquad bandPass(double frequency, double q) {
        const auto [w, alpha] = angles(frequency, q);
        return {alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w), 1.0 - alpha};
    }

    // Takes over another filter's response but keeps the state, so that a swept filter does not
    // click at each change.
    void retune(const Biquad& other) {
        m_b0 = other.m_b0;
        m_b1 = other.m_b1;
        m_b2 = other.m_b2;
        m_a1 = other.m_a1;
        m_a2 = other.m_a2;
    }
    double process(double x) {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }
    void apply(Signal& signal) {
        for (double& v : signal)
            v = process(v);
    }

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : m_b0(b0 / a0), m_b1(b1 / a0), m_b2(b2 / a0), m_a1(a1 / a0), m_a2(a2 / a0) {}
    static std::array<double, 2> angles(double frequency, double q) {
        const double w = kTwoPi * std::min(frequency, 0.45 * kSampleRate) / kSampleRate;
        return {w, std::sin(w) / (2.0 * q)};
    }

    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0.0;
    double m_x2 = 0.0;
    double m_y1 = 0.0;
    double m_y2 = 0.0;
};

// The force of a hard contact: a half sine as long as the contact lasts. The harder the two
// surfaces, the shorter the contact and the higher the modes it reaches.
inline void addStrike(Signal& force, double at, double contact, double amplitude) {
    const auto first = toFrames(at);
    const double width = std::max(1.0, contact * kSampleRate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) + 1; ++i) {
        if (first + i >= force.size())
            break;
        force[first + i] += amplitude * std::sin(std::numbers::pi * (i + 0.5) / (width + 1.0));
    }
}

// Rough surfaces scraping for a moment: white noise falling off with the given time constant.
inline void addNoiseBurst(Signal& out, Random& random, double at, double length, double decay,
                          double amplitude) {
    const auto first = toFrames(at);
    const auto count = toFrames(length);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        out[first + i] += amplitude * std::exp(-t / decay) * random.white();
    }
}

inline void mixInto(Signal& target, const Signal& source, double gain, std::size_t offset = 0) {
    for (std::size_t i = 0; i < source.size() && offset + i < target.size(); ++i)
        target[offset + i] += gain * source[i];
}

// A small room after the classic design of parallel damped combs into series allpasses. The
// right channel's delays are a little longer so that the two channels decorrelate.
class Reverb {
public:
    // size scales the delay lines (1 is a hall, 0.3 a wooden bowl); feedback sets the decay.
    Reverb(double size, double feedback, double damping) {
        static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr std::array<int, 4> kAllpasses{556, 441, 341, 225};
        constexpr int kSpread = 23;
        for (int channel = 0; channel < 2; ++channel) {
            for (int length : kCombs)
                m_combs[channel].push_back(
                    {Signal(static_cast<std::size_t>((length + channel * kSpread) * size)),
                     feedback, damping});
            for (int length : kAllpasses)
                m_allpasses[channel].push_back(
                    {Signal(static_cast<std::size_t>((length + channel * kSpread) * size))});
        }
    }

    // The wet signal only, one per channel.
    Audio process(const Signal& input) {
        Audio wet(2, Signal(input.size(), 0.0));
        for (std::size_t channel = 0; channel < 2; ++channel) {
            for (std::size_t i = 0; i < input.size(); ++i) {
                const double x = input[i] * 0.015;
                double y = 0.0;
                for (Comb& comb : m_combs[channel])
                    y += comb.process(x);
                for (Allpass& allpass : m_allpasses[channel])
                    y = allpass.process(y);
                wet[channel][i] = y;
            }
        }
        return wet;
    }

private:
    struct Comb {
        Signal buffer;
        double feedback;
        double damping;
        double store = 0.0;
        std::size_t index = 0;
        double process(double x) {
            const double y = buffer[index];
            store = y * (1.0 - damping) + store * damping;
            buffer[index] = x + store * feedback;
            index = (index + 1) % buffer.size();
            return y;
        }
    };
    struct Allpass {
        Signal buffer;
        std::size_t index = 0;
        double process(double x) {
            const double delayed = buffer[index];
            buffer[index] = x + delayed * 0.5;
            index = (index + 1) % buffer.size();
            return delayed - x;
        }
    };
    std::array<std::vector<Comb>, 2> m_combs;
    std::array<std::vector<Allpass>, 2> m_allpasses;
};

// Makes channels ready for 16-bit output: no DC, ends faded with raised cosines so that neither
// the start nor a cut-off clicks, and the loudest sample of all channels at `peak` of full scale.
inline Audio finish(Audio channels, double fadeIn, double fadeOut, double peak) {
    double loudest = 0.0;
    for (Signal& signal : channels) {
        Biquad rumbleFilter = Biquad::highPass(20.0, std::numbers::sqrt2 / 2.0);
        rumbleFilter.apply(signal);
        double mean = 0.0;
        for (double v : signal)
            mean += v;
        mean /= static_cast<double>(signal.size());
        const std::size_t in = std::max<std::size_t>(2, toFrames(fadeIn));
        const std::size_t out = std::max<std::size_t>(2, toFrames(fadeOut));
        for (std::size_t i = 0; i < signal.size(); ++i) {
            double gain = 1.0;
            if (i < in)
                gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / (in - 1));
            const std::size_t fromEnd = signal.size() - 1 - i;
            if (fromEnd < out)
                gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / (out - 1));
            signal[i] = (signal[i] - mean) * gain;
            loudest = std::max(loudest, std::abs(signal[i]));
        }
    }
    if (loudest > 0.0) {
        for (Signal& signal : channels)
            for (double& v : signal)
                v *= peak / loudest;
    }
    return channels;
}

} // namespace synth
