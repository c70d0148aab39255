// The window as a screen reader on Windows reads it through UI Automation,
// and the program driven by keys as a pupil who cannot see the screen drives
// it.  Started by this client, the program is read through UI Automation's
// flat client functions (what Debian 13's Wine answers):
//   uia_client tree PROGRAM TRACE       every element of the window: each
//       control's name, control type, AutomationId, description, enabled
//       and focusable state against the layout table, nothing more, nothing
//       missing
//   uia_client tab_order PROGRAM TRACE  where Tab and Shift+Tab move the
//       focus, by the focus-changed events, at start-up and while loading by
//       hand
//   uia_client presses PROGRAM TRACE    each of the six buttons pressed by
//       key: the enabled states after it, and the notification the program
//       raised, read from Wine's trace of UI Automation in the file TRACE,
//       against the window's own announcement for the same press and model
//   uia_client text PROGRAM TRACE       the capacity box's value and its
//       text through the text pattern, whole, and word by word to its end
// Every mode closes the program with WM_CLOSE and expects status 0.
#include <windows.h>
// After windows.h: Wine's own declarations of UI Automation.
#include <uiautomation.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "logic/form_state.h"
#include "logic/new_pile.h"
#include "program_window.h"
#include "uia_expected.h"

namespace {

using zorvadin::uia::ExpectedControl;
using zorvadin::uia::ExpectedWindow;
using zorvadin::uia::Replay;

using zorvadin::windows_stage::fail;
using zorvadin::windows_stage::finish;
using zorvadin::windows_stage::function;
using zorvadin::windows_stage::narrow;
using zorvadin::windows_stage::shownWindow;
using zorvadin::windows_stage::startProgram;
using zorvadin::windows_stage::step;
using zorvadin::windows_stage::wide;

std::string flags(const std::vector<bool>& enabled) {
  std::string out;
  for (const bool on : enabled) {
    out += on ? '1' : '0';
  }
  return out;
}

// UI Automation's flat client functions, from uiautomationcore.dll (mingw-w64
// has no import library for it).
struct Api {
  decltype(&UiaNodeFromHandle) nodeFromHandle = nullptr;
  decltype(&UiaGetPropertyValue) property = nullptr;
  decltype(&UiaNavigate) navigate = nullptr;
  decltype(&UiaHUiaNodeFromVariant) nodeFromVariant = nullptr;
  decltype(&UiaNodeRelease) release = nullptr;
  decltype(&UiaAddEvent) addEvent = nullptr;
  decltype(&UiaRemoveEvent) removeEvent = nullptr;

