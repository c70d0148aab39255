// A second reading of number texts, written apart from the program's own, so
// that the capacity sweep and the fuzzers hold TextValue and the other number
// rules against an independent account of the same rules.  Also the characters
// the checks type into the capacity box.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zorvadin::testing {

// What a pupil may type: digits, blanks, signs, points and commas, the
// exponent letters, the "&H" and "&O" prefixes with some of their digits, and
// two Cyrillic letters of two bytes each in UTF-8.
inline constexpr std::array<std::string_view, 27> kTypedCharacters = {
    "0", "1", "5", "8", "9", " ", "\t", "\n", "\r", "+", "-", ".", ",", "e",
    "E", "d", "D", "&", "H", "h", "O",  "o",  "x",  "F", "a", "Ф", "ж"};

namespace reading {

inline bool digit(char c) { return c >= '0' && c <= '9'; }

// Little-endian 32-bit limbs of a whole number.
using Limbs = std::vector<std::uint32_t>;

inline void multiplyAdd(Limbs& limbs, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : limbs) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32U;
  }
  if (carry != 0) {
    limbs.push_back(static_cast<std::uint32_t>(carry));
  }
}

// The whole number in `digits` of the given base, read as far as its digits
// go, to the nearest double: the exact value is built in limbs, and its top
// 64 bits, with a sticky bit for any set bit below them, are rounded once by
// the conversion to double.  No C library reading is involved, so every
// platform gives the same value.
inline double wholeNumber(std::string_view digits, std::uint32_t base) {
  Limbs limbs;
  for (const char c : digits) {
    std::uint32_t value = 0;
    if (digit(c)) {
      value = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    if (value >= base) {
      break;
    }
    multiplyAdd(limbs, base, value);
  }
  while (!limbs.empty() && limbs.back() == 0) {
    limbs.pop_back();
  }
  if (limbs.empty()) {
    return 0;
  }
  const auto bit = [&limbs](std::size_t i) { return (limbs[i / 32] >> (i % 32)) & 1U; };
  std::size_t length = limbs.size() * 32;
  while (bit(length - 1) == 0) {
    --length;
  }
  const std::size_t kept = length < 64 ? length : 64;
  std::uint64_t top = 0;
  for (std::size_t i = length; i > length - kept; --i) {
    top = (top << 1U) | bit(i - 1);
  }
  bool sticky = false;
  for (std::size_t i = 0; i < length - kept && !sticky; ++i) {
    sticky = bit(i) != 0;
  }
  // Bit 0 of a 64-bit top lies far below a double's rounding bit, so it
  // stands for everything cut off without changing the rounding.
  top |= sticky ? 1U : 0U;
  const auto shift = static_cast<long>(length - kept);
  return shift > 2000 ? std::numeric_limits<double>::infinity()
                      : std::ldexp(static_cast<double>(top), static_cast<int>(shift));
}

// A decimal number given by its digits (with at most one point) and a
// power of ten, to the nearest double.  The digits are brought into one
// canonical, short form first: leading and trailing zeros folded into the
// exponent, at most 800 significant digits (more never change the rounding
// beyond a sticky last digit), and values far outside a double's range
// settled here.  Only that short form is converted, by the C++ library's own
// correctly rounded reading, never by the platform's C library.
inline double decimalNumber(std::string_view number, std::int64_t exponent) {
  std::string significant;
  std::int64_t scale = exponent;
  bool afterPoint = false;
  bool sticky = false;
  constexpr std::size_t kKept = 800;
  for (const char c : number) {
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (afterPoint) {
      --scale;
    }
    if (significant.empty() && c == '0') {
      continue;
    }
    if (significant.size() < kKept) {
      significant += c;
    } else {
      ++scale;
      sticky = sticky || c != '0';
    }
  }
  // A nonzero digit cut off stands one place behind all that is kept.
  if (sticky) {
    significant += '1';
    --scale;
  }
  while (!significant.empty() && significant.back() == '0') {
    significant.pop_back();
    ++scale;
  }
  if (significant.empty()) {
    return 0;
  }
  // The power of ten of the leading digit.
  const std::int64_t lead = scale + static_cast<std::int64_t>(significant.size()) - 1;
  if (lead > 400) {
    return std::numeric_limits<double>::infinity();
  }
  if (lead < -400) {
    return 0;
  }
  const std::string text = significant + "e" + std::to_string(scale);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    return lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

}  // namespace reading

// TextValue read a second way: strip the blanks, read "&H" and "&O" as whole
// numbers, otherwise map the exponent letter "D" to "E", cut the longest
// prefix of the form sign, digits with one point, exponent with digits, and
// read that prefix exactly (see decimalNumber).
inline double SecondReading(std::string_view text) {
  std::string s;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') {
      s += c;
    }
  }
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'h' || s[1] == 'H') {
      return reading::wholeNumber(std::string_view(s).substr(2), 16);
    }
    if (s[1] == 'o' || s[1] == 'O') {
      return reading::wholeNumber(std::string_view(s).substr(2), 8);
    }
  }
  for (char& c : s) {
    if (c == 'd' || c == 'D') {
      c = 'e';
    }
  }
  std::size_t at = 0;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
    ++at;
  }
  std::size_t digits = 0;
  bool point = false;
  for (; at < s.size(); ++at) {
    if (reading::digit(s[at])) {
      ++digits;
    } else if (s[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) {
    return 0;
  }
  const std::size_t numberEnd = at;
  std::int64_t exponent = 0;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    std::size_t e = at + 1;
    bool negativeExponent = false;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
      negativeExponent = s[e] == '-';
      ++e;
    }
    // Beyond 10^15 the exponent outweighs any number of digits a text in
    // memory can have, so it is held there.
    for (; e < s.size() && reading::digit(s[e]); ++e) {
      exponent = exponent < 1'000'000'000'000'000 ? exponent * 10 + (s[e] - '0') : exponent;
    }
    exponent = negativeExponent ? -exponent : exponent;
  }
  std::size_t first = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    first = 1;
  }
  const double magnitude =
      reading::decimalNumber(std::string_view(s).substr(first, numberEnd - first), exponent);
  return negative ? -magnitude : magnitude;
}

// Half-to-even rounding through the floating-point environment's own
// nearest-even mode, rather than by hand.
inline double NearestEven(double x) { return std::nearbyint(x); }

// IntQuotient read a second way; no result where the rule has none.
inline std::optional<std::int64_t> SecondQuotient(double a, double b) {
  const double ra = NearestEven(a);
  const double rb = NearestEven(b);
  const auto in32 = [](double r) { return r >= -2147483648.0 && r <= 2147483647.0; };
  if (!in32(ra) || !in32(rb) || rb == 0) {
    return std::nullopt;
  }
  const std::int64_t q = static_cast<std::int64_t>(ra) / static_cast<std::int64_t>(rb);
  if (q > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return q;
}

// RealText read a second way: printf's "%.15g", the point replaced by the
// separator and the exponent letter written as "E"; zero of either sign is "0".
inline std::string SecondRealText(double x, std::string_view separator) {
  if (x == 0) {
    return "0";
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", x);
  std::string text;
  for (const char* c = buffer; *c != '\0'; ++c) {
    if (*c == '.') {
      text += separator;
    } else if (*c == 'e') {
      text += 'E';
    } else {
      text += *c;
    }
  }
  return text;
}

// Shows a text with its blanks and control characters visible.
inline std::string Shown(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (static_cast<unsigned char>(c) < 0x20U) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
      shown += code;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

}  // namespace zorvadin::testing
