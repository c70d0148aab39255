// A second reading of number texts, written apart from the program's own, so
// that the capacity sweep and the fuzzers hold TextValue and the other number
// rules against an independent account of the same rules.  Also the characters
// the checks type into the capacity box.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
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
// go, to the nearest double: the exact value is built in limbs and handed to
// strtod as a hexadecimal number, which rounds it correctly.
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
  std::string hex = "0x0";
  for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
    char group[9];
    std::snprintf(group, sizeof group, "%08x", static_cast<unsigned>(*limb));
    hex += group;
  }
  return std::strtod(hex.c_str(), nullptr);
}

}  // namespace reading

// TextValue read a second way: strip the blanks, read "&H" and "&O" as whole
// numbers, otherwise map the exponent letter "D" to "E", cut the longest
// prefix of the form sign, digits with one point, exponent with digits, and
// hand that prefix to strtod.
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
  std::size_t end = at;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-')) {
      ++exponent;
    }
    std::size_t last = exponent;
    while (last < s.size() && reading::digit(s[last])) {
      ++last;
    }
    if (last > exponent) {
      end = last;
    }
  }
  return std::strtod(s.substr(0, end).c_str(), nullptr);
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
