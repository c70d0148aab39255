// The client's expectations, read from the layout table, the logic and the
// window's announcements: the same sources the program is built from.
#include "uia_expected.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "logic/form_state.h"
#include "logic/handlers.h"
#include "window/announcements.h"
#include "window/layout.h"
#include "window/task_statement.h"

namespace zorvadin::uia {

namespace {

namespace layout = zorvadin::layout;

std::string utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The control type Qt's UI Automation provider gives each kind's widget.
int controlType(layout::Kind kind) {
  switch (kind) {
    case layout::Kind::Picture:
      return 50006;  // Image
    case layout::Kind::MultiLineText:
    case layout::Kind::LineText:
      return 50004;  // Edit
    case layout::Kind::List:
      return 50008;  // List
    case layout::Kind::Button:
      return 50000;  // Button
    case layout::Kind::Label:
      return 50020;  // Text
  }
  return 0;
}

// The pile is always replaced by the running program's; what start-up and a
// new pile deal here does not matter.
class AnyRandom final : public RandomSource {
 public:
  void seedFromClock() override {}
  float next() override { return 0.5F; }
};

class NoMessages final : public MessageBoxHost {
 public:
  void showOkCancel(const MessageBoxRequest& /*request*/) override {}
};

std::vector<std::string> rows(const ListBox& list) {
  return {list.rows().begin(), list.rows().end()};
}

}  // namespace

ExpectedWindow expectedWindow() {
  ExpectedWindow window{"MainForm", std::string(layout::kWindowAccessibleName), {}};
  for (const layout::Control& c : layout::kControls) {
    // Pictures and labels take no focus; every other control does.
    const bool takesFocus = c.kind != layout::Kind::Picture && c.kind != layout::Kind::Label;
    window.controls.push_back(
        {window.automationId + "." + utf8(layout::objectName(c)),
         std::string(layout::accessibleName(c)), std::string(c.toolTip), controlType(c.kind),
         takesFocus, c.tabIndex, c.kind == layout::Kind::Button ? c.index : -1,
         c.kind == layout::Kind::List ? c.index : -1, c.kind == layout::Kind::MultiLineText});
  }
  return window;
}

struct Replay::State {
  AnyRandom random;
  NoMessages messages;
  MainForm form{random, messages, std::string(kTaskStatement)};
};

Replay::Replay(const std::string& decimalSeparator) : state_(std::make_unique<State>()) {
  state_->form.decimalSeparator = decimalSeparator;
  Form_Load(state_->form);
}

Replay::~Replay() = default;

void Replay::setPile(const std::vector<std::string>& pile) {
  ListBox& list = state_->form.List1[kPile];
  list.clear();
  for (const std::string& row : pile) {
    list.append(row);
  }
}

std::vector<std::string> Replay::pile() const { return rows(state_->form.List1[kPile]); }

std::vector<std::string> Replay::cart() const { return rows(state_->form.List1[kCart]); }

void Replay::select(int list, int row) {
  state_->form.List1.at(static_cast<std::size_t>(list)).select(row);
}

std::string Replay::press(int index, const std::vector<std::string>* dealt) {
  const BeforePress before = TakeBeforePress(state_->form);
  Command1_Click(state_->form, static_cast<std::int16_t>(index));
  if (dealt != nullptr) {
    setPile(*dealt);
  }
  return utf8(announcement(index, before, state_->form));
}

std::vector<bool> Replay::enabled() const {
  std::vector<bool> flags;
  for (const CommandButton& button : state_->form.Command1) {
    flags.push_back(button.enabled());
  }
  return flags;
}

}  // namespace zorvadin::uia