  bool load() {
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (core == nullptr) {
      return false;
    }
    nodeFromHandle = function<decltype(nodeFromHandle)>(core, "UiaNodeFromHandle");
    property = function<decltype(property)>(core, "UiaGetPropertyValue");
    navigate = function<decltype(navigate)>(core, "UiaNavigate");
    nodeFromVariant = function<decltype(nodeFromVariant)>(core, "UiaHUiaNodeFromVariant");
    release = function<decltype(release)>(core, "UiaNodeRelease");
    addEvent = function<decltype(addEvent)>(core, "UiaAddEvent");
    removeEvent = function<decltype(removeEvent)>(core, "UiaRemoveEvent");
    return nodeFromHandle && property && navigate && nodeFromVariant && release && addEvent &&
           removeEvent;
  }
};

Api uia;
UiaCondition everything{ConditionType_True};

// A node UI Automation handed out, released when its last holder lets go of
// it: every node the client gets, from the window's root to each element of
// a walk and each focus-changed event's element.
using Node = std::shared_ptr<std::remove_pointer_t<HUIANODE>>;

Node held(HUIANODE node) {
  return node == nullptr ? Node() : Node(node, [](HUIANODE n) { uia.release(n); });
}

// A value of the requested data UI Automation hands back: row 0, column
// `column` (the node itself in column 0, then the requested properties).
bool requested(SAFEARRAY* data, LONG column, VARIANT* out) {
  if (data == nullptr) {
    return false;
  }
  for (LONG index : {0, 1}) {
    LONG at[2] = {index == 0 ? column : 0, index == 0 ? 0 : column};
    if (SUCCEEDED(SafeArrayGetElement(data, at, out))) {
      return true;
    }
  }
  return false;
}

// The next element from `from` in direction `to`, or null.
Node navigate(const Node& from, NavigateDirection to) {
  UiaCacheRequest request{&everything, TreeScope_Element,         nullptr, 0, nullptr,
                          0,           AutomationElementMode_Full};
  SAFEARRAY* data = nullptr;
  BSTR structure = nullptr;
  const HRESULT went = uia.navigate(from.get(), to, &everything, &request, &data, &structure);
  SysFreeString(structure);
  HUIANODE node = nullptr;
  VARIANT value;
  VariantInit(&value);
  if (SUCCEEDED(went) && requested(data, 0, &value) &&
      SUCCEEDED(uia.nodeFromVariant(&value, &node))) {
    // The node keeps the reference the value held.
  } else {
    VariantClear(&value);
    node = nullptr;
  }
  if (data != nullptr) {
    SafeArrayDestroy(data);
  }
  return held(node);
}

// A property's value, read by `read` where UI Automation answers with a
// value of type `type`, else `none`.
template <typename T, typename Read>
T property(const Node& node, PROPERTYID id, VARTYPE type, T none, Read read) {
  VARIANT value;
  VariantInit(&value);
  T out = none;
  if (node != nullptr && SUCCEEDED(uia.property(node.get(), id, &value)) && value.vt == type) {
    out = read(value);
  }
  VariantClear(&value);
  return out;
}

std::string text(const Node& node, PROPERTYID id) {
  return property(node, id, VT_BSTR, std::string("(none)"), [](const VARIANT& value) {
    return value.bstrVal == nullptr ? std::string()
                                    : narrow({value.bstrVal, SysStringLen(value.bstrVal)});
  });
}

int integer(const Node& node, PROPERTYID id) {
  return property(node, id, VT_I4, -1,
                  [](const VARIANT& value) { return static_cast<int>(value.lVal); });
}

// -1 where UI Automation gives no answer.
int boolean(const Node& node, PROPERTYID id) {
  return property(node, id, VT_BOOL, -1,
                  [](const VARIANT& value) { return value.boolVal != VARIANT_FALSE ? 1 : 0; });
}

struct Element {
  Node node;
  int depth;
  std::string name;
  int type;
  std::string automationId;
  std::string description;
  std::string className;
  int enabled;
  int focusable;
};

Element read(const Node& node, int depth) {
  return {node,
          depth,
          text(node, UIA_NamePropertyId),
          integer(node, UIA_ControlTypePropertyId),
          text(node, UIA_AutomationIdPropertyId),
          text(node, UIA_FullDescriptionPropertyId),
          text(node, UIA_ClassNamePropertyId),
          boolean(node, UIA_IsEnabledPropertyId),
          boolean(node, UIA_IsKeyboardFocusablePropertyId)};
}

// The element and all below it, depth first, in UI Automation's order.
void walk(const Node& node, int depth, std::vector<Element>& out) {
  out.push_back(read(node, depth));
  for (Node child = navigate(node, NavigateDirection_FirstChild); child != nullptr;
       child = navigate(child, NavigateDirection_NextSibling)) {
    walk(child, depth + 1, out);
  }
}

std::string describe(const Element& e) {
  return std::string(static_cast<std::size_t>(2 * e.depth), ' ') + "\"" + e.name + "\" type " +
         std::to_string(e.type) + " id \"" + e.automationId + "\" class " + e.className +
         " enabled " + std::to_string(e.enabled) + " focusable " + std::to_string(e.focusable) +
         " description \"" + e.description + "\"";
}

// The rows of a list, as the names of its items.
std::vector<std::string> listRows(const Node& list) {
  std::vector<std::string> rows;
  for (Node item = navigate(list, NavigateDirection_FirstChild); item != nullptr;
       item = navigate(item, NavigateDirection_NextSibling)) {
    rows.push_back(text(item, UIA_NamePropertyId));
  }
  return rows;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    out += (out.empty() ? "" : " ") + part;
  }
  return out;
}

// The program under test and the window it shows.
struct Program {
  ExpectedWindow expected = zorvadin::uia::expectedWindow();
  HWND window = nullptr;
  Node root;
  std::vector<Element> tree;

  // The element of a control of the layout table, found by its AutomationId.
  Node control(const std::string& automationId) const {
    for (const Element& e : tree) {
      if (e.depth == 1 && e.automationId == automationId) {
        return e.node;
      }
    }
    return nullptr;
  }
  const ExpectedControl* expectedControl(const std::string& automationId) const {
    for (const ExpectedControl& c : expected.controls) {
      if (c.automationId == automationId) {
        return &c;
      }
    }
    return nullptr;
  }
  // The AutomationId of button or list `index`.
  std::string buttonId(int index) const { return idOf(&ExpectedControl::button, index); }
  std::string listId(int index) const { return idOf(&ExpectedControl::list, index); }
  std::string idOf(int ExpectedControl::*array, int index) const {
    for (const ExpectedControl& c : expected.controls) {
      if (c.*array == index) {
        return c.automationId;
      }
    }
    return {};
  }
};

// ---- Focus-changed events ----

// The element each focus-changed event named: its AutomationId, name and
// control type, as the event's requested data carries them.
struct Focused {
  std::string automationId;
  std::string name;
  int type;
  Node node;
};

std::mutex focusMutex;
std::vector<Focused> focusedElements;

