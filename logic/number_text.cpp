#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace zorvadin {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal (base 16) or octal (base 8) digit, or -1.
int digitValue(char c, int base) {
  int value = -1;
  if (isDigit(c)) {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

// A whole number in base 8 or 16 from the start of `digits`, rounded once to
// the nearest double.  The digits are written out as hexadecimal ones and read
// together: adding one digit at a time would round at every step once the
// number outgrows the 53 bits of a double, and could end one unit too low.
double wholeInBase(std::string_view digits, int base) {
  std::string bits;  // an octal number's binary digits
  std::string hex;
  for (const char c : digits) {
    const int digit = digitValue(c, base);
    if (digit < 0) {
      break;
    }
    if (base == 16) {
      hex.push_back(c);
    } else {
      for (int bit = 2; bit >= 0; --bit) {
        bits.push_back(((digit >> bit) & 1) != 0 ? '1' : '0');
      }
    }
  }
  if (!bits.empty()) {
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    for (std::size_t at = 0; at < bits.size(); at += 4) {
      int nibble = 0;
      for (std::size_t bit = at; bit < at + 4; ++bit) {
        nibble = nibble * 2 + (bits[bit] - '0');
      }
      hex.push_back("0123456789abcdef"[nibble]);
    }
  }
  if (hex.empty()) {
    return 0;
  }
  double value = 0;
  const auto [end, error] =
      std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    return std::numeric_limits<double>::infinity();
  }
  return value;
}

// An exponent beyond any double even after the shift by the fraction digits of
// the longest text that fits in memory; keeps the exponent's sum in range.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

// Reads sign, digits, point and exponent from the start of `s`, which has no
// blanks left in it.
double decimalNumber(std::string_view s) {
  std::size_t at = 0;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
    negative = s[at] == '-';
    ++at;
  }
  std::string digits;           // integer and fraction digits, without the point
  std::int64_t pointShift = 0;  // fraction digits read
  bool seenPoint = false;
  for (; at < s.size(); ++at) {
    if (isDigit(s[at])) {
      digits.push_back(s[at]);
      pointShift += seenPoint ? 1 : 0;
    } else if (s[at] == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (digits.empty()) {
    return 0;
  }
  std::int64_t exponent = 0;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E' || s[at] == 'd' || s[at] == 'D')) {
    std::size_t e = at + 1;
    bool negativeExponent = false;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
      negativeExponent = s[e] == '-';
      ++e;
    }
    for (; e < s.size() && isDigit(s[e]); ++e) {
      exponent = std::min<std::int64_t>(exponent * 10 + (s[e] - '0'), kExponentLimit);
    }
    exponent = negativeExponent ? -exponent : exponent;
  }
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) {
    return negative ? -0.0 : 0.0;
  }
  const std::int64_t scale = exponent - pointShift;
  std::string number = digits.substr(firstSignificant);
  // Decimal exponent of the leading significant digit, to tell overflow from
  // underflow when the value leaves the range of a double.
  const std::int64_t magnitude = static_cast<std::int64_t>(number.size()) - 1 + scale;
  number += 'e';
  number += std::to_string(scale);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

// Nearest whole number, halves to the even neighbour.
double roundHalfEven(double x) {
  const double below = std::floor(x);
  const double fraction = x - below;
  if (fraction < 0.5) {
    return below;
  }
  if (fraction > 0.5) {
    return below + 1;
  }
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

}  // namespace

double TextValue(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (const char c : text) {
    if (!isBlank(c)) {
      s.push_back(c);
    }
  }
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'h' || s[1] == 'H') {
      return wholeInBase(std::string_view(s).substr(2), 16);
    }
    if (s[1] == 'o' || s[1] == 'O') {
      return wholeInBase(std::string_view(s).substr(2), 8);
    }
  }
  return decimalNumber(s);
}

std::string IntText(std::int32_t n) { return std::to_string(n); }

std::string RealText(double x, std::string_view decimalSeparator) {
  if (x == 0) {
    return "0";
  }
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
  if (error != std::errc{}) {
    return "0";
  }
  std::string text;
  for (const char* c = buffer; c != end; ++c) {
    if (*c == '.') {
      text += decimalSeparator;
    } else if (*c == 'e') {
      text += 'E';
    } else {
      text += *c;
    }
  }
  return text;
}

std::int16_t RoundToInt16(double x) {
  if (std::isnan(x)) {
    return 0;
  }
  const double r = roundHalfEven(x);
  if (r <= std::numeric_limits<std::int16_t>::min()) {
    return std::numeric_limits<std::int16_t>::min();
  }
  if (r >= std::numeric_limits<std::int16_t>::max()) {
    return std::numeric_limits<std::int16_t>::max();
  }
  return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> IntQuotient(double a, double b) {
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  const double ra = roundHalfEven(a);
  const double rb = roundHalfEven(b);
  // The comparisons are false for NaN, which therefore has no result either.
  if (!(ra >= kMin && ra <= kMax && rb >= kMin && rb <= kMax) || rb == 0) {
    return std::nullopt;
  }
  const auto quotient = static_cast<std::int64_t>(ra) / static_cast<std::int64_t>(rb);
  if (quotient > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;  // the lowest value divided by -1
  }
  return static_cast<std::int32_t>(quotient);
}

}  // namespace zorvadin
