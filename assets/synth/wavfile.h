#pragma once

#include "dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace synth {

// Writes 16-bit PCM in the plain RIFF layout (a "fmt " and a "data" chunk) that every player
// reads. The byte order is spelled out so that the files do not depend on the build machine.
inline bool writeWave(const std::filesystem::path& path, const Audio& channels) {
    const auto channelCount = static_cast<std::uint32_t>(channels.size());
    const auto frames = static_cast<std::uint32_t>(channels.front().size());
    const std::uint32_t blockAlign = channelCount * 2;
    const std::uint32_t dataBytes = frames * blockAlign;

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    bytes += "RIFF";
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(channelCount, 2);
    put(kSampleRate, 4);
    put(kSampleRate * blockAlign, 4);
    put(blockAlign, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        for (const Signal& signal : channels) {
            const double clamped = std::clamp(signal[frame], -1.0, 1.0);
            const auto sample = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
            put(static_cast<std::uint16_t>(sample), 2);
        }
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

} // namespace synth