std::string requestedText(SAFEARRAY* data, LONG column) {
  VARIANT value;
  VariantInit(&value);
  std::string out = "(none)";
  if (requested(data, column, &value) && value.vt == VT_BSTR) {
    out = value.bstrVal == nullptr ? std::string()
                                   : narrow({value.bstrVal, SysStringLen(value.bstrVal)});
  }
  VariantClear(&value);
  return out;
}

void WINAPI onFocus(UiaEventArgs* /*args*/, SAFEARRAY* data, BSTR /*structure*/) {
  Focused focused{requestedText(data, 1), requestedText(data, 2), -1, nullptr};
  HUIANODE node = nullptr;
  VARIANT value;
  VariantInit(&value);
  if (requested(data, 3, &value) && value.vt == VT_I4) {
    focused.type = value.lVal;
  }
  VariantClear(&value);
  if (requested(data, 0, &value) && SUCCEEDED(uia.nodeFromVariant(&value, &node))) {
    focused.node = held(node);  // the node keeps the reference the value held
  } else {
    VariantClear(&value);
  }
  const std::lock_guard<std::mutex> lock(focusMutex);
  focusedElements.push_back(focused);
}

std::size_t focusCount() {
  const std::lock_guard<std::mutex> lock(focusMutex);
  return focusedElements.size();
}

Focused focusAt(std::size_t index) {
  const std::lock_guard<std::mutex> lock(focusMutex);
  return focusedElements.at(index);
}

// A key pressed and released, with Shift held for `shifted`.
void key(WORD virtualKey, bool shifted = false) {
  INPUT input[4]{};
  UINT count = 0;
  const auto add = [&](WORD which, DWORD flags) {
    input[count].type = INPUT_KEYBOARD;
    input[count].ki.wVk = which;
    input[count].ki.dwFlags = flags;
    ++count;
  };
  if (shifted) {
    add(VK_SHIFT, 0);
  }
  add(virtualKey, 0);
  add(virtualKey, KEYEVENTF_KEYUP);
  if (shifted) {
    add(VK_SHIFT, KEYEVENTF_KEYUP);
  }
  SendInput(count, input, sizeof(INPUT));
}

// Waits until no focus-changed event has come for 200 ms (at most 5 s):
// Wine delivers them a while after the key.
void settle() {
  std::size_t seen = focusCount();
  for (int quiet = 0, waited = 0; quiet < 200 && waited < 5000; waited += 10) {
    Sleep(10);
    const std::size_t now = focusCount();
    quiet = now == seen ? quiet + 10 : 0;
    seen = now;
  }
}

// Presses a key and waits up to `wait` ms for a focus-changed event, then
// for the events to settle; the element the last event named, or none when
// no event came.
std::optional<Focused> keyMovingFocus(WORD virtualKey, int wait = 5000, bool shifted = false) {
  const std::size_t before = focusCount();
  key(virtualKey, shifted);
  for (int waited = 0; waited < wait && focusCount() == before; waited += 10) {
    Sleep(10);
  }
  settle();
  const std::size_t after = focusCount();
  return after == before ? std::nullopt : std::optional<Focused>(focusAt(after - 1));
}

// The AutomationId of the control a focus-changed event names (for a
// list, the event names its current row).
std::string controlOf(const Focused& focused) {
  if (focused.type == UIA_ListItemControlTypeId && focused.node != nullptr) {
    const Node list = navigate(focused.node, NavigateDirection_Parent);
    return list == nullptr ? std::string("(a row of no list)")
                           : text(list, UIA_AutomationIdPropertyId);
  }
  return focused.automationId;
}

// Tab (Shift+Tab for `back`), and the control the focus-changed event
// names; empty when no event came.
std::string tab(bool back = false) {
  const std::optional<Focused> at = keyMovingFocus(VK_TAB, 5000, back);
  return at ? controlOf(*at) : std::string();
}

// Tab until the focus is on the control `automationId`; false when it never
// comes within a round of the window's controls and more.
bool focusOn(const std::string& automationId) {
  std::vector<std::string> visited;
  for (int tabs = 0; tabs < 20; ++tabs) {
    visited.push_back(tab());
    if (visited.back() == automationId) {
      return true;
    }
    if (visited.back().empty()) {
      fail("Tab on the way to " + automationId + " brought no focus-changed event");
      return false;
    }
  }
  fail("20 Tabs never brought the focus to " + automationId + ": " + joined(visited));
  return false;
}

// ---- Wine's trace of the program's notifications ----

// The texts of every UiaRaiseNotificationEvent in Wine's trace, as far as
// the trace shows each: Wine writes it as a C string with escapes (a
// backslash and four hexadecimal digits for what is not ASCII) and cuts a
// long one, ending it with "...".
struct Notification {
  std::wstring text;
  bool cut;
};

