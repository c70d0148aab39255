// How the program reads numbers out of texts and writes them back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvadin {

// The longest leading part of `text` that forms a number.  Blanks (space,
// tab, line feed) are skipped wherever they stand; then an optional sign,
// digits with at most one "." and an optional exponent after "E" or "D";
// or a whole number after "&H" (hexadecimal) or "&O" (octal).  A text with no
// number at its start gives 0.
[[nodiscard]] double TextValue(std::string_view text);

// Decimal digits, with "-" only for negatives: weights, loads and counts.
[[nodiscard]] std::string IntText(std::int32_t n);

// Shortest decimal form with at most 15 significant digits; a fraction uses
// `decimalSeparator`.
[[nodiscard]] std::string RealText(double x, std::string_view decimalSeparator);

// Nearest whole number, halves to the even neighbour, saturated to the
// 16-bit range.
[[nodiscard]] std::int16_t RoundToInt16(double x);

// Both numbers rounded half to even into the 32-bit range, then divided and
// the fraction dropped toward zero.  No result when either does not fit the
// range, the divisor rounds to 0 or the quotient leaves the range.
[[nodiscard]] std::optional<std::int32_t> IntQuotient(double a, double b);

}  // namespace zorvadin
