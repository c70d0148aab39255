// Runs one Windows command line exactly as given, as a deployment tool or
// the list of installed programs runs a registered command, waits for it and
// ends with its exit status:  run_command.exe "COMMAND LINE"
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int main()
{
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2) {
        std::fputs("usage: run_command.exe \"COMMAND LINE\"\n", stderr);
        return 120;
    }
    std::wstring command = arguments[1];
    if (command.empty()) {
        // A registry value that could not be read, rather than a command.
        std::fputs("run_command.exe: the command line is empty\n", stderr);
        return 120;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Wine beside busy tests now and then fails to create a process at all
    // (an internal error, before anything of the command ran): such a start
    // is tried again, twice at the most.  A command that started is never
    // run again, whatever its status.
    int tries = 0;
    while (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
        const DWORD error = GetLastError();
        std::fprintf(stderr, "run_command.exe: could not start the command (error %lu)\n", error);
        if (error != ERROR_INTERNAL_ERROR || ++tries == 3) {
            return 121;
        }
        Sleep(1000);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 121;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
