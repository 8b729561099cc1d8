#pragma once

#include <cstdint>

// Flags that cross windows keep the classic 16-bit convention: True is -1, False is 0, and
// callers test for -1.
namespace platform {
constexpr std::int16_t True = -1;
constexpr std::int16_t False = 0;
} // namespace platform
