// What the Windows stage's UI Automation checks share: the program's window
// found from its process, paths and texts as Windows takes them, the steps'
// times, and functions of DLLs that mingw-w64 has no import library for.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace zorvadin::windows_stage {

// A function of a loaded DLL, as its own type (through the one function
// type every other converts from without a warning).
template <typename Function>
Function function(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Each step and when it ended, in milliseconds since the check began.
inline void step(std::string_view what) {
  static const ULONGLONG began = GetTickCount64();
  std::printf("%6llu ms: %.*s\n", GetTickCount64() - began, static_cast<int>(what.size()),
              what.data());
  std::fflush(stdout);
}

inline std::wstring wide(std::string_view utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

inline std::string narrow(std::wstring_view text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// A Linux path of the build tree as Wine's drive Z: shows it.
inline std::wstring windowsPath(std::string path) {
  if (!path.empty() && path.front() == '/') {
    path.insert(0, "Z:");
  }
  std::replace(path.begin(), path.end(), '/', '\\');
  return wide(path);
}

struct WindowSearch {
  DWORD process;
  HWND found;
};

inline BOOL CALLBACK visitWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process && IsWindowVisible(window) != 0 &&
      GetWindow(window, GW_OWNER) == nullptr) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The program's shown top-level window, waited for up to 30 seconds.
inline HWND shownWindow(DWORD process) {
  for (int tries = 0; tries < 3000; ++tries) {
    WindowSearch search{process, nullptr};
    EnumWindows(visitWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      return search.found;
    }
    Sleep(10);
  }
  return nullptr;
}

// Starts the program at the Linux path `path`; false, with the reason
// printed, when it does not start.
inline bool startProgram(const char* path, PROCESS_INFORMATION& started) {
  std::wstring command = L"\"" + windowsPath(path) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  started = {};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &started) == 0) {
    std::printf("FAIL: the program does not start (%lu): %s\n", GetLastError(), path);
    return false;
  }
  step("program started");
  return true;
}

// Waits up to 20 s for the program to end (after WM_CLOSE): what went
// wrong, or an empty text when it ended with status 0.
inline std::string programEnded(const PROCESS_INFORMATION& started) {
  const DWORD ended = WaitForSingleObject(started.hProcess, 20000);
  step("program ended after WM_CLOSE");
  std::string wrong;
  if (ended != WAIT_OBJECT_0) {
    wrong = "the program did not end within 20 s of WM_CLOSE";
    TerminateProcess(started.hProcess, 1);
    WaitForSingleObject(started.hProcess, 5000);
  } else {
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    if (status != 0) {
      wrong = "the program ended with status " + std::to_string(status);
    }
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return wrong;
}

// The check's failures, each printed as it is found.
inline int failures = 0;

inline void fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  std::fflush(stdout);
  ++failures;
}

// The end of a check, once the program's window was sent WM_CLOSE (or none
// was shown): the program must have ended with status 0.  Returns main's
// status.
inline int finish(const PROCESS_INFORMATION& started) {
  const std::string ended = programEnded(started);
  if (!ended.empty()) {
    fail(ended);
  }
  CoUninitialize();
  if (failures != 0) {
    return 1;
  }
  std::printf("PASS\n");
  return 0;
}

}  // namespace zorvadin::windows_stage