std::vector<Notification> notifications(const std::string& tracePath) {
  std::ifstream trace(tracePath, std::ios::binary);
  std::vector<Notification> found;
  for (std::string line; std::getline(trace, line);) {
    const std::size_t call = line.find("UiaRaiseNotificationEvent");
    const std::size_t open = line.find("L\"", call == std::string::npos ? line.size() : call);
    if (call == std::string::npos || open == std::string::npos) {
      continue;
    }
    Notification n{L"", false};
    std::size_t i = open + 2;
    for (; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != '\\' || i + 1 >= line.size()) {
        n.text += static_cast<wchar_t>(static_cast<unsigned char>(line[i]));
        continue;
      }
      const char escaped = line[++i];
      if (std::isxdigit(static_cast<unsigned char>(escaped)) != 0 && i + 4 <= line.size()) {
        n.text += static_cast<wchar_t>(std::stoul(line.substr(i, 4), nullptr, 16));
        i += 3;
      } else if (escaped == 'n') {
        n.text += L'\n';
      } else if (escaped == 'r') {
        n.text += L'\r';
      } else if (escaped == 't') {
        n.text += L'\t';
      } else {
        n.text += static_cast<wchar_t>(escaped);
      }
    }
    n.cut = line.compare(i, 4, "\"...") == 0;
    found.push_back(n);
  }
  return found;
}

// ---- The program ----

std::string decimalSeparator() {
  wchar_t separator[8] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  return narrow(separator);
}

// ---- The checks ----

// Every control of the layout table once, below the window, with its name,
// type, description and states; nothing else there but the lists' rows.
void checkTree(const Program& program, const Replay& replay) {
  const Element& root = program.tree.front();
  if (root.name != program.expected.name) {
    fail("the window is called \"" + root.name + "\", not \"" + program.expected.name + "\"");
  }
  if (root.type != UIA_WindowControlTypeId || root.automationId != program.expected.automationId) {
    fail("the window is " + describe(root) + ", not a window with the id \"" +
         program.expected.automationId + "\"");
  }
  const std::vector<bool> enabled = replay.enabled();
  std::vector<std::string> seen;
  for (std::size_t i = 1; i < program.tree.size(); ++i) {
    const Element& e = program.tree[i];
    if (e.depth == 1) {
      const ExpectedControl* c = program.expectedControl(e.automationId);
      if (c == nullptr) {
        fail("the window shows an element the layout table does not name: " + describe(e));
        continue;
      }
      if (std::find(seen.begin(), seen.end(), e.automationId) != seen.end()) {
        fail("the window shows " + e.automationId + " twice");
      }
      seen.push_back(e.automationId);
      const int on = c->button >= 0 ? enabled.at(static_cast<std::size_t>(c->button)) : 1;
      if (e.name != c->name || e.type != c->controlType || e.description != c->description ||
          e.enabled != on || e.focusable != (c->takesFocus ? 1 : 0)) {
        fail(describe(e) + "\n      expected \"" + c->name + "\" type " +
             std::to_string(c->controlType) + " enabled " + std::to_string(on) + " focusable " +
             std::to_string(c->takesFocus ? 1 : 0) + " description \"" + c->description + "\"");
      }
      continue;
    }
    // Below a control only a list's rows, and the log's own scroll area
    // with its scroll bar.
    const Element* control = nullptr;
    for (std::size_t j = i; j-- > 0 && control == nullptr;) {
      if (program.tree[j].depth == 1) {
        control = &program.tree[j];
      }
    }
    const ExpectedControl* c =
        control == nullptr ? nullptr : program.expectedControl(control->automationId);
    const bool row = c != nullptr && c->list >= 0 && e.depth == 2 &&
                     e.type == UIA_ListItemControlTypeId && !e.name.empty();
    const bool scrollPart =
        c != nullptr && c->multiLine &&
        (e.type == UIA_GroupControlTypeId || e.type == UIA_ScrollBarControlTypeId);
    if (!row && !scrollPart) {
      fail("an element below a control that is none of its parts: " + describe(e));
    }
  }
  for (const ExpectedControl& c : program.expected.controls) {
    if (std::find(seen.begin(), seen.end(), c.automationId) == seen.end()) {
      fail("the window does not show " + c.automationId + " \"" + c.name + "\"");
    }
  }
  // Qt shows only the rows in view; the cart is empty at start-up, as in
  // the model.
  const std::vector<std::string> cart = listRows(program.control(program.listId(zorvadin::kCart)));
  if (cart != replay.cart()) {
    fail("the cart shows " + joined(cart) + ", the model has " + joined(replay.cart()));
  }
}

