// Prints, as one JSON object, what the window is built from: its caption and
// client size, every control of the layout table in pixels with its caption,
// tool tip and accessible name, the task statement, and the pile's size and
// weight range.  The window tests read the running program against it.
#include <cmath>
#include <cstdio>
#include <string>

#include "json_text.h"
#include "logic/form_state.h"
#include "logic/new_pile.h"
#include "window/layout.h"
#include "window/task_statement.h"

namespace {

namespace layout = zorvadin::layout;
using zorvadin::gui::jsonString;

const char* kindName(layout::Kind kind) {
  switch (kind) {
    case layout::Kind::Picture:
      return "picture";
    case layout::Kind::MultiLineText:
      return "log";
    case layout::Kind::LineText:
      return "line";
    case layout::Kind::List:
      return "list";
    case layout::Kind::Button:
      return "button";
    case layout::Kind::Label:
      return "label";
  }
  return "";
}

std::string control(const layout::Control& c) {
  const QRect r = layout::pixels(c.rect);
  return "{\"array\": " + jsonString(layout::arrayName(c.kind)) +
         ", \"index\": " + std::to_string(c.index) + ", \"kind\": " + jsonString(kindName(c.kind)) +
         ", \"rect\": [" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
         std::to_string(r.width()) + ", " + std::to_string(r.height()) +
         "], \"caption\": " + jsonString(c.caption) + ", \"toolTip\": " + jsonString(c.toolTip) +
         ", \"name\": " + jsonString(layout::accessibleName(c)) +
         ", \"tabIndex\": " + std::to_string(c.tabIndex) + "}";
}

}  // namespace

int main() {
  std::string controls;
  for (const layout::Control& c : layout::kControls) {
    controls += (controls.empty() ? "\n    " : ",\n    ") + control(c);
  }
  // The lightest and heaviest stones a random value in [0, 1) can give.
  const int lightest = zorvadin::StoneWeight(0.0F);
  const int heaviest = zorvadin::StoneWeight(std::nextafter(1.0F, 0.0F));
  std::printf(
      "{\"caption\": %s, \"windowName\": %s,\n \"clientWidth\": %d, \"clientHeight\": %d,\n"
      " \"statement\": %s,\n \"pileSize\": %d, \"lightestStone\": %d, \"heaviestStone\": %d,\n"
      " \"controls\": [%s]}\n",
      jsonString(zorvadin::kWindowCaption).c_str(),
      jsonString(layout::kWindowAccessibleName).c_str(),
      layout::pixels(layout::kClientSize).width(), layout::pixels(layout::kClientSize).height(),
      jsonString(zorvadin::kTaskStatement).c_str(), zorvadin::kPileSize, lightest, heaviest,
      controls.c_str());
  return 0;
}
