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
//   type TEXT       the pupil types TEXT into the capacity box (the rest of
//                   the line, possibly empty)
//   select L R      the pupil chooses row R of list L (0 pile, 1 cart)
//   click N         a click on button N
//   label N         a click on label N
// Each state is one line of JSON: the rows and selected row of both lists,
// the three texts, the capacity box's lock, the six enabled flags and every
// message box asked for so far.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "json_text.h"
#include "logic/form_state.h"
#include "logic/handlers.h"

namespace {

using zorvadin::gui::jsonBool;
using zorvadin::gui::jsonString;

// The pile is always replaced by the running program's; what start-up deals
// here does not matter.
class AnyRandom final : public zorvadin::RandomSource {
 public:
  void seedFromClock() override {}
  float next() override { return 0.5F; }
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
    shown += (shown.empty() ? "" : ", ") + std::string("{\"title\": ") +
             jsonString(request.title) + ", \"text\": " + jsonString(request.text) + "}";
  }
  return "{\"pile\": " + rowsJson(form.List1[kPile]) + ", \"cart\": " + rowsJson(form.List1[kCart]) +
         ", \"pileSelected\": " + selectedJson(form.List1[kPile]) +
         ", \"cartSelected\": " + selectedJson(form.List1[kCart]) +
         ", \"log\": " + jsonString(form.Text1[kLog].text()) +
         ", \"load\": " + jsonString(form.Text1[kLoad].text()) +
         ", \"capacity\": " + jsonString(form.Text1[kCapacity].text()) +
         ", \"locked\": " + jsonBool(form.Text1[kCapacity].locked()) + ", \"enabled\": [" +
         enabled + "], \"messages\": [" + shown + "]}";
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// Runs one step; false for a line that is no step.
bool run(zorvadin::MainForm& form, const std::string& line) {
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
      zorvadin::Command1_Click(form, static_cast<std::int16_t>(index));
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
  AnyRandom random;
  RecordedMessages messages;
  zorvadin::MainForm form(random, messages);
  zorvadin::Form_Load(form);
  std::cout << stateJson(form, messages) << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (!run(form, line)) {
      std::cerr << "not a step: " << line << '\n';
      return 2;
    }
    std::cout << stateJson(form, messages) << std::endl;
  }
  return 0;
}