// The controls that take the focus, by tab index, the disabled buttons
// skipped: the first is where the focus is when the window opens.
std::vector<std::string> focusOrder(const Program& program, const std::vector<bool>& enabled) {
  std::vector<const ExpectedControl*> order;
  for (const ExpectedControl& c : program.expected.controls) {
    if (c.takesFocus && (c.button < 0 || enabled.at(static_cast<std::size_t>(c.button)))) {
      order.push_back(&c);
    }
  }
  std::stable_sort(
      order.begin(), order.end(),
      [](const ExpectedControl* a, const ExpectedControl* b) { return a->tabIndex < b->tabIndex; });
  std::vector<std::string> ids;
  for (const ExpectedControl* c : order) {
    ids.push_back(c->automationId);
  }
  return ids;
}

// The controls Tab (Shift+Tab for `back`) visits from control `from`, round
// to it again.
std::vector<std::string> expectedTabs(const Program& program, const std::vector<bool>& enabled,
                                      const std::string& from, bool back = false) {
  std::vector<std::string> order = focusOrder(program, enabled);
  if (back) {
    std::reverse(order.begin(), order.end());
  }
  const auto at = std::find(order.begin(), order.end(), from);
  const std::size_t start = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin());
  std::vector<std::string> ids;
  for (std::size_t k = 1; k <= order.size(); ++k) {
    ids.push_back(order[(start + k) % order.size()]);
  }
  return ids;
}

void checkTabRound(const Program& program, const std::vector<bool>& enabled,
                   const std::string& from, const std::string& when, bool back = false) {
  const std::vector<std::string> expected = expectedTabs(program, enabled, from, back);
  std::vector<std::string> visited;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    visited.push_back(tab(back));
  }
  const std::string keys = back ? "Shift+Tab " : "Tab ";
  if (visited != expected) {
    fail(keys + when + " visits " + joined(visited) + ", not " + joined(expected));
  }
  step("a round of " + keys + when + ": " + joined(visited));
}

// The buttons' enabled states as UI Automation shows them, waited for until
// they are `expected` (up to 5 s).
std::vector<bool> enabledShown(const Program& program, const std::vector<bool>& expected) {
  std::vector<bool> shown;
  for (int tries = 0; tries < 100; ++tries) {
    shown.clear();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      shown.push_back(boolean(program.control(program.buttonId(static_cast<int>(i))),
                              UIA_IsEnabledPropertyId) == 1);
    }
    if (shown == expected) {
      break;
    }
    Sleep(50);
  }
  return shown;
}

std::vector<std::string> pileByKeys(const Program& program);

// A press of button `index` by key; the enabled states after it and the
// notification the program raised, against the model and the window's own
// announcement.
void press(Program& program, Replay& replay, int index, const std::string& tracePath) {
  const std::string id = program.buttonId(index);
  if (!focusOn(id)) {
    return;
  }
  const std::size_t raised = notifications(tracePath).size();
  key(VK_SPACE);
  std::string said;
  if (index == zorvadin::kNewPile) {
    // The model gets the pile the program dealt.
    const std::vector<std::string> dealt = pileByKeys(program);
    said = replay.press(index, &dealt);
    if (!dealt.empty()) {
      replay.select(zorvadin::kPile, static_cast<int>(dealt.size()) - 1);
    }
  } else {
    said = replay.press(index);
  }
  const std::vector<bool> expected = replay.enabled();
  const std::vector<bool> shown = enabledShown(program, expected);
  if (shown != expected) {
    fail("after " + id + " the buttons' enabled states are " + flags(shown) + ", not " +
         flags(expected));
  }
  std::vector<Notification> now;
  for (int tries = 0; tries < 100; ++tries) {
    now = notifications(tracePath);
    if (now.size() > raised) {
      break;
    }
    Sleep(50);
  }
  if (said.empty()) {
    // A press that changes nothing a pupil hears says nothing.
    if (now.size() != raised) {
      fail("after " + id + " the program raised \"" + narrow(now.back().text) +
           "\", the window announces nothing");
    }
    step(id + " pressed: " + flags(shown) + ", no notification");
    return;
  }
  if (now.size() != raised + 1) {
    fail("after " + id + " the program raised " + std::to_string(now.size() - raised) +
         " notifications, not one (\"" + said + "\")");
    return;
  }
  const Notification& n = now.back();
  const std::wstring whole = wide(said);
  const bool fits = n.cut ? whole.compare(0, n.text.size(), n.text) == 0 : whole == n.text;
  if (!fits || n.text.empty()) {
    fail("after " + id + " the notification says \"" + narrow(n.text) + (n.cut ? "...\"" : "\"") +
         ", the window announces \"" + said + "\"");
  }
  step(id + " pressed: " + flags(shown) + ", notification \"" + narrow(n.text) +
       (n.cut ? "...\"" : "\""));
}

// Chooses row 0 of a list by key: the focus on it, Home, Space.
void chooseFirstRow(Program& program, Replay& replay, int list) {
  if (!focusOn(program.listId(list))) {
    return;
  }
  keyMovingFocus(VK_HOME, 1000);
  key(VK_SPACE);
  Sleep(200);
  replay.select(list, 0);
}

