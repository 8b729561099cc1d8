// roulette-synth <folder>: writes the game's sound effects into <folder>. Every sound is modelled
// on what makes it in a real casino (struck bodies ringing in their modes, rough surfaces, brass
// and bells in a hall), and every random draw comes from a fixed seed, so the files are the same
// on every build.

#include "dsp.h"
#include "wavfile.h"

#include <cstdio>
#include <filesystem>

using namespace synth;

namespace {

double peakOf(const Audio& audio) {
    double peak = 0.0;
    for (const Signal& signal : audio)
        for (double v : signal)
            peak = std::max(peak, std::abs(v));
    return peak;
}

// Brings a part of a sound to unit peak, so that mixes are set by ear-level ratios rather than
// by whatever gain a filter chain happened to have.
Signal normalised(Signal signal) {
    const double peak = peakOf({signal});
    if (peak > 0.0)
        for (double& v : signal)
            v /= peak;
    return signal;
}

Audio normalised(Audio audio) {
    const double peak = peakOf(audio);
    if (peak > 0.0)
        for (Signal& signal : audio)
            for (double& v : signal)
                v /= peak;
    return audio;
}

void mixAudio(Audio& target, const Audio& source, double gain) {
    for (std::size_t channel = 0; channel < target.size(); ++channel)
        mixInto(target[channel], source[channel], gain);
}

// Equal-power panning: -1 is hard left, 1 hard right.
std::array<double, 2> panGains(double pan) {
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

double smoothStep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// The ball racing round the rim hops from fret to fret: a hard tick on thin metal and a lighter
// landing a few milliseconds later. It repeats up to a hundred times a second, so it stays short
// and keeps most of its energy above the band where the ear is most sensitive.
Audio fastStep() {
    Random random(0x5704);
    Signal force(toFrames(0.03), 0.0);
    addStrike(force, 0.0004, 0.00011, 1.0);
    addStrike(force, 0.0052, 0.00016, 0.3);
    static constexpr std::array<Mode, 7> kFret{{
        {3380.0, 0.022, 0.20},
        {5210.0, 0.018, 0.45},
        {6870.0, 0.014, 0.50},
        {8420.0, 0.011, 0.40},
        {10150.0, 0.008, 0.30},
        {12600.0, 0.005, 0.15},
        {1180.0, 0.007, 0.15}, // the wooden rim under the fret
    }};
    Signal tick = normalised(ring(force, kFret));

    Signal scrape(force.size(), 0.0);
    addNoiseBurst(scrape, random, 0.0004, 0.003, 0.0006, 1.0);
    addNoiseBurst(scrape, random, 0.0052, 0.002, 0.0004, 0.3);
    Biquad::highPass(4000.0, 0.7).apply(scrape);
    mixInto(tick, normalised(scrape), 0.25);

    Biquad::lowPass(12500.0, 0.7).apply(tick);
    return finish({tick}, 0.0002, 0.008, 0.5);
}

// The ball falling into a pocket: a hard click on the metal separator that rings for a moment
// over the duller wood of the pocket floor, then faint bounces, each nearer the last, as it
// settles on the floor.
Audio slowStep() {
    const std::size_t frames = toFrames(0.25);
    Random random(0x5703);
    struct Contact {
        double at;
        double contact;
        double separator;
        double floor;
    };
    static constexpr std::array<Contact, 4> kContacts{{
        {0.001, 0.00012, 1.0, 0.45},
        {0.066, 0.00018, 0.10, 0.10},
        {0.108, 0.00020, 0.035, 0.045},
        {0.134, 0.00025, 0.012, 0.02},
    }};
    Signal separatorForce(frames, 0.0);
    Signal floorForce(frames, 0.0);
    for (const Contact& contact : kContacts) {
        addStrike(separatorForce, contact.at, contact.contact, contact.separator);
        addStrike(floorForce, contact.at, contact.contact * 4.0, contact.floor);
    }
    static constexpr std::array<Mode, 6> kSeparator{{
        {2140.0, 0.11, 0.35},
        {3470.0, 0.09, 0.50},
        {4980.0, 0.07, 0.45},
        {6610.0, 0.05, 0.35},
        {8830.0, 0.03, 0.25},
        {11200.0, 0.02, 0.12},
    }};
    static constexpr std::array<Mode, 4> kFloor{{
        {380.0, 0.045, 0.50},
        {730.0, 0.035, 0.45},
        {1270.0, 0.025, 0.35},
        {1910.0, 0.018, 0.20},
    }};
    Signal click = normalised(ring(separatorForce, kSeparator));
    mixInto(click, normalised(ring(floorForce, kFloor)), 0.55);

    Signal clatter(frames, 0.0);
    addNoiseBurst(clatter, random, 0.001, 0.004, 0.0008, 1.0);
    Biquad::highPass(3000.0, 0.7).apply(clatter);
    mixInto(click, normalised(clatter), 0.2);

    // The bowl around the pocket gives the click a short, close room.
    Reverb bowl(0.3, 0.6, 0.45);
    mixInto(click, normalised(bowl.process(click)[0]), 0.18);
    return finish({click}, 0.0002, 0.03, 0.7);
}

// The flick that sends the ball off and the start of its run round the wooden bowl. The first
// fast step cuts it after 100 ms, so flick and swelling roll have to be there at once.
Audio launch() {
    constexpr double kLength = 0.8;
    constexpr double kOnTrack = 0.012; // the flicked ball meets the track
    constexpr double kSpin = 38.0;     // turns of the ball a second: its roll is never quite even
    const std::size_t frames = toFrames(kLength);
    Random random(0x5706);
    auto rollLevel = [](double t) {
        if (t < kOnTrack)
            return 0.0;
        const double swell = 1.0 - std::exp(-(t - kOnTrack) / 0.045);
        // Louder and softer with each lap, as the ball passes nearer and farther.
        return swell * (1.0 + 0.12 * std::sin(kTwoPi * 1.9 * t));
    };
    auto spin = [](double t) { return 0.65 + 0.35 * std::sin(kTwoPi * kSpin * t); };

    Signal flickForce(frames, 0.0);
    addStrike(flickForce, 0.001, 0.0012, 0.7); // fingertip on the ball
    addStrike(flickForce, kOnTrack, 0.00014, 1.0);
    static constexpr std::array<Mode, 5> kFlick{{
        {520.0, 0.03, 0.40},
        {1150.0, 0.04, 0.35},
        {2380.0, 0.05, 0.30},
        {3900.0, 0.04, 0.25},
        {6100.0, 0.02, 0.15},
    }};
    Signal flick = normalised(ring(flickForce, kFlick));

    // The grain: ball and wood touch at countless tiny points, each a minute strike.
    Signal grainForce(frames, 0.0);
    for (double t = kOnTrack; t < kLength; t += random.gap(1400.0))
        addStrike(grainForce, t, 0.00006, rollLevel(t) * spin(t) * random.between(0.1, 1.0));
    static constexpr std::array<Mode, 5> kTrack{{
        {1650.0, 0.012, 0.25},
        {2450.0, 0.010, 0.30},
        {3600.0, 0.008, 0.30},
        {5200.0, 0.006, 0.25},
        {7300.0, 0.004, 0.20},
    }};
    Signal grain = normalised(ring(grainForce, kTrack));

    // The roar: the whole bowl driven by the rolling ball.
    Signal drive(frames, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        drive[i] = random.white() * rollLevel(t) * spin(t);
    }
    Biquad::lowPass(900.0, 0.7).apply(drive);
    static constexpr std::array<Mode, 6> kBowl{{
        {142.0, 0.25, 0.60},
        {231.0, 0.22, 0.60},
        {347.0, 0.18, 0.50},
        {498.0, 0.15, 0.40},
        {706.0, 0.12, 0.30},
        {980.0, 0.10, 0.20},
    }};
    Signal sound = normalised(ring(drive, kBowl));

    // The air the ball pushes along, brightening as it gathers speed.
    Signal swish(frames, 0.0);
    Biquad band = Biquad::bandPass(900.0, 1.2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        if (i % 32 == 0)
            band.retune(Biquad::bandPass(900.0 + 700.0 * smoothStep(t / 0.25), 1.2));
        swish[i] = band.process(random.white() * rollLevel(t));
    }

    mixInto(sound, grain, 0.6);
    mixInto(sound, normalised(swish), 0.3);
    mixInto(sound, flick, 0.9);
    return finish({sound}, 0.0005, 0.06, 0.7);
}

// Two clay chips clacking. It is restarted for every chip counted into the balance, up to two
// hundred times a second, so everything that carries it happens in the first milliseconds; the
// rocking of the chips as they settle comes after.
Audio chipClick() {
    const std::size_t frames = toFrames(0.09);
    Random random(0x5707);
    Signal force(frames, 0.0);
    addStrike(force, 0.0003, 0.00022, 1.0);
    addStrike(force, 0.0085, 0.00028, 0.32);
    addStrike(force, 0.0205, 0.00030, 0.11);
    static constexpr std::array<Mode, 6> kUpperChip{{
        {2270.0, 0.045, 0.35},
        {3690.0, 0.038, 0.50},
        {5150.0, 0.030, 0.45},
        {6420.0, 0.022, 0.30},
        {8120.0, 0.015, 0.25},
        {10400.0, 0.009, 0.12},
    }};
    // No two chips are quite alike: the second one's modes lie a little higher and roughen the
    // first one's.
    static constexpr std::array<Mode, 6> kLowerChip{{
        {2380.0, 0.042, 0.30},
        {3860.0, 0.035, 0.45},
        {5390.0, 0.028, 0.40},
        {6730.0, 0.020, 0.30},
        {8490.0, 0.014, 0.20},
        {10900.0, 0.008, 0.10},
    }};
    static constexpr std::array<Mode, 1> kTable{{{210.0, 0.02, 1.0}}};
    Signal clack = normalised(ring(force, kUpperChip));
    mixInto(clack, normalised(ring(force, kLowerChip)), 0.85);
    mixInto(clack, normalised(ring(force, kTable)), 0.12);

    Signal grit(frames, 0.0);
    addNoiseBurst(grit, random, 0.0003, 0.004, 0.0007, 1.0);
    addNoiseBurst(grit, random, 0.0085, 0.002, 0.0005, 0.3);
    Biquad::bandPass(5500.0, 0.8).apply(grit);
    mixInto(clack, normalised(grit), 0.3);
    return finish({clack}, 0.0002, 0.02, 0.85);
}

struct Note {
    double start;
    double length;
    int pitch; // MIDI note number
    double level;
    double pan;
    double swell = 0.0; // how much a long note grows after its attack
};

// Brass by frequency modulation: the harder the player blows, the more harmonics the note has,
// and that coupling is what makes brass sound like brass. Each note scoops up into its pitch and
// long notes get a gentle vibrato.
void addBrass(Audio& bus, const Note& note, Random& random) {
    const double frequency =
        noteFrequency(note.pitch) * std::pow(2.0, random.between(-5.0, 5.0) / 1200.0);
    const double attack = note.pitch < 55 ? 0.06 : 0.035;
    const double vibratoRate = random.between(4.8, 5.6);
    const auto first = toFrames(note.start + random.between(0.0, 0.012));
    const auto frames = toFrames(note.length + 0.3);
    const auto [left, right] = panGains(note.pan);
    Biquad tone = Biquad::lowPass(std::min(7000.0, frequency * 8.0), 0.7);
    ExponentialDecay settle(0.2, 0.09);
    ExponentialDecay release(1.0, 0.05);
    ExponentialDecay scoop(0.025, 0.018);
    double phase = random.between(0.0, kTwoPi);
    for (std::size_t i = 0; i < frames && first + i < bus[0].size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double level = t < attack ? smoothStep(t / attack) : 0.8 + settle.next();
        level *= 1.0 + note.swell * smoothStep((t - 0.3) / 1.2);
        if (t > note.length)
            level *= release.next();
        double vibrato = 1.0;
        if (t > 0.25)
            vibrato += 0.004 * smoothStep((t - 0.25) / 0.3) * std::sin(kTwoPi * vibratoRate * t);
        phase += kTwoPi * frequency * vibrato * (1.0 - scoop.next()) / kSampleRate;
        const double breath = std::min(level, 1.0);
        const double index = 0.5 + 3.2 * breath * std::sqrt(breath);
        const double sample =
            tone.process(note.level * level * std::sin(phase + index * std::sin(phase)));
        bus[0][first + i] += sample * left;
        bus[1][first + i] += sample * right;
    }
}

// A struck body rendered from its modes and placed in the stereo field.
void addStruck(Audio& bus, double start, double contact, std::span<const Mode> modes, double length,
               double level, double pan) {
    Signal force(toFrames(length), 0.0);
    addStrike(force, 0.0, contact, 1.0);
    const Signal sound = ring(force, modes);
    const auto [left, right] = panGains(pan);
    mixInto(bus[0], sound, level * left, toFrames(start));
    mixInto(bus[1], sound, level * right, toFrames(start));
}

// Glockenspiel bars: the overtones of a free bar lie far from whole multiples, which is what
// makes them ring like bells, and the high ones die first.
void addBell(Audio& bus, double start, int pitch, double level, double pan) {
    const double f = noteFrequency(pitch);
    const std::array<Mode, 4> modes{{
        {f, 1.4, 1.0},
        {f * 2.76, 0.6, 0.35},
        {f * 5.40, 0.3, 0.18},
        {f * 8.93, 0.15, 0.08},
    }};
    addStruck(bus, start, 0.0003, modes, 1.4, level, pan);
}

// Kettledrum: a membrane's modes sit near 1, 1.5, 2, 2.5 and 3 times its main note.
void addTimpani(Audio& bus, double start, int pitch, double level) {
    const double f = noteFrequency(pitch);
    const std::array<Mode, 5> modes{{
        {f, 1.6, 1.0},
        {f * 1.50, 1.1, 0.55},
        {f * 1.98, 0.8, 0.35},
        {f * 2.44, 0.6, 0.22},
        {f * 2.94, 0.4, 0.12},
    }};
    addStruck(bus, start, 0.002, modes, 2.0, level, 0.0);
}

// A crash cymbal: a dense cloud of inharmonic modes over a wash of noise, each side of the
// stage its own.
void addCymbal(Audio& bus, double start, double level, Random& random) {
    const std::size_t frames = toFrames(2.0);
    for (std::size_t channel = 0; channel < 2; ++channel) {
        std::vector<Mode> modes;
        for (int i = 0; i < 64; ++i)
            modes.push_back({random.between(2500.0, 14000.0), random.between(0.8, 2.2),
                             random.between(0.3, 1.0)});
        Signal force(frames, 0.0);
        addNoiseBurst(force, random, 0.0, 0.004, 0.001, 1.0);
        Signal sound = normalised(ring(force, modes));
        Signal wash(frames, 0.0);
        addNoiseBurst(wash, random, 0.0, 2.0, 0.3, 1.0);
        Biquad::highPass(5000.0, 0.7).apply(wash);
        mixInto(sound, normalised(wash), 0.5);
        mixInto(bus[channel], sound, level, toFrames(start));
    }
}

// The win: a brass fanfare with kettledrums and a crash, a rising arpeggio doubled by bells,
// and a held final chord under a sparkle of bells, all in a hall. It fills the wait before the
// win is counted into the balance and has died away when the count begins.
Audio fanfare() {
    constexpr double kLength = 5.0;
    constexpr double kFinal = 1.88;
    const std::size_t frames = toFrames(kLength);
    Random random(0x6E77);
    Audio brass(2, Signal(frames, 0.0));
    Audio bells(2, Signal(frames, 0.0));
    Audio drums(2, Signal(frames, 0.0));
    Audio cymbals(2, Signal(frames, 0.0));

    // Pickup on the dominant, then C, F, G, the arpeggio, and the final C major chord.
    struct Chord {
        double start;
        double length;
        std::array<int, 5> pitches; // top voice first; 0 = silent
    };
    static constexpr std::array<Chord, 6> kChords{{
        {0.00, 0.10, {67, 55, 0, 0, 0}},
        {0.15, 0.10, {67, 55, 0, 0, 0}},
        {0.30, 0.10, {67, 55, 0, 0, 0}},
        {0.45, 0.38, {72, 67, 64, 60, 48}},
        {0.90, 0.26, {72, 69, 65, 60, 53}},
        {1.20, 0.26, {74, 71, 67, 62, 55}},
    }};
    static constexpr std::array<double, 5> kPans{-0.35, 0.3, -0.1, 0.45, 0.1};
    for (const Chord& chord : kChords) {
        for (std::size_t voice = 0; voice < chord.pitches.size(); ++voice) {
            if (chord.pitches[voice] == 0)
                continue;
            const double level = voice == 0 ? 0.9 : 0.6;
            addBrass(brass, {chord.start, chord.length, chord.pitches[voice], level, kPans[voice]},
                     random);
        }
    }
    static constexpr std::array<int, 3> kArpeggio{72, 76, 79};
    for (std::size_t i = 0; i < kArpeggio.size(); ++i) {
        const double start = 1.50 + 0.12 * static_cast<double>(i);
        addBrass(brass, {start, 0.10, kArpeggio[i], 0.9, -0.35}, random);
        addBell(bells, start, kArpeggio[i] + 12, 0.8, -0.2);
    }
    struct Held {
        int pitch;
        double level;
        double pan;
    };
    static constexpr std::array<Held, 10> kFinalChord{{
        {84, 0.55, -0.3},
        {79, 0.6, 0.35},
        {76, 0.6, -0.15},
        {72, 0.6, 0.2},
        {67, 0.55, -0.45},
        {64, 0.5, 0.5},
        {60, 0.55, -0.05},
        {55, 0.5, 0.25},
        {48, 0.55, -0.2},
        {36, 0.45, 0.0},
    }};
    for (const Held& held : kFinalChord)
        addBrass(brass, {kFinal, 2.2, held.pitch, held.level, held.pan, 0.25}, random);
    addBell(bells, kFinal, 96, 0.8, 0.2);

    // The sparkle over the held chord: a quick run up, then bells from the chord at random.
    static constexpr std::array<int, 6> kRun{84, 88, 91, 96, 100, 103};
    for (std::size_t i = 0; i < kRun.size(); ++i)
        addBell(bells, kFinal + 0.07 + 0.055 * static_cast<double>(i), kRun[i], 0.55,
                -0.6 + 0.24 * static_cast<double>(i));
    for (double t = kFinal + 0.45; t < 3.9; t += random.between(0.08, 0.18)) {
        const int pitch = kRun[static_cast<std::size_t>(random.uniform() * kRun.size())];
        const double fade = 1.0 - (t - kFinal) / 3.0;
        addBell(bells, t, pitch, 0.6 * fade, random.between(-0.7, 0.7));
    }

    addTimpani(drums, 0.45, 48, 0.8);
    addTimpani(drums, 1.20, 43, 0.7);
    addTimpani(drums, kFinal, 48, 1.0);
    addCymbal(cymbals, 0.45, 0.4, random);
    addCymbal(cymbals, kFinal, 1.0, random);

    Audio mix = normalised(brass);
    mixAudio(mix, normalised(bells), 0.5);
    mixAudio(mix, normalised(drums), 0.45);
    mixAudio(mix, normalised(cymbals), 0.2);

    Signal send(frames, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        send[i] = 0.5 * (mix[0][i] + mix[1][i]);
    Reverb hall(1.0, 0.84, 0.3);
    mixAudio(mix, normalised(hall.process(send)), 0.3);
    return finish(mix, 0.002, 0.25, 0.89);
}

struct Output {
    const char* fileName;
    Audio (*make)();
};

constexpr std::array<Output, 5> kOutputs{{
    {"SOUND3.WAV", slowStep},
    {"SOUND4.WAV", fastStep},
    {"SOUND6.WAV", launch},
    {"SOUND7.WAV", chipClick},
    {"gewinn.wav", fanfare},
}};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: roulette-synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const Output& output : kOutputs) {
        const std::filesystem::path path = folder / output.fileName;
        if (!writeWave(path, output.make())) {
            std::fprintf(stderr, "roulette-synth: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
