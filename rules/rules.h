#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Single-zero roulette: the 151 bet fields of the table, what each covers and pays, the colour
// and parity of the numbers, the wheel order and the settlement of a spin. Plain C++ with no
// toolkit, so that benchmarks and other front ends can use it.
namespace rules {

constexpr int kNumbers = 37;     // 0 … 36
constexpr int kFieldCount = 151; // field indices 0 … 150
constexpr std::int16_t kMaxStake = 10;

enum class FieldKind : std::uint8_t {
    Single,     // 0 … 36
    Split,      // 37 … 69 along a row, 82 … 105 across rows
    Street,     // 70 … 81
    SixLine,    // 106 … 116
    Corner,     // 117 … 138
    Column,     // 139 … 141
    Dozen,      // 142 … 144
    EvenChance, // 145 … 150: black, red, 1-18, 19-36, even, odd
};

struct Field {
    FieldKind kind;
    std::int16_t multiple; // chips credited per chip on the field when it wins, stake included
    std::uint64_t covers;  // bit n set: the field covers number n
};

const std::array<Field, kFieldCount>& Fields();
bool Covers(int field, int number);

bool IsRed(std::int16_t number);
bool IsEven(std::int16_t number);

// The number in the pocket at a ball position of the wheel (0 … 36); 0 for any other position.
std::int16_t WheelNumber(std::int16_t position);

using Stakes = std::array<std::int16_t, kFieldCount>;

struct Settlement {
    int credit = 0; // chips paid out, stakes of the winning fields included
    std::vector<std::int16_t> winningFields; // ascending, no repeats
};

// What the stakes on the table pay when number comes up. Fields with no chips never win.
Settlement Settle(const Stakes& stakes, std::int16_t number);

} // namespace rules
