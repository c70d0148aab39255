/*
 * Moves stones between the pile and cart lists and writes each cart sent off into the log. The
 * load box is summed again from the cart's rows after each move. The overload test and the trip
 * line both read that box back as text, so it must be refreshed before either runs.
 */
#include "manual_trips.h"

#include <cstdint>
#include <string>

#include "number_text.h"

namespace zorvadin {

namespace {

// Sums the cart afresh, one stone at a time, and shows the load.
void showCartLoad(MainForm& form) {
  std::int16_t load = 0;
  for (const std::string& row : form.List1[kCart].rows()) {
    // Rounding at every stone also saturates: a sum above 32767 stays at 32767 instead of
    // wrapping.
    load = RoundToInt16(load + TextValue(row));
  }
  form.Text1[kLoad].setText(IntText(load));
}

}  // namespace

void StartManualTrips(MainForm& form) {
  form.Text1[kLog].setText({});
  form.Command1[kLoadStone].setEnabled(true);
  form.Command1[kUnloadStone].setEnabled(true);
  form.Command1[kCommitTrip].setEnabled(true);
  form.Command1[kReportMinimum].setEnabled(false);
  form.Command1[kStartManual].setEnabled(false);
}

void LoadStone(MainForm& form) {
  ListBox& pile = form.List1[kPile];
  ListBox& cart = form.List1[kCart];
  const std::optional<int> chosen = pile.selected();
  if (!chosen) {
    return;
  }
  // Copied before the removal, because row() gives a view into the string that remove() destroys.
  std::string stone(pile.row(*chosen));
  pile.remove(*chosen);
  cart.append(std::move(stone));
  // The new stone becomes the cart's selected row, so an unload straight after moves it to the end
  // of the pile.
  cart.select(cart.count() - 1);
  showCartLoad(form);
  // A load equal to the capacity passes: with 500 typed, a cart of 500 can still be sent off and
  // one of 501 cannot.
  if (TextValue(form.Text1[kCapacity].text()) < TextValue(form.Text1[kLoad].text())) {
    form.Command1[kLoadStone].setEnabled(false);
    form.Command1[kCommitTrip].setEnabled(false);
  }
}

void UnloadStone(MainForm& form) {
  ListBox& pile = form.List1[kPile];
  ListBox& cart = form.List1[kCart];
  const std::optional<int> chosen = cart.selected();
  if (!chosen) {
    return;
  }
  pile.append(std::string(cart.row(*chosen)));
  cart.remove(*chosen);
  showCartLoad(form);
  form.Command1[kLoadStone].setEnabled(true);
  form.Command1[kCommitTrip].setEnabled(true);
}

std::string ManualTripLine(const MainForm& form) {
  const ListBox& cart = form.List1[kCart];
  std::string line = "Курс: ";
  line += cart.row(0);
  for (int i = 1; i < cart.count(); ++i) {
    line += " + ";
    line += cart.row(i);
  }
  line += " = ";
  line += form.Text1[kLoad].text();
  line += kCrLf;
  return line;
}

void CommitTrip(MainForm& form) {
  // The line is built first, because it reads the load box and the cart that the next two steps
  // empty.
  form.Text1[kLog].append(ManualTripLine(form));
  form.Text1[kLoad].setText({});
  form.List1[kCart].clear();
}

}  // namespace zorvadin
