// Replays what the pupil does in the window on the window's model, as the
// logic library runs it, and prints the model after start-up and after each
// step.  The window tests do the same steps in the running program and
// compare what it shows with these lines.
//
// Steps are read from standard input, one a line:
//   separator S     the decimal separator of the user's locale
//   log HEX         the log's text, as hexadecimal UTF-8 bytes (the text the
//                   window was created with)
//   pile W W ...    the rows of the pile, replacing those there: the pile the
//                   running program dealt
//   deal W W ...    the weights the next new pile deals ("click 0" after it
//                   deals the running program's new pile)
//   type TEXT       the pupil types TEXT into the capacity box (the rest of
//                   the line, possibly empty)
//   select L R      the pupil chooses row R of list L (0 pile, 1 cart)
//   click N         a click on button N
//   label N         a click on label N
// Each state is one line of JSON: the rows and selected row of both lists,
// the three texts, the capacity box's lock, the six enabled flags, every
// message box asked for so far and, after a click, what the click came to
// (logic/press_outcome.h), which the announcement after it says.
//
// Built with ZORVADIN_REPLAY_SAYS (zorvadin_gui_model_said, which links the
// window library too), each outcome also carries "said": the announcement
// the window makes of it, for the tests of what the tests expect.
#include <cstdint>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "json_text.h"
#include "logic/form_state.h"
#include "logic/handlers.h"
#include "logic/press_outcome.h"
#if defined(ZORVADIN_REPLAY_SAYS)
#include "window/announcements.h"
#endif

