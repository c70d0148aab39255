// Runs one Windows command line exactly as given, as a deployment tool or
// the list of installed programs runs a registered command, waits for it and
// ends with its exit status:
//   run_command.exe "COMMAND LINE"
// As group policy or a management tool runs an installer, with nobody at
// the screen: a window of the command (a message box waiting for a click)
// ends it at once with status 125, naming the window, and a command still
// running after SECONDS ends with status 124:
//   run_command.exe --no-window SECONDS "COMMAND LINE"
// The same on a window station of its own that is not shown, as a service
// in session 0 runs it:
//   run_command.exe --hidden-desktop SECONDS "COMMAND LINE"
// Holds FILE open with no sharing, as an editor or a virus scanner may,
// until it is ended:
//   run_command.exe --hold FILE
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kUsage = 120;
constexpr int kNotStarted = 121;
constexpr int kTimedOut = 124;
constexpr int kWindowShown = 125;

struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK findVisibleWindow(HWND window, LPARAM parameter) {
  auto *search = reinterpret_cast<WindowSearch *>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

int hold(const wchar_t *path) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "run_command.exe: could not open the file (error %lu)\n", GetLastError());
    return kNotStarted;
  }
  std::fputs("holding\n", stdout);
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments != nullptr && count == 3 && std::wcscmp(arguments[1], L"--hold") == 0) {
    return hold(arguments[2]);
  }
  const bool watched = arguments != nullptr && count == 4 &&
                       (std::wcscmp(arguments[1], L"--no-window") == 0 ||
                        std::wcscmp(arguments[1], L"--hidden-desktop") == 0);
  if (arguments == nullptr || (count != 2 && !watched)) {
    std::fputs(
        "usage: run_command.exe [--no-window SECONDS | --hidden-desktop SECONDS] \"COMMAND LINE\"\n"
        "       run_command.exe --hold FILE\n",
        stderr);
    return kUsage;
  }
  const DWORD seconds = watched ? static_cast<DWORD>(std::wcstoul(arguments[2], nullptr, 10)) : 0;
  std::wstring command = arguments[count - 1];
  if (command.empty()) {
    // A registry value that could not be read, rather than a command.
    std::fputs("run_command.exe: the command line is empty\n", stderr);
    return kUsage;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring desktop;
  if (watched && std::wcscmp(arguments[1], L"--hidden-desktop") == 0) {
    // A window station of its own is never the interactive one
    // (WinSta0), as a service's is not.
    const std::wstring station = L"ZorvadinHidden" + std::to_wstring(GetCurrentProcessId());
    if (CreateWindowStationW(station.c_str(), 0, WINSTA_ALL_ACCESS, nullptr) == nullptr) {
      std::fprintf(stderr, "run_command.exe: no window station (error %lu)\n", GetLastError());
      return kNotStarted;
    }
    desktop = station + L"\\Default";
    startup.lpDesktop = desktop.data();
  }
  PROCESS_INFORMATION process{};
  // Wine beside busy tests now and then fails to create a process at all
  // (an internal error or, more seldom, an invalid parameter, before
  // anything of the command ran): such a start is tried again, twice at the
  // most.  A command that started is never run again, whatever its status.
  int tries = 0;
  while (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process)) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "run_command.exe: could not start the command (error %lu)\n", error);
    if ((error != ERROR_INTERNAL_ERROR && error != ERROR_INVALID_PARAMETER) || ++tries == 3) {
      return kNotStarted;
    }
    Sleep(1000);
  }
  int result = -1;
  if (watched) {
    // Looked for every tenth of a second: a box that waits for a click
    // stays far longer.
    const ULONGLONG end = GetTickCount64() + seconds * 1000ULL;
    while (WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
      WindowSearch search{process.dwProcessId, nullptr};
      EnumWindows(findVisibleWindow, reinterpret_cast<LPARAM>(&search));
      if (search.found != nullptr) {
        wchar_t title[256] = L"";
        GetWindowTextW(search.found, title, 256);
        std::fprintf(stderr, "run_command.exe: the command showed a window \"%ls\"\n", title);
        result = kWindowShown;
        break;
      }
      if (GetTickCount64() >= end) {
        std::fprintf(stderr, "run_command.exe: the command still ran after %lu s\n", seconds);
        result = kTimedOut;
        break;
      }
    }
    if (result != -1) {
      TerminateProcess(process.hProcess, static_cast<UINT>(result));
      WaitForSingleObject(process.hProcess, INFINITE);
    }
  } else {
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD status = kNotStarted;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result != -1 ? result : static_cast<int>(status);
}
