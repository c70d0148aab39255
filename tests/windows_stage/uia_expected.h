// What the UI Automation client expects of the running program, from the
// program's own sources: the layout table, the logic's run of the same
// presses and the window's own announcement of each.  Plain C++ (UTF-8
// texts), so that the client's Windows side needs no Qt header.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zorvadin::uia {

// One control of the layout table as UI Automation should show it.
struct ExpectedControl {
  std::string automationId;  // the window's object name, ".", the control's
  std::string name;
  std::string description;  // the tool tip
  int controlType;          // a UIA_*ControlTypeId
  bool takesFocus;
  int tabIndex;
  int button;  // its index in Command1, or -1
  int list;    // its index in List1, or -1
  bool multiLine;  // the log, which scrolls
};

// The window as UI Automation should show it.
struct ExpectedWindow {
  std::string automationId;
  std::string name;
  std::vector<ExpectedControl> controls;  // in the layout table's order
};

[[nodiscard]] ExpectedWindow expectedWindow();

// The logic's run of the presses a pupil makes, with the window's model
// after each: the six buttons' enabled flags and what the window announces.
class Replay {
 public:
  // `decimalSeparator`: the user's locale's, as the window takes it.
  explicit Replay(const std::string& decimalSeparator);
  ~Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // The rows of the pile, replacing those there: the pile the running
  // program dealt.
  void setPile(const std::vector<std::string>& rows);
  [[nodiscard]] std::vector<std::string> pile() const;
  [[nodiscard]] std::vector<std::string> cart() const;
  void select(int list, int row);
  // A press of button `index`; returns what the window announces for it
  // (empty when it announces nothing).  `dealt`, for a press that deals a
  // new pile: the pile the running program dealt.
  std::string press(int index, const std::vector<std::string>* dealt = nullptr);
  [[nodiscard]] std::vector<bool> enabled() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zorvadin::uia
