// Manual loading: the pupil moves stones between pile and cart and sends
// each cart off as one trip.
#pragma once

#include <string>

#include "form_state.h"

namespace zorvadin {

void StartManualTrips(MainForm& form);
void LoadStone(MainForm& form);
void UnloadStone(MainForm& form);
void CommitTrip(MainForm& form);

// The log line of the cart as it stands: "Курс: " and the rows joined by
// " + ", then " = ", the load box's text and CR LF.
[[nodiscard]] std::string ManualTripLine(const MainForm& form);

}  // namespace zorvadin