// The whole pile, read as a screen reader user reads it: the focus on the
// list, Home, then Down row by row, each row named by its focus-changed
// event (UI Automation shows only the rows in view).  Down leaves the last
// row chosen.  Empty when a row could not be read.
std::vector<std::string> pileByKeys(const Program& program) {
  if (!focusOn(program.listId(zorvadin::kPile))) {
    return {};
  }
  keyMovingFocus(VK_HOME, 1000);
  std::vector<std::string> rows{focusAt(focusCount() - 1).name};
  // One event for each Down, each waited for before the next Down.
  const std::size_t first = focusCount();
  const std::size_t downs = static_cast<std::size_t>(zorvadin::kPileSize) - 1;
  for (std::size_t down = 0; down < downs; ++down) {
    key(VK_DOWN);
    for (int waited = 0; waited < 5000 && focusCount() <= first + down; waited += 5) {
      Sleep(5);
    }
    if (focusCount() <= first + down) {
      fail("Down on row " + std::to_string(down) + " of the pile brought no focus-changed event");
      return {};
    }
  }
  settle();
  if (focusCount() != first + downs) {
    fail(std::to_string(downs) + " Downs in the pile brought " +
         std::to_string(focusCount() - first) + " focus-changed events");
    return {};
  }
  for (std::size_t down = 0; down < downs; ++down) {
    const Focused at = focusAt(first + down);
    if (at.type != UIA_ListItemControlTypeId) {
      fail("Down on row " + std::to_string(down) + " of the pile moved the focus off its rows");
      return {};
    }
    rows.push_back(at.name);
  }
  step("the pile read by keys: " + joined(rows));
  return rows;
}

// The model gets the program's pile, and the row the reading chose.
void readPile(const Program& program, Replay& replay) {
  const std::vector<std::string> rows = pileByKeys(program);
  replay.setPile(rows);
  if (!rows.empty()) {
    replay.select(zorvadin::kPile, static_cast<int>(rows.size()) - 1);
  }
}

// ---- The capacity box's text, as a screen reader reads it ----

// What the capacity box's value and text pattern answered; `missing` names
// what the UI Automation client itself lacks (E_NOTIMPL), where it does.
struct BoxText {
  std::string value;
  std::string whole;
  std::vector<std::string> words;
  bool walkEnded = false;
  std::string problem;
  std::string missing;
};

std::string hexResult(HRESULT hr) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%#lx", static_cast<unsigned long>(hr));
  return digits;
}

// A text property of an element of UI Automation's COM client, or none:
// Wine's element answers through GetCurrentPropertyValueEx alone (its
// GetCurrentPropertyValue and get_CurrentAutomationId are stubs).
std::optional<std::string> textProperty(IUIAutomationElement* element, PROPERTYID id, HRESULT& hr) {
  VARIANT value;
  VariantInit(&value);
  std::optional<std::string> said;
  hr = element->GetCurrentPropertyValueEx(id, FALSE, &value);
  if (SUCCEEDED(hr) && value.vt == VT_BSTR) {
    said = value.bstrVal == nullptr ? std::string()
                                    : narrow({value.bstrVal, SysStringLen(value.bstrVal)});
  }
  VariantClear(&value);
  return said;
}

std::string rangeText(IUIAutomationTextRange* range) {
  BSTR got = nullptr;
  std::string said;
  if (SUCCEEDED(range->GetText(-1, &got)) && got != nullptr) {
    said = narrow({got, SysStringLen(got)});
  }
  SysFreeString(got);
  return said;
}

