#include "minimum_report.h"

#include <cstdint>
#include <limits>
#include <string>

#include "number_text.h"

namespace zorvadin {

namespace {

// One line of the log: the pieces, then CR LF.
template <typename... Pieces>
void appendLine(TextBox& log, const Pieces&... pieces) {
  (log.append(pieces), ...);
  log.append(kCrLf);
}

// The number of full carts, when the capacity divides the total into a count
// that fits a 16-bit number even after the last, partly filled cart is added.
std::optional<std::int16_t> fullCarts(double total, double capacity) {
  const std::optional<std::int32_t> quotient = IntQuotient(total, capacity);
  if (!quotient || *quotient < std::numeric_limits<std::int16_t>::min() ||
      *quotient >= std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*quotient);
}

// Next fit in pile order: a stone that does not fit closes the trip.  The
// plan tells `plan` each step: fits(v), a stone that leaves room; fills(v),
// a stone that makes the trip exactly full, after which a new trip opens;
// closes(load, v), a stone too heavy for the trip, which closes it with
// `load` and opens the next; last(load), the trip open at the end.
//
// The running load is a 16-bit whole number, rounded at every stone, while
// the capacity is compared as typed, unrounded: with a capacity of 2.5 no
// trip is ever exactly full.
template <typename Plan>
void sequentialPlan(const Rows& pile, double capacity, Plan& plan) {
  std::int16_t load = 0;
  for (const std::string& row : pile) {
    const double v = TextValue(row);
    load = RoundToInt16(load + v);
    if (load < capacity) {
      plan.fits(v);
    } else if (load == capacity) {
      plan.fills(v);
      load = 0;
    } else {
      plan.closes(load - v, v);
      load = RoundToInt16(v);
    }
  }
  plan.last(load);
}

// The plan written into the log, one line for each trip.
class PlanLines {
 public:
  PlanLines(TextBox& log, double capacity, const std::string& separator)
      : log_(log), capacity_(capacity), separator_(separator) {
    open();
  }
  void fits(double v) {
    log_.append(" + ");
    log_.append(RealText(v, separator_));
  }
  void fills(double v) {
    // An exactly full trip is closed by a blank and the capacity, with no
    // " = ": "Курс 1:  + 250 + 250 500" tells it apart from the trips that
    // a stone too heavy closed.
    appendLine(log_, " + ", RealText(v, separator_), " ", RealText(capacity_, separator_));
    open();
  }
  void closes(double load, double v) {
    appendLine(log_, " = ", RealText(load, separator_));
    open();
    log_.append(RealText(v, separator_));
  }
  void last(std::int16_t load) { appendLine(log_, " = ", IntText(load)); }

 private:
  void open() {
    log_.append("Курс ");
    log_.append(IntText(trip_));
    log_.append(": ");
    ++trip_;
  }
  TextBox& log_;
  double capacity_;
  const std::string& separator_;
  std::int32_t trip_ = 1;
};

// The plan counted: a trip that carries no stone (the empty one the plan
// writes after an exactly full last trip) is no trip.
class PlanCount {
 public:
  explicit PlanCount(double capacity) : capacity_(capacity) {}
  void fits(double /*v*/) { ++stones_; }
  void fills(double /*v*/) {
    ++tally_.trips;
    ++tally_.fullTrips;
    stones_ = 0;
  }
  void closes(double load, double /*v*/) {
    close(load);
    stones_ = 1;
  }
  void last(std::int16_t load) { close(load); }
  [[nodiscard]] PlanTally tally() const { return tally_; }

 private:
  void close(double load) {
    if (stones_ > 0) {
      ++tally_.trips;
      if (load == capacity_) {
        ++tally_.fullTrips;
      }
    }
  }
  double capacity_;
  int stones_ = 0;
  PlanTally tally_;
};

}  // namespace

std::optional<MinimumTrips> Minimum(double total, double capacity) {
  const std::optional<std::int16_t> full = fullCarts(total, capacity);
  if (!full) {
    return std::nullopt;
  }
  MinimumTrips minimum{.fullCarts = *full, .lastTrip = total - capacity * *full, .trips = *full};
  if (minimum.lastTrip > 0) {
    ++minimum.trips;
  }
  return minimum;
}

PlanTally SequentialPlanTally(const Rows& pile, double capacity) {
  PlanCount count(capacity);
  sequentialPlan(pile, capacity, count);
  return count.tally();
}

void ReportMinimum(MainForm& form) {
  const ListBox& pile = form.List1[kPile];
  TextBox& log = form.Text1[kLog];
  const std::string& separator = form.decimalSeparator;

  // With fewer than two stones there is nothing to plan: a pile of one
  // leaves the log and "Минимален" as they were, though the handler has
  // locked the capacity box already.
  const int n = pile.count();
  if (n - 1 < 1) {
    return;
  }
  const double capacity = TextValue(form.Text1[kCapacity].text());
  double total = 0;
  for (const std::string& row : pile.rows()) {
    total += TextValue(row);
  }

  log.setText({});
  appendLine(log, "За определяне на минимален брой курсове: ");
  appendLine(log, "Общо тегло на камъните: ", RealText(total, separator));
  appendLine(log, "Максимален товар за всеки курс: ", RealText(capacity, separator));

  const std::optional<MinimumTrips> minimum = Minimum(total, capacity);
  if (!minimum) {
    appendLine(log, kCapacityNotUsable);
    return;
  }
  appendLine(log, "Брой напълно натоварени каруци: ", IntText(minimum->fullCarts));
  appendLine(log, "Последният курс пренася: ", RealText(minimum->lastTrip, separator));
  appendLine(log, "Общ брой курсове: ", IntText(minimum->trips));
  form.Command1[kReportMinimum].setEnabled(false);
  appendLine(log);
  appendLine(log, "Последователно натоварване: ");
  PlanLines lines(log, capacity, separator);
  sequentialPlan(pile.rows(), capacity, lines);
}

}  // namespace zorvadin
