// The program's own random source for new piles.
#pragma once

#include <cstdint>
#include <random>

#include "form_state.h"

namespace zorvadin {

// A Mersenne Twister seeded from the clock.  Each value takes the top 24 bits
// of one draw as a fraction k / 2^24, which a float holds exactly, so the
// value is uniform on [0, 1) and can never round up to 1.0.
class ClockRandom final : public RandomSource {
 public:
  void seedFromClock() override;
  float next() override;

  // A value from a raw 32-bit draw; exposed so that its range can be shown.
  [[nodiscard]] static float fromBits(std::uint32_t bits);

 private:
  std::mt19937 engine_;
};

}  // namespace zorvadin
