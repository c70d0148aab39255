#include "logic/random_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace zorvadin {
namespace {

TEST(ClockRandomTest, ValuesStayBelowOne) {
  // The top 24 bits of a draw become the fraction, so the largest draw still
  // gives a value below 1, where a float rounding of 2^32 - 1 would not.
  EXPECT_LT(ClockRandom::fromBits(std::numeric_limits<std::uint32_t>::max()), 1.0F);
  EXPECT_EQ(ClockRandom::fromBits(std::numeric_limits<std::uint32_t>::max()),
            std::nextafter(1.0F, 0.0F));
  EXPECT_EQ(ClockRandom::fromBits(0), 0.0F);
  ClockRandom random;
  random.seedFromClock();
  for (int i = 0; i < 100000; ++i) {
    const float r = random.next();
    ASSERT_GE(r, 0.0F);
    ASSERT_LT(r, 1.0F);
  }
}

}  // namespace
}  // namespace zorvadin
