// Start-up probe: runs each program in turn on the X server of $DISPLAY and
// measures the time from exec until its top-level window is mapped, and the
// peak resident memory of the process (wait4's ru_maxrss) once it has
// painted its first frame.  The programs alternate, run after run, and the
// medians are printed with each program's ratio to the first one; with more
// than two programs, also the median run-by-run difference of each further
// program from the second.
//
//   zorvadin_startup_probe RUNS SETTLE_MS NAME=PROGRAM [NAME=PROGRAM ...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The _NET_WM_PID a window carries, or 0.
long windowPid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && items == 1) {
      pid = *reinterpret_cast<long*>(data);
    }
    XFree(data);
  }
  return pid;
}

struct Program {
  std::string name;
  std::string path;
  std::vector<double> mappedMs;
  std::vector<double> peakMiB;
  std::vector<double> cpuMs;
};

struct Run {
  double mappedMs = -1;
  double peakMiB = -1;
  double cpuMs = -1;  // user and system time of the whole run, settling included
};

double ms(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

Run runOnce(Display* display, const std::string& path, int settleMs) {
  Run run;
  // Drop whatever an earlier run left in the queue.
  XSync(display, True);
  const double start = nowMs();
  const pid_t child = fork();
  if (child == 0) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const int fd = ConnectionNumber(display);
  while (run.mappedMs < 0) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect &&
          windowPid(display, event.xmap.window) == child) {
        run.mappedMs = nowMs() - start;
        break;
      }
    }
    if (run.mappedMs >= 0) {
      break;
    }
    if (nowMs() - start > 20000 || waitpid(child, nullptr, WNOHANG) == child) {
      std::fprintf(stderr, "%s: no window mapped\n", path.c_str());
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return run;
    }
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, 50);
  }
  // Let the first frame be painted before the memory is read.
  usleep(static_cast<useconds_t>(settleMs) * 1000U);
  kill(child, SIGKILL);
  rusage usage{};
  int status = 0;
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS SETTLE_MS NAME=PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int settleMs = std::atoi(argv[2]);
  std::vector<Program> programs;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "expected NAME=PROGRAM, got %s\n", argv[i]);
      return 2;
    }
    programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}, {}, {}});
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open display %s\n", std::getenv("DISPLAY"));
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  // One unmeasured run each warms the disk cache and fontconfig's cache.
  for (const Program& program : programs) {
    runOnce(display, program.path, settleMs);
  }
  for (int r = 0; r < runs; ++r) {
    for (Program& program : programs) {
      const Run run = runOnce(display, program.path, settleMs);
      if (run.mappedMs < 0) {
        return 1;
      }
      program.mappedMs.push_back(run.mappedMs);
      program.peakMiB.push_back(run.peakMiB);
      program.cpuMs.push_back(run.cpuMs);
      std::printf("run %2d  %-10s mapped %7.1f ms  peak RSS %6.1f MiB  CPU %6.1f ms\n", r + 1,
                  program.name.c_str(), run.mappedMs, run.peakMiB, run.cpuMs);
    }
  }
  std::printf("\n%-10s %6s %12s %8s %15s %8s %9s\n", "program", "runs", "mapped (ms)", "ratio",
              "peak RSS (MiB)", "ratio", "CPU (ms)");
  const double baseTime = median(programs.front().mappedMs);
  const double baseMemory = median(programs.front().peakMiB);
  for (const Program& program : programs) {
    const double t = median(program.mappedMs);
    const double m = median(program.peakMiB);
    std::printf("%-10s %6d %12.1f %7.2fx %15.1f %7.2fx %9.1f\n", program.name.c_str(), runs, t,
                t / baseTime, m, m / baseMemory, median(program.cpuMs));
  }
  // Runs of neighbouring programs are seconds apart, so the median of their
  // run-by-run differences is steadier than the difference of two medians
  // when the machine's speed drifts during a series.  Against the second
  // program (the program measured), for every program after it.
  if (programs.size() > 2) {
    std::printf("\npaired, median of run-by-run differences against %s:\n",
                programs[1].name.c_str());
    for (std::size_t p = 2; p < programs.size(); ++p) {
      std::vector<double> mapped;
      std::vector<double> peak;
      for (int r = 0; r < runs; ++r) {
        const auto i = static_cast<std::size_t>(r);
        mapped.push_back(programs[p].mappedMs[i] - programs[1].mappedMs[i]);
        peak.push_back(programs[p].peakMiB[i] - programs[1].peakMiB[i]);
      }
      std::printf("%-10s mapped %+7.1f ms  peak RSS %+6.2f MiB\n", programs[p].name.c_str(),
                  median(mapped), median(peak));
    }
  }
  XCloseDisplay(display);
  return 0;
}
