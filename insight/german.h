#pragma once

#include <cstdint>
#include <span>
#include <string>

// How the help texts write numbers for a German reader: decimal comma, a real minus sign,
// lists of numbers that stay short.
namespace insight {

// One decimal place with a comma: 0.675 -> "0,7".
std::string Decimal(double value, int places = 1);
// A change of the balance: "+47", "−25", "0".
std::string Signed(std::int32_t value);
// "1 Jeton", "3 Jetons", "kein Jeton".
std::string Chips(std::int32_t count);
// Ascending numbers, "0, 2, 3"; after `shown` of them "… (25 Zahlen)"; all 37 as "allen Zahlen".
std::string NumberList(std::span<const std::int16_t> numbers, std::size_t shown = 8);

} // namespace insight
