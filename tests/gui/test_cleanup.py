"""A run leaves nothing behind however it ends: a failing check, its own
time limit, or being killed outright (as CTest kills a test that overruns).
Each case runs a window-test run as a child, which reports the processes of
its desktop once the program is up; afterwards none of them may be left, nor
the run's folder.

All the while another process named "orca" of the same user runs outside
the runs, as a developer's own screen reader would: Orca refuses to start
beside one, so each run's Orca starts only because the run's own PID
namespace hides it."""
import os
import signal
import subprocess
import sys
import tempfile
import time

import processes
from expect import arguments, check, run
from screen_reader import ScreenReader
from session import Session, wait_for

# What a run's desktop must have been running for the check to mean
# anything: the X server, the session and accessibility buses, the
# accessibility registry, the window manager, the screen reader and its
# speech server, and the program (names as the kernel shortens them).
EXPECTED_PROCESSES = {"Xvfb", "dbus-daemon", "at-spi-bus-laun", "at-spi2-registr", "openbox", "zorvadin",
                      "orca", "speech-dispatch"}

CASES = [
    # (case, how the child ends, the time limit it runs under)
    ("a failing check", "fail", 60),
    ("its own time limit", "overrun", 10),
    ("killed outright", "killed", 60),
]


# The user's own screen reader, as Orca looks for it before it starts.
DECOY_NAME = "orca"


def start_decoy():
    """A process of this user named like Orca, outside every run, until its
    standard input closes; returns it once Orca's own look (pgrep) finds it."""
    pr_set_name = 15
    popen = subprocess.Popen(
        [sys.executable, "-c", "import ctypes, sys\n"
         f"ctypes.CDLL(None).prctl({pr_set_name}, {DECOY_NAME.encode()!r}, 0, 0, 0)\n"
         "sys.stdin.read()"], stdin=subprocess.PIPE)
    seen = lambda: str(popen.pid) in subprocess.run(  # noqa: E731
        ["pgrep", "-u", str(os.getuid()), "-x", DECOY_NAME], capture_output=True, text=True).stdout.split()
    try:
        wait_for(seen, f"Orca's own look (pgrep -x {DECOY_NAME}) to find the decoy {popen.pid}", timeout=10)
    except AssertionError:
        stop_decoy(popen)
        raise
    return popen


def stop_decoy(popen):
    popen.stdin.close()
    popen.wait(10)


def child(mode, program, time_limit):
    with Session(f"cleanup-{mode}", time_limit=time_limit) as session:
        print(f"run {session.marker} {session.dir}", flush=True)
        ScreenReader(session)
        session.start_program(program)
        print("running " + " ".join(sorted(set(processes.marked(session.marker).values()))), flush=True)
        if mode == "fail":
            raise AssertionError("a check of the child failed, as planned")
        wait_for(lambda: False, "nothing: the child waits until it is stopped", timeout=3600)


def run_case(case, mode, time_limit, errors):
    """Runs one case; the child's own messages go to `errors`, to be shown
    when the case fails."""
    popen = subprocess.Popen([sys.executable, "-B", os.path.abspath(__file__), *sys.argv[1:], "--child", mode,
                              "--time-limit", str(time_limit)], stdout=subprocess.PIPE, stderr=errors, text=True)
    try:
        _, marker, folder = popen.stdout.readline().split()
        running = set(popen.stdout.readline().split()[1:])
        check(EXPECTED_PROCESSES <= running,
              f"{case}: the run was not running all of {sorted(EXPECTED_PROCESSES)}: {sorted(running)}")
        if mode == "killed":
            os.kill(popen.pid, signal.SIGKILL)
        status = popen.wait(time_limit + 30)
    finally:
        if popen.poll() is None:
            popen.kill()
            popen.wait()
    check(status != 0, f"{case}: the run ended with status 0")
    left = processes.wait_gone(marker, 20)
    if left:
        processes.stop_marked(marker)
    check(not left, f"{case}: processes of the run left behind: {left}")
    # The janitor, the last of them, removes the run's folder before it ends.
    check(not os.path.exists(folder), f"{case}: the run's folder {folder} is left behind")


def main():
    args = arguments(lambda p: (p.add_argument("--child", choices=[c[1] for c in CASES]),
                                p.add_argument("--time-limit", type=int)))
    if args.child:
        child(args.child, args.program, args.time_limit)
        return
    decoy = start_decoy()
    try:
        for case, mode, time_limit in CASES:
            started = time.monotonic()
            with tempfile.TemporaryFile("w+") as errors:
                try:
                    run_case(case, mode, time_limit, errors)
                except AssertionError:
                    errors.seek(0)
                    print(errors.read(), file=sys.stderr)
                    raise
            print(f"{case}: nothing left, {time.monotonic() - started:.1f} s")
        check(decoy.poll() is None, f"the decoy {DECOY_NAME!r} outside the runs ended during them")
    finally:
        stop_decoy(decoy)


if __name__ == "__main__":
    run(main)
