// Reads the input as a text and holds the number rules against a second
// reading of them: TextValue, RoundToInt16 and IntText (whose round trip must
// give back every whole value of the 16-bit range), IntQuotient and RealText.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "logic/number_text.h"
#include "number_reading.h"

namespace {

using zorvadin::testing::NearestEven;
using zorvadin::testing::SecondQuotient;
using zorvadin::testing::SecondReading;
using zorvadin::testing::SecondRealText;
using zorvadin::testing::Shown;

[[noreturn]] void fail(std::string_view text, const std::string& what) {
  std::fprintf(stderr, "text %s: %s\n", Shown(text.substr(0, 200)).c_str(), what.c_str());
  std::abort();
}

std::string shown(double x) { return SecondRealText(x, "."); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = zorvadin::TextValue(text);
  const double second = SecondReading(text);
  if (value != second || std::signbit(value) != std::signbit(second)) {
    fail(text, "TextValue gives " + shown(value) + ", the second reading " + shown(second));
  }

  const std::int16_t rounded = zorvadin::RoundToInt16(value);
  const double nearest = std::fmin(std::fmax(NearestEven(value), -32768.0), 32767.0);
  if (rounded != nearest) {
    fail(text, "RoundToInt16 gives " + std::to_string(rounded) + ", not " + shown(nearest));
  }
  if (value == std::floor(value) && value >= -32768 && value <= 32767) {
    const std::string written = zorvadin::IntText(rounded);
    const std::string expected = std::to_string(static_cast<int>(value));
    if (written != expected || zorvadin::TextValue(written) != value) {
      fail(text, "IntText of " + shown(value) + " is " + written + ", which does not read back");
    }
  }

  // The report divides a pile's total by the capacity, and the other way
  // round is as good a check of the rule.
  for (const double other : {1.0, -1.0, 2.5, 3.5, 500.0, -99.0, 0.5, 14450.0}) {
    for (const auto& [a, b] : {std::pair{value, other}, std::pair{other, value}}) {
      const std::optional<std::int32_t> q = zorvadin::IntQuotient(a, b);
      const std::optional<std::int64_t> q2 = SecondQuotient(a, b);
      if (q.has_value() != q2.has_value() || (q && *q != *q2)) {
        fail(text, "IntQuotient(" + shown(a) + ", " + shown(b) + ") is " +
                       (q ? std::to_string(*q) : "none") + ", not " +
                       (q2 ? std::to_string(*q2) : "none"));
      }
    }
  }

  if (std::isfinite(value)) {
    const std::string real = zorvadin::RealText(value, ",");
    if (real != SecondRealText(value, ",")) {
      fail(text, "RealText gives " + real + ", not " + SecondRealText(value, ","));
    }
    // Fifteen significant digits read back to the value rounded to them.
    const std::string point = zorvadin::RealText(value, ".");
    if (zorvadin::TextValue(point) != std::strtod(point.c_str(), nullptr)) {
      fail(text, "RealText " + point + " does not read back");
    }
  }
  return 0;
}
