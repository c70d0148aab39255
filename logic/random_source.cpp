/*
 * Mixes the system clock's tick count into the engine's seed, then scales each raw draw to a
 * fraction below one.
 */
#include "random_source.h"

#include <chrono>

namespace zorvadin {

void ClockRandom::seedFromClock() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  const auto bits = static_cast<std::uint64_t>(ticks);
  std::seed_seq seed{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32U)};
  engine_.seed(seed);
}

float ClockRandom::next() { return fromBits(static_cast<std::uint32_t>(engine_())); }

float ClockRandom::fromBits(std::uint32_t bits) {
  constexpr float kUnit = 1.0F / 16777216.0F;  // 2^-24
  // The largest draw, 0xFFFFFFFF, shifts to 16777215 and gives 1 - 2^-24.
  return static_cast<float>(bits >> 8U) * kUnit;
}

}  // namespace zorvadin
