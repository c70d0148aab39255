// The minimum-trips report and the sequential loading plan ("Минимален").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "form_state.h"

namespace zorvadin {

// Written in place of the number of full carts when the capacity cannot
// divide the total: it reads as zero or is too large for a whole number.
inline constexpr std::string_view kCapacityNotUsable =
    "Максималният товар трябва да е цяло число, не по-малко от 1.";

// The report's minimum for a pile of `total` weight and carts of
// `capacity`: the carts filled completely, what the last one carries, and the
// trips in all.  No result where the report writes kCapacityNotUsable.
struct MinimumTrips {
  std::int16_t fullCarts = 0;
  double lastTrip = 0;
  std::int16_t trips = 0;
};
[[nodiscard]] std::optional<MinimumTrips> Minimum(double total, double capacity);

// What the sequential plan of the report comes to for `pile`: the trips it
// writes that carry a stone, and those of them loaded to the capacity.
struct PlanTally {
  int trips = 0;
  int fullTrips = 0;
};
[[nodiscard]] PlanTally SequentialPlanTally(const Rows& pile, double capacity);

void ReportMinimum(MainForm& form);

}  // namespace zorvadin
