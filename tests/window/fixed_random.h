// The window tests' source of stone weights.
#pragma once

#include "logic/form_state.h"

namespace zorvadin::testing {

// Weights are known in advance: the k-th value drawn deals the stone
// 10 + (3k mod 280), so the first pile is 10, 13, 16, ... 157 and the second
// begins with 160.
class FixedRandom final : public RandomSource {
 public:
  void seedFromClock() override { ++seeded; }
  float next() override {
    const int k = (3 * drawn++) % 280;
    return (static_cast<float>(k) + 0.5F) / 280.0F;
  }
  int seeded = 0;
  int drawn = 0;
};

}  // namespace zorvadin::testing
