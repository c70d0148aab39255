#include "press_outcome.h"

#include <algorithm>
#include <string_view>

#include "minimum_report.h"
#include "number_text.h"

namespace zorvadin {

namespace {

// A manual trip's log line begins so; the report's plan writes "Курс 1: ".
constexpr std::string_view kTripLineStart = "Курс: ";
constexpr std::string_view kTripLoadBefore = " = ";

double capacityOf(const MainForm& form) { return TextValue(form.Text1[kCapacity].text()); }

std::string number(const MainForm& form, double x) { return RealText(x, form.decimalSeparator); }

// Each manual trip's line ends with " = " and the load it carried.
TripTally tripsInLog(std::string_view log, double capacity) {
  TripTally tally;
  while (!log.empty()) {
    const std::size_t end = log.find(kCrLf);
    const std::string_view line = log.substr(0, end);
    log = end == std::string_view::npos ? std::string_view() : log.substr(end + kCrLf.size());
    const std::size_t equals = line.rfind(kTripLoadBefore);
    if (!line.starts_with(kTripLineStart) || equals == std::string_view::npos) {
      continue;
    }
    const std::string_view load = line.substr(equals + kTripLoadBefore.size());
    if (load.empty()) {
      continue;  // an empty cart sent off
    }
    const double carried = TextValue(load);
    ++tally.trips;
    tally.carried += carried;
    if (carried == capacity) {
      ++tally.fullTrips;
    }
  }
  return tally;
}

PileFacts pileFacts(const MainForm& form) {
  const Rows& rows = form.List1[kPile].rows();
  PileFacts facts;
  facts.stones = static_cast<int>(rows.size());
  double total = 0;
  for (const std::string& row : rows) {
    total += TextValue(row);
  }
  facts.total = number(form, total);
  if (!rows.empty()) {
    const auto lighter = [](const std::string& a, const std::string& b) {
      return TextValue(a) < TextValue(b);
    };
    const auto [lightest, heaviest] = std::minmax_element(rows.begin(), rows.end(), lighter);
    facts.lightest = *lightest;
    facts.heaviest = *heaviest;
    facts.first = rows.front();
  }
  return facts;
}

// The load box against the capacity: what still fits, or by how much it is
// too heavy.  The cart is too heavy where "Товари" turns it so: above the
// capacity, not at it.
void measureLoad(const MainForm& form, std::string& room, std::string& excess) {
  const double capacity = capacityOf(form);
  const double load = TextValue(form.Text1[kLoad].text());
  if (capacity < load) {
    excess = number(form, load - capacity);
  } else {
    room = number(form, capacity - load);
  }
}

// The figures "Минимален" writes for the pile it leaves in place.
ReportFacts reportFacts(const MainForm& form, double capacity) {
  double total = 0;
  for (const std::string& row : form.List1[kPile].rows()) {
    total += TextValue(row);
  }
  ReportFacts facts;
  facts.total = number(form, total);
  facts.capacity = number(form, capacity);
  if (const std::optional<MinimumTrips> minimum = Minimum(total, capacity)) {
    facts.minimum = minimum->trips;
    facts.fullCarts = minimum->fullCarts;
    facts.lastTrip = number(form, minimum->lastTrip);
  }
  return facts;
}

}  // namespace

BeforePress TakeBeforePress(const MainForm& form) {
  return {form.List1[kPile].rows(),     form.List1[kCart].rows(),
          form.List1[kCart].selected(), form.Text1[kLog].text(),
          form.Text1[kLoad].text(),     form.Command1[kUnloadStone].enabled()};
}

PressOutcome OutcomeOfPress(int button, const BeforePress& before, const MainForm& after) {
  PressOutcome outcome;
  const double capacity = capacityOf(after);
  outcome.capacity = number(after, capacity);
  outcome.stonesLeft = after.List1[kPile].count();
  outcome.load = after.Text1[kLoad].text();
  const Rows& cart = after.List1[kCart].rows();
  // A new pile is told even when it deals the same weights again.
  const bool dealsPile = button == kNewPile || button == kStartManual;
  if (!dealsPile && before.pile == after.List1[kPile].rows() && before.cart == cart &&
      before.log == after.Text1[kLog].text() && before.load == outcome.load) {
    outcome.kind = button == kLoadStone || button == kUnloadStone ? Outcome::NoStoneChosen
                                                                  : Outcome::Unchanged;
    return outcome;
  }
  switch (button) {
    case kNewPile:
    case kStartManual:
      outcome.kind = Outcome::PileDealt;
      outcome.pile = pileFacts(after);
      if (button == kNewPile && before.manual) {
        outcome.dropped = RunDropped{tripsInLog(before.log, capacity),
                                     static_cast<int>(before.cart.size()), before.load};
      }
      break;
    case kLoadStone:
      outcome.kind = capacity < TextValue(outcome.load) ? Outcome::Overloaded : Outcome::Loaded;
      outcome.stone = cart.empty() ? std::string() : cart.back();
      measureLoad(after, outcome.room, outcome.excess);
      break;
    case kUnloadStone:
      outcome.kind = Outcome::Unloaded;
      if (before.cartChosen && *before.cartChosen < static_cast<int>(before.cart.size())) {
        outcome.stone = before.cart[static_cast<std::size_t>(*before.cartChosen)];
      }
      measureLoad(after, outcome.room, outcome.excess);
      break;
    case kCommitTrip:
      outcome.run = tripsInLog(after.Text1[kLog].text(), capacity);
      if (before.cart.empty()) {
        outcome.kind = Outcome::EmptyTripSent;
        break;
      }
      outcome.load = before.load;
      outcome.trip = outcome.run.trips;
      outcome.full = TextValue(before.load) == capacity;
      if (outcome.stonesLeft == 0) {
        outcome.kind = Outcome::RunFinished;
        if (const std::optional<MinimumTrips> minimum = Minimum(outcome.run.carried, capacity)) {
          outcome.minimum = minimum->trips;
        }
      } else {
        outcome.kind = Outcome::TripSent;
      }
      break;
    case kReportMinimum: {
      outcome.kind = Outcome::Report;
      outcome.report = reportFacts(after, capacity);
      // A capacity the report cannot use leaves "Минимален" on and no plan.
      if (!after.Command1[kReportMinimum].enabled()) {
        const PlanTally plan = SequentialPlanTally(after.List1[kPile].rows(), capacity);
        outcome.planTrips = plan.trips;
        outcome.planFullTrips = plan.fullTrips;
      }
      break;
    }
    default:
      outcome.kind = Outcome::Unchanged;
      break;
  }
  return outcome;
}

RunState StateOfRun(const MainForm& form) {
  RunState state;
  state.load = form.Text1[kLoad].text();
  state.capacity = number(form, capacityOf(form));
  measureLoad(form, state.room, state.excess);
  state.stonesInPile = form.List1[kPile].count();
  state.stonesOnCart = form.List1[kCart].count();
  state.manual = form.Command1[kUnloadStone].enabled();
  state.run = tripsInLog(form.Text1[kLog].text(), capacityOf(form));
  return state;
}

CapacityLock CapacityLockOf(const MainForm& form) {
  if (!form.Text1[kCapacity].locked()) {
    return CapacityLock::Open;
  }
  return form.Command1[kStartManual].enabled() ? CapacityLock::AfterReport
                                               : CapacityLock::ManualRun;
}

ButtonOff WhyButtonOff(const MainForm& form, int button) {
  if (button < 0 || button >= static_cast<int>(form.Command1.size()) ||
      form.Command1.at(static_cast<std::size_t>(button)).enabled()) {
    return ButtonOff::On;
  }
  const bool manual = form.Command1[kUnloadStone].enabled();
  switch (button) {
    case kLoadStone:
    case kCommitTrip:
      return manual ? ButtonOff::Overloaded : ButtonOff::BeforeManual;
    case kUnloadStone:
      return ButtonOff::BeforeManual;
    case kReportMinimum:
      return manual ? ButtonOff::ManualRun : ButtonOff::ReportWritten;
    case kStartManual:
      return ButtonOff::ManualRun;
    default:
      return ButtonOff::On;
  }
}

}  // namespace zorvadin
