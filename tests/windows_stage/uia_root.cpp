// The window as Windows' UI Automation shows it to a screen reader: started
// by this check, its root element is found from its window handle and
// answers with the window's accessible name (not its caption, which starts
// with the web address), the Window control type and the framework "Qt".
// Only the root: under Debian 12's Wine, walking down to the controls hangs
// UI Automation (and the program with it), so the controls are checked
// under Debian 13's Wine (uia_client.cpp).
//   uia_root PROGRAM
// VARIANT and BSTR come with windows.h (through ole2.h).
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "program_window.h"
#include "window/layout.h"

namespace {

// UI Automation's client functions and identifiers, from uiautomationcore.dll
// (mingw-w64 brings neither their declarations nor an import library).
using UiaNode = void*;
using NodeFromHandle = HRESULT(WINAPI*)(HWND, UiaNode*);
using GetPropertyValue = HRESULT(WINAPI*)(UiaNode, int, VARIANT*);
using NodeRelease = BOOL(WINAPI*)(UiaNode);
constexpr int kControlTypeProperty = 30003;
constexpr int kNameProperty = 30005;
constexpr int kFrameworkProperty = 30024;
constexpr int kWindowControlType = 50032;

using zorvadin::windows_stage::fail;
using zorvadin::windows_stage::finish;
using zorvadin::windows_stage::function;
using zorvadin::windows_stage::narrow;
using zorvadin::windows_stage::shownWindow;
using zorvadin::windows_stage::startProgram;
using zorvadin::windows_stage::step;
using zorvadin::windows_stage::wide;

void checkRoot(HWND window) {
  HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
  if (core == nullptr) {
    fail("uiautomationcore.dll does not load");
    return;
  }
  const auto fromHandle = function<NodeFromHandle>(core, "UiaNodeFromHandle");
  const auto property = function<GetPropertyValue>(core, "UiaGetPropertyValue");
  const auto release = function<NodeRelease>(core, "UiaNodeRelease");
  if (fromHandle == nullptr || property == nullptr || release == nullptr) {
    fail("uiautomationcore.dll lacks UiaNodeFromHandle, UiaGetPropertyValue or UiaNodeRelease");
    return;
  }
  UiaNode root = nullptr;
  const HRESULT found = fromHandle(window, &root);
  step("UI Automation element of the window");
  if (FAILED(found) || root == nullptr) {
    fail("no UI Automation element for the window (" +
         std::to_string(static_cast<unsigned long>(found)) + ")");
    return;
  }
  const auto text = [&](int id) -> std::wstring {
    VARIANT value;
    VariantInit(&value);
    std::wstring out = L"(none)";
    if (SUCCEEDED(property(root, id, &value)) && value.vt == VT_BSTR && value.bstrVal != nullptr) {
      out.assign(value.bstrVal, SysStringLen(value.bstrVal));
    }
    VariantClear(&value);
    return out;
  };
  const std::wstring called = wide(zorvadin::layout::kWindowAccessibleName);
  const std::wstring name = text(kNameProperty);
  if (name != called) {
    fail("the root's name is \"" + narrow(name) + "\", not \"" + narrow(called) + "\"");
  }
  const std::wstring framework = text(kFrameworkProperty);
  if (framework != L"Qt") {
    fail("the root's framework is \"" + narrow(framework) + "\", not Qt");
  }
  VARIANT type;
  VariantInit(&type);
  const HRESULT typed = property(root, kControlTypeProperty, &type);
  if (FAILED(typed) || type.vt != VT_I4 || type.lVal != kWindowControlType) {
    fail("the root's control type is " + std::to_string(type.vt == VT_I4 ? type.lVal : -1) +
         ", not Window (" + std::to_string(kWindowControlType) + ")");
  }
  VariantClear(&type);
  step("its name, framework and control type");
  release(root);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::printf("usage: uia_root PROGRAM\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  PROCESS_INFORMATION started{};
  if (!startProgram(argv[1], started)) {
    return 1;
  }
  HWND window = shownWindow(started.dwProcessId);
  step("window shown");
  if (window == nullptr) {
    fail("the program showed no window within 30 s");
  } else {
    checkRoot(window);
    // Closed as a user closes it; the program still answers after the
    // questions above.
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return finish(started);
}