namespace {

using zorvadin::gui::jsonBool;
using zorvadin::gui::jsonString;

// Deals the weights a "deal" step queued, in order (the pile the running
// program dealt), and any weight once they are used up: the pile is then
// replaced by the running program's.
class DealtRandom final : public zorvadin::RandomSource {
 public:
  void seedFromClock() override {}
  float next() override {
    if (queued.empty()) {
      return 0.5F;
    }
    const int weight = queued.front();
    queued.pop_front();
    // StoneWeight gives back the weight: floor((w - 9.5) / 280 * 280 + 10).
    return (static_cast<float>(weight) - 9.5F) / 280.0F;
  }
  std::deque<int> queued;
};

class RecordedMessages final : public zorvadin::MessageBoxHost {
 public:
  void showOkCancel(const zorvadin::MessageBoxRequest& request) override {
    shown.push_back(request);
  }
  std::vector<zorvadin::MessageBoxRequest> shown;
};

std::string rowsJson(const zorvadin::ListBox& list) {
  std::string out = "[";
  for (const std::string& row : list.rows()) {
    out += (out.size() > 1 ? ", " : "") + jsonString(row);
  }
  return out + "]";
}

std::string selectedJson(const zorvadin::ListBox& list) {
  return list.selected() ? std::to_string(*list.selected()) : "null";
}

std::string stateJson(const zorvadin::MainForm& form, const RecordedMessages& messages) {
  using zorvadin::kCapacity;
  using zorvadin::kCart;
  using zorvadin::kLoad;
  using zorvadin::kLog;
  using zorvadin::kPile;
  std::string enabled;
  for (const zorvadin::CommandButton& button : form.Command1) {
    enabled += (enabled.empty() ? "" : ", ") + jsonBool(button.enabled());
  }
  std::string shown;
  for (const zorvadin::MessageBoxRequest& request : messages.shown) {
    shown += (shown.empty() ? "" : ", ") + std::string("{\"title\": ") + jsonString(request.title) +
             ", \"text\": " + jsonString(request.text) + "}";
  }
  return "{\"pile\": " + rowsJson(form.List1[kPile]) +
         ", \"cart\": " + rowsJson(form.List1[kCart]) +
         ", \"pileSelected\": " + selectedJson(form.List1[kPile]) +
         ", \"cartSelected\": " + selectedJson(form.List1[kCart]) +
         ", \"log\": " + jsonString(form.Text1[kLog].text()) +
         ", \"load\": " + jsonString(form.Text1[kLoad].text()) +
         ", \"capacity\": " + jsonString(form.Text1[kCapacity].text()) +
         ", \"locked\": " + jsonBool(form.Text1[kCapacity].locked()) + ", \"enabled\": [" +
         enabled + "], \"messages\": [" + shown + "]}";
}

// The outcome of a click as one JSON object, its kind by name.
std::string outcomeJson(const zorvadin::PressOutcome& o) {
  using zorvadin::Outcome;
  const char* kind = "";
  switch (o.kind) {
    case Outcome::Unchanged:
      kind = "unchanged";
      break;
    case Outcome::NoStoneChosen:
      kind = "no stone chosen";
      break;
    case Outcome::PileDealt:
      kind = "pile dealt";
      break;
    case Outcome::Loaded:
      kind = "loaded";
      break;
    case Outcome::Overloaded:
      kind = "overloaded";
      break;
    case Outcome::Unloaded:
      kind = "unloaded";
      break;
    case Outcome::TripSent:
      kind = "trip sent";
      break;
    case Outcome::EmptyTripSent:
      kind = "empty trip sent";
      break;
    case Outcome::RunFinished:
      kind = "run finished";
      break;
    case Outcome::Report:
      kind = "report";
      break;
  }
  const auto number = [](int n) { return std::to_string(n); };
  return std::string("{\"kind\": ") + jsonString(kind) + ", \"stone\": " + jsonString(o.stone) +
         ", \"load\": " + jsonString(o.load) + ", \"capacity\": " + jsonString(o.capacity) +
         ", \"room\": " + jsonString(o.room) + ", \"excess\": " + jsonString(o.excess) +
         ", \"trip\": " + number(o.trip) + ", \"full\": " + jsonBool(o.full) +
         ", \"stonesLeft\": " + number(o.stonesLeft) + ", \"trips\": " + number(o.run.trips) +
         ", \"fullTrips\": " + number(o.run.fullTrips) +
         ", \"minimum\": " + (o.minimum ? number(*o.minimum) : "null") +
         ", \"pileStones\": " + number(o.pile.stones) +
         ", \"pileTotal\": " + jsonString(o.pile.total) +
         ", \"lightest\": " + jsonString(o.pile.lightest) +
         ", \"heaviest\": " + jsonString(o.pile.heaviest) +
         ", \"first\": " + jsonString(o.pile.first) + ", \"planTrips\": " + number(o.planTrips) +
         ", \"planFullTrips\": " + number(o.planFullTrips) + "}";
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// Runs one step; false for a line that is no step.  A click leaves what it
// came to in `outcome`.
bool run(zorvadin::MainForm& form, DealtRandom& random, const std::string& line,
         std::string& outcome) {
  const std::size_t blank = line.find(' ');
  const std::string step = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
  std::istringstream words(rest);
  if (step == "separator") {
    form.decimalSeparator = rest;
  } else if (step == "log") {
    form.Text1[zorvadin::kLog].setText(fromHex(rest));
  } else if (step == "pile") {
    zorvadin::ListBox& pile = form.List1[zorvadin::kPile];
    pile.clear();
    for (std::string weight; words >> weight;) {
      pile.append(weight);
    }
  } else if (step == "deal") {
    for (int weight = 0; words >> weight;) {
      random.queued.push_back(weight);
    }
  } else if (step == "type") {
    form.Text1[zorvadin::kCapacity].type(rest);
  } else if (step == "select") {
    int list = 0;
    int row = 0;
    if (!(words >> list >> row) || list < 0 || list > 1) {
      return false;
    }
    form.List1.at(static_cast<std::size_t>(list)).select(row);
  } else if (step == "click" || step == "label") {
    int index = 0;
    if (!(words >> index)) {
      return false;
    }
    if (step == "click") {
      const zorvadin::BeforePress before = zorvadin::TakeBeforePress(form);
      zorvadin::Command1_Click(form, static_cast<std::int16_t>(index));
      outcome = outcomeJson(zorvadin::OutcomeOfPress(index, before, form));
#if defined(ZORVADIN_REPLAY_SAYS)
      const QString said = zorvadin::announcement(index, before, form);
      outcome.insert(outcome.size() - 1, ", \"said\": " + jsonString(said.toStdString()));
#endif
    } else {
      zorvadin::Label1_Click(form, static_cast<std::int16_t>(index));
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main() {
  DealtRandom random;
  RecordedMessages messages;
  zorvadin::MainForm form(random, messages);
  zorvadin::Form_Load(form);
  std::cout << stateJson(form, messages) << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::string outcome;
    if (!run(form, random, line, outcome)) {
      std::cerr << "not a step: " << line << '\n';
      return 2;
    }
    std::string state = stateJson(form, messages);
    if (!outcome.empty()) {
      state.insert(state.size() - 1, ", \"outcome\": " + outcome);
    }
    std::cout << state << std::endl;
  }
  return 0;
}
