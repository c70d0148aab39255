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

}  // namespace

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

  const std::optional<std::int16_t> carts = fullCarts(total, capacity);
  if (!carts) {
    appendLine(log, kCapacityNotUsable);
    return;
  }
  std::int16_t full = *carts;
  appendLine(log, "Брой напълно натоварени каруци: ", IntText(full));
  const double rest = total - capacity * full;
  appendLine(log, "Последният курс пренася: ", RealText(rest, separator));
  if (rest > 0) {
    ++full;
  }
  appendLine(log, "Общ брой курсове: ", IntText(full));
  form.Command1[kReportMinimum].setEnabled(false);
  appendLine(log);
  appendLine(log, "Последователно натоварване: ");

  // Next fit in pile order: a stone that does not fit closes the trip.
  std::int16_t load = 0;
  std::int32_t trip = 1;
  const auto openTrip = [&log, &trip] {
    log.append("Курс ");
    log.append(IntText(trip));
    log.append(": ");
  };
  openTrip();
  // The running load is a 16-bit whole number, rounded at every stone, while
  // the capacity is compared as typed, unrounded: with a capacity of 2.5 no
  // trip is ever exactly full.
  for (const std::string& row : pile.rows()) {
    const double v = TextValue(row);
    load = RoundToInt16(load + v);
    if (load < capacity) {
      log.append(" + ");
      log.append(RealText(v, separator));
    } else if (load == capacity) {
      // An exactly full trip is closed by a blank and the capacity, with no
      // " = ": "Курс 1:  + 250 + 250 500" tells it apart from the trips that
      // a stone too heavy closed.
      appendLine(log, " + ", RealText(v, separator), " ", RealText(capacity, separator));
      load = 0;
      ++trip;
      openTrip();
    } else {
      appendLine(log, " = ", RealText(load - v, separator));
      ++trip;
      openTrip();
      log.append(RealText(v, separator));
      load = RoundToInt16(v);
    }
  }
  appendLine(log, " = ", IntText(load));
}

}  // namespace zorvadin
