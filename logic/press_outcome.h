// What a button press came to, as facts a pupil who cannot see the window
// needs to hear: the stone moved, the load against the capacity, the trip
// sent off and whether it was full, the stones left, the run's end, the
// pile just dealt, the report's plan.  The window words them.
#pragma once

#include <optional>
#include <string>

#include "form_state.h"

namespace zorvadin {

// The parts of the model a press may change, taken before it.
struct BeforePress {
  Rows pile;
  Rows cart;
  std::optional<int> cartChosen;
  std::string log;
  std::string load;
  bool manual = false;  // the manual run was on ("Разтовари" worked)
};

[[nodiscard]] BeforePress TakeBeforePress(const MainForm& form);

enum class Outcome {
  Unchanged,      // the press changed nothing the pupil hears
  NoStoneChosen,  // "Товари" or "Разтовари" with no row of its list chosen
  PileDealt,      // "Нов обем", "Пореден курс": the pile to work on
  Loaded,         // a stone on the cart, the load within the capacity
  Overloaded,     // a stone on the cart, the load above the capacity
  Unloaded,       // a stone back at the end of the pile
  TripSent,       // a loaded cart sent off, stones still in the pile
  EmptyTripSent,  // "Нов курс" with nothing on the cart
  RunFinished,    // the last stones sent off: the pile is empty
  Report,         // "Минимален" wrote its report and plan
};

// The pile in one sentence's worth of facts.
struct PileFacts {
  int stones = 0;
  std::string total;
  std::string lightest;
  std::string heaviest;
  std::string first;
};

// The trips a manual run has sent off so far, as its log lines say.  A line
// of an empty cart is no trip.
struct TripTally {
  int trips = 0;
  int fullTrips = 0;
  double carried = 0;
};

// The report's figures, as its summary writes them.  No minimum where the
// capacity cannot divide the total.
struct ReportFacts {
  std::string total;
  std::string capacity;
  std::optional<int> minimum;  // the trips in all
  int fullCarts = 0;
  std::string lastTrip;  // what the last trip carries
};

// What "Нов обем" dropped of a manual run it ended: the trips sent off and
// the stones left on the cart, with their load.
struct RunDropped {
  TripTally run;
  int stonesOnCart = 0;
  std::string load;
};

struct PressOutcome {
  Outcome kind = Outcome::Unchanged;
  std::string stone;           // the stone loaded or unloaded
  std::string load;            // the load after the press, or of the trip sent off
  std::string capacity;        // the capacity as a number
  std::string room;            // what still fits, within the capacity
  std::string excess;          // by how much the load is above the capacity
  int trip = 0;                // the number of the trip just sent off
  bool full = false;           // whether that trip was loaded to the capacity
  int stonesLeft = 0;          // in the pile after the press
  TripTally run;               // the trips sent off so far
  std::optional<int> minimum;  // the report's minimum for the run's stones
  PileFacts pile;
  int planTrips = 0;      // "Минимален": the sequential plan's trips
  int planFullTrips = 0;  // and those of them full
  ReportFacts report;     // "Минимален": its summary
  // "Нов обем" during a manual run: what the run had; nothing otherwise.
  std::optional<RunDropped> dropped;
};

// What button `button` turned `before` into `after`.
[[nodiscard]] PressOutcome OutcomeOfPress(int button, const BeforePress& before,
                                          const MainForm& after);

// The state a pupil may ask for at any time.
struct RunState {
  std::string load;
  std::string capacity;
  std::string room;    // empty when the load is above the capacity
  std::string excess;  // empty when it is not
  int stonesInPile = 0;
  int stonesOnCart = 0;
  bool manual = false;  // the manual run is on ("Разтовари" works)
  TripTally run;
};

[[nodiscard]] RunState StateOfRun(const MainForm& form);

// Why the capacity box takes no typing, and what opens it again ("Нов обем").
enum class CapacityLock { Open, AfterReport, ManualRun };

[[nodiscard]] CapacityLock CapacityLockOf(const MainForm& form);

// Why a button is off, from the model's state, for a key that stands for it.
enum class ButtonOff {
  On,            // it is not off
  BeforeManual,  // "Товари", "Разтовари", "Нов курс" before "Пореден курс"
  Overloaded,     // "Товари", "Нов курс" with the cart above the capacity
  ReportWritten,  // "Минимален" after its report
  ManualRun,      // "Минимален", "Пореден курс" during the manual run
};

[[nodiscard]] ButtonOff WhyButtonOff(const MainForm& form, int button);

}  // namespace zorvadin
