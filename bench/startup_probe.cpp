// Start-up probe: runs each program in turn on the X server of $DISPLAY and
// measures the time from exec until its top-level window is mapped, and the
// peak resident memory of the process (wait4's ru_maxrss) once it has
// painted its first frame.  The programs alternate, run after run.  The
// first FLOORS programs are floors; the next one is the program measured;
// any further ones are variants of it.  Printed: each program's medians with
// their ratios to every floor; for every program that is not a floor, the
// medians of its run-by-run ratios to and differences from every floor; for
// each variant, the medians of its run-by-run differences from the program.
//
//   zorvadin_startup_probe RUNS SETTLE_MS FLOORS NAME=PROGRAM [NAME=PROGRAM ...]
//
// A PROGRAM with spaces is a command and its arguments ("wine floor.exe"):
// the command must exec the program in its own process, as Wine's loader
// does, so that the window carries the pid the probe started.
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
  // The command's words, split at spaces, before the fork.
  std::vector<std::string> words;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find(' ', at), path.size());
    if (end > at) {
      words.push_back(path.substr(at, end - at));
    }
    at = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    execvp(argv[0], argv.data());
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

// The q-th quantile (0.5: the median), linearly between neighbours.
double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(at);
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (at - static_cast<double>(low)) * (values[high] - values[low]);
}

double median(const std::vector<double>& values) { return quantile(values, 0.5); }

// Run by run, `combine` of program a's figure and program b's.
template <typename Combine>
std::vector<double> paired(const std::vector<double>& a, const std::vector<double>& b,
                           Combine combine) {
  std::vector<double> out;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    out.push_back(combine(a[i], b[i]));
  }
  return out;
}

std::vector<double> differences(const std::vector<double>& a, const std::vector<double>& b) {
  return paired(a, b, [](double x, double y) { return x - y; });
}

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
  return paired(a, b, [](double x, double y) { return x / y; });
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s RUNS SETTLE_MS FLOORS NAME=PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int settleMs = std::atoi(argv[2]);
  const auto floors = static_cast<std::size_t>(std::max(0, std::atoi(argv[3])));
  std::vector<Program> programs;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "expected NAME=PROGRAM, got %s\n", argv[i]);
      return 2;
    }
    programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}, {}, {}});
  }
  if (runs < 1 || programs.size() <= floors) {
    std::fprintf(stderr, "need at least one run and a program after the floors\n");
    return 2;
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

  std::printf("\nmedians of %d runs each; ratios of the medians to each floor\n", runs);
  std::printf("%-10s %11s", "program", "mapped ms");
  for (std::size_t f = 0; f < floors; ++f) {
    std::printf("  /%-8s", programs[f].name.c_str());
  }
  std::printf(" %9s", "peak MiB");
  for (std::size_t f = 0; f < floors; ++f) {
    std::printf("  /%-8s", programs[f].name.c_str());
  }
  std::printf(" %9s\n", "CPU ms");
  for (const Program& program : programs) {
    const double t = median(program.mappedMs);
    const double m = median(program.peakMiB);
    std::printf("%-10s %11.1f", program.name.c_str(), t);
    for (std::size_t f = 0; f < floors; ++f) {
      std::printf("  %8.3fx", t / median(programs[f].mappedMs));
    }
    std::printf(" %9.2f", m);
    for (std::size_t f = 0; f < floors; ++f) {
      std::printf("  %8.3fx", m / median(programs[f].peakMiB));
    }
    std::printf(" %9.1f\n", median(program.cpuMs));
  }

  // Runs of neighbouring programs are seconds apart, so the medians of their
  // run-by-run ratios and differences are steadier than those of two medians
  // when the machine's speed drifts during a series.  The quartiles of the
  // differences show the run-to-run spread.
  if (floors > 0) {
    std::printf("\npaired against each floor: median run-by-run ratio, and median difference "
                "[quartiles]\n");
  }
  for (std::size_t p = floors; p < programs.size(); ++p) {
    for (std::size_t f = 0; f < floors; ++f) {
      const std::vector<double> dt = differences(programs[p].mappedMs, programs[f].mappedMs);
      const std::vector<double> dm = differences(programs[p].peakMiB, programs[f].peakMiB);
      std::printf("%-10s / %-10s mapped %6.3fx %+6.1f ms [%+6.1f, %+6.1f]  "
                  "peak RSS %6.3fx %+6.2f MiB [%+6.2f, %+6.2f]\n",
                  programs[p].name.c_str(), programs[f].name.c_str(),
                  median(ratios(programs[p].mappedMs, programs[f].mappedMs)), median(dt),
                  quantile(dt, 0.25), quantile(dt, 0.75),
                  median(ratios(programs[p].peakMiB, programs[f].peakMiB)), median(dm),
                  quantile(dm, 0.25), quantile(dm, 0.75));
    }
  }
  const Program& measured = programs[floors];
  if (programs.size() > floors + 1) {
    std::printf("\npaired against %s: median run-by-run difference [quartiles]\n",
                measured.name.c_str());
    for (std::size_t p = floors + 1; p < programs.size(); ++p) {
      const std::vector<double> dt = differences(programs[p].mappedMs, measured.mappedMs);
      const std::vector<double> dm = differences(programs[p].peakMiB, measured.peakMiB);
      std::printf("%-10s mapped %+6.1f ms [%+6.1f, %+6.1f]  peak RSS %+6.2f MiB [%+6.2f, %+6.2f]\n",
                  programs[p].name.c_str(), median(dt), quantile(dt, 0.25), quantile(dt, 0.75),
                  median(dm), quantile(dm, 0.25), quantile(dm, 0.75));
    }
  }
  XCloseDisplay(display);
  return 0;
}
