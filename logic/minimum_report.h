// The minimum-trips report and the sequential loading plan ("Минимален").
#pragma once

#include <string_view>

#include "form_state.h"

namespace zorvadin {

// Written in place of the number of full carts when the capacity cannot
// divide the total: it reads as zero or is too large for a whole number.
inline constexpr std::string_view kCapacityNotUsable =
    "Максималният товар трябва да е цяло число, не по-малко от 1.";

void ReportMinimum(MainForm& form);

}  // namespace zorvadin