template <typename T>
void releaseCom(T*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

// The capacity box through UI Automation's COM client, as NVDA and Narrator
// read it (the flat client has no text pattern functions; Wine's are stubs):
// its value, its whole text through the text pattern, then word by word, a
// range widened to its word and moved on by one word until it moves no more.
void readBoxText(HWND window, const std::string& automationId, BoxText& out) {
  // CLSID_CUIAutomation, IID_IUIAutomation, IID_IUIAutomationTextPattern.
  static const GUID automationClass = {
      0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
  static const GUID automationInterface = {
      0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
  static const GUID textPatternInterface = {
      0x32eba289, 0x3583, 0x42c9, {0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a}};
  // This thread's own COM apartment.
  if (const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED); FAILED(com)) {
    out.problem = "COM did not start on the asking thread (" + hexResult(com) + ")";
    return;
  }
  IUIAutomation* automation = nullptr;
  IUIAutomationElement* top = nullptr;
  IUIAutomationCondition* everyone = nullptr;
  IUIAutomationElementArray* elements = nullptr;
  IUIAutomationElement* box = nullptr;
  IUIAutomationTextPattern* pattern = nullptr;
  IUIAutomationTextRange* document = nullptr;
  IUIAutomationTextRange* word = nullptr;
  HRESULT hr = CoCreateInstance(automationClass, nullptr, CLSCTX_INPROC_SERVER, automationInterface,
                                reinterpret_cast<void**>(&automation));
  if (FAILED(hr)) {
    out.problem = "UI Automation's client object cannot be made (" + hexResult(hr) + ")";
  } else if (FAILED(hr = automation->ElementFromHandle(window, &top)) ||
             FAILED(hr = automation->CreateTrueCondition(&everyone)) ||
             FAILED(hr = top->FindAll(TreeScope_Descendants, everyone, &elements)) ||
             elements == nullptr) {
    out.problem = "no UI Automation element for the window or its controls (" + hexResult(hr) + ")";
  } else {
    int count = 0;
    elements->get_Length(&count);
    for (int i = 0; i < count && box == nullptr; ++i) {
      IUIAutomationElement* element = nullptr;
      if (SUCCEEDED(elements->GetElement(i, &element)) && element != nullptr &&
          textProperty(element, UIA_AutomationIdPropertyId, hr) == automationId) {
        std::swap(box, element);
      }
      releaseCom(element);
    }
  }
  if (box != nullptr) {
    if (const std::optional<std::string> value = textProperty(box, UIA_ValueValuePropertyId, hr)) {
      out.value = *value;
    } else if (hr == E_NOTIMPL) {
      out.missing = "the Value property";
    } else {
      out.problem = "no value (" + hexResult(hr) + ")";
    }
    hr = box->GetCurrentPatternAs(UIA_TextPatternId, textPatternInterface,
                                  reinterpret_cast<void**>(&pattern));
    if (hr == E_NOTIMPL) {
      out.missing += std::string(out.missing.empty() ? "" : " and ") +
                     "the text pattern (GetCurrentPatternAs)";
    } else if (FAILED(hr) || pattern == nullptr) {
      out.problem = "no text pattern (" + hexResult(hr) + ")";
    } else if (FAILED(hr = pattern->get_DocumentRange(&document)) || document == nullptr ||
               FAILED(hr = document->Clone(&word)) || word == nullptr) {
      out.problem = "no document range (" + hexResult(hr) + ")";
    } else {
      out.whole = rangeText(document);
      // From the start: a range of no length there, widened to its word,
      // then moved on.  Never more steps than characters and one: a walk
      // that does not end is a fault as a hang is.
      word->MoveEndpointByRange(TextPatternRangeEndpoint_End, word, TextPatternRangeEndpoint_Start);
      for (std::size_t steps = 0; steps <= out.whole.size(); ++steps) {
        word->ExpandToEnclosingUnit(TextUnit_Word);
        out.words.push_back(rangeText(word));
        int moved = 0;
        if (FAILED(word->Move(TextUnit_Word, 1, &moved)) || moved == 0) {
          out.walkEnded = true;
          break;
        }
      }
    }
  } else if (out.problem.empty()) {
    out.problem = "no element " + automationId + " in the window";
  }
  releaseCom(word);
  releaseCom(document);
  releaseCom(pattern);
  releaseCom(box);
  releaseCom(elements);
  releaseCom(everyone);
  releaseCom(top);
  releaseCom(automation);
  CoUninitialize();
}

// The capacity box's value and text whole, and its words joined, against
// the 500 it shows at start-up; asked on a thread of its own, so that a
// program that never answers fails the check rather than hanging it.  What
// the client itself lacks is said as a skip (Debian 13's Wine has neither
// the Value property nor the text pattern), so that the check runs as far as
// the client goes.
void checkCapacityText(const Program& program) {
  std::string id;
  for (const ExpectedControl& c : program.expected.controls) {
    if (c.automationId.size() >= 8 &&
        c.automationId.compare(c.automationId.size() - 8, 8, ".Text1_2") == 0) {
      id = c.automationId;
    }
  }
  const std::string shown = "500";
  auto read = std::make_shared<BoxText>();
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> answered = done->get_future();
  std::thread asking([window = program.window, id, read, done] {
    readBoxText(window, id, *read);
    done->set_value();
  });
  if (answered.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    asking.detach();
    fail("the capacity box's value and text did not come within 30 s");
    return;
  }
  asking.join();
  std::string words;
  std::string joinedWords;
  for (const std::string& w : read->words) {
    words += " \"" + w + "\"";
    joinedWords += w;
  }
  step("the capacity box: value \"" + read->value + "\", text \"" + read->whole + "\", words" +
       words);
  if (!read->problem.empty()) {
    fail("the capacity box " + id + ": " + read->problem);
    return;
  }
  if (read->missing.find("Value") == std::string::npos && read->value != shown) {
    fail("the capacity box's value is \"" + read->value + "\", not \"" + shown + "\"");
  }
  if (read->missing.find("text pattern") == std::string::npos &&
      (read->whole != shown || joinedWords != shown || !read->walkEnded)) {
    fail("the capacity box's text is \"" + read->whole + "\", its words" + words +
         (read->walkEnded ? "" : " (the walk never ended)") + ", not \"" + shown + "\"");
  }
  if (!read->missing.empty()) {
    std::printf("SKIP: this UI Automation client lacks %s (E_NOTIMPL)\n", read->missing.c_str());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::printf("usage: uia_client tree|tab_order|presses|text PROGRAM TRACE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string tracePath = argv[3];
  if (mode != "tree" && mode != "tab_order" && mode != "presses" && mode != "text") {
    std::printf("usage: uia_client tree|tab_order|presses|text PROGRAM TRACE\n");
    return 2;
  }
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(com)) {
    std::printf("FAIL: COM did not start (CoInitializeEx: 0x%08lx)\n",
                static_cast<unsigned long>(com));
    return 1;
  }
  if (!uia.load()) {
    std::printf("FAIL: uiautomationcore.dll lacks the flat client functions\n");
    return 1;
  }
  PROCESS_INFORMATION started{};
  if (!startProgram(argv[2], started)) {
    return 1;
  }
  Program program;
  program.window = shownWindow(started.dwProcessId);
  HUIANODE root = nullptr;
  if (program.window == nullptr) {
    fail("the program showed no window within 30 s");
  } else if (FAILED(uia.nodeFromHandle(program.window, &root)) ||
             (program.root = held(root)) == nullptr) {
    fail("no UI Automation element for the window");
  } else {
    step("window shown");
    walk(program.root, 0, program.tree);
    step("the tree walked: " + std::to_string(program.tree.size()) + " elements");
    Replay replay(decimalSeparator());
    if (mode == "tree") {
      for (const Element& e : program.tree) {
        std::printf("%s\n", describe(e).c_str());
      }
      checkTree(program, replay);
    } else if (mode == "text") {
      checkCapacityText(program);
    } else {
      UiaCacheRequest request{&everything, TreeScope_Element,         nullptr, 0, nullptr,
                              0,           AutomationElementMode_Full};
      PROPERTYID wanted[] = {UIA_AutomationIdPropertyId, UIA_NamePropertyId,
                             UIA_ControlTypePropertyId};
      request.pProperties = wanted;
      request.cProperties = 3;
      HUIAEVENT focusEvents = nullptr;
      if (FAILED(uia.addEvent(program.root.get(), UIA_AutomationFocusChangedEventId, onFocus,
                              TreeScope_Subtree, nullptr, 0, &request, &focusEvents))) {
        fail("focus-changed events cannot be asked for");
      } else {
        SetForegroundWindow(program.window);
        Sleep(300);
        if (mode == "tab_order") {
          const std::string first = focusOrder(program, replay.enabled()).front();
          checkTabRound(program, replay.enabled(), first, "at start-up");
          checkTabRound(program, replay.enabled(), first, "at start-up", true);
          readPile(program, replay);
          press(program, replay, zorvadin::kStartManual, tracePath);
          // The pressed button is disabled by its press: the focus goes to
          // the pile, where the pupil loads the stones.
          settle();
          const std::string next = program.listId(zorvadin::kPile);
          const std::string at = controlOf(focusAt(focusCount() - 1));
          if (at != next) {
            fail("after its press disabled " + program.buttonId(zorvadin::kStartManual) +
                 " the focus is on " + at + ", not " + next);
          }
          checkTabRound(program, replay.enabled(), next, "while loading by hand");
          checkTabRound(program, replay.enabled(), next, "while loading by hand", true);
        } else {
          readPile(program, replay);
          press(program, replay, zorvadin::kNewPile, tracePath);
          press(program, replay, zorvadin::kReportMinimum, tracePath);
          press(program, replay, zorvadin::kStartManual, tracePath);
          chooseFirstRow(program, replay, zorvadin::kPile);
          press(program, replay, zorvadin::kLoadStone, tracePath);
          chooseFirstRow(program, replay, zorvadin::kCart);
          press(program, replay, zorvadin::kUnloadStone, tracePath);
          chooseFirstRow(program, replay, zorvadin::kPile);
          press(program, replay, zorvadin::kLoadStone, tracePath);
          press(program, replay, zorvadin::kCommitTrip, tracePath);
        }
        uia.removeEvent(focusEvents);
      }
    }
    // Every node the client holds goes back before the program ends.
    {
      const std::lock_guard<std::mutex> lock(focusMutex);
      focusedElements.clear();
    }
    program.tree.clear();
    program.root.reset();
    // Closed as a user closes it; the program still answers after all the
    // questions above.
    PostMessageW(program.window, WM_CLOSE, 0, 0);
  }
  const int status = finish(started);
  CoUninitialize();
  return status;
}
