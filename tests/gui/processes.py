"""The processes of one window-test run, found by the marker in their
environment: every process the run starts, and whatever those start in turn
(the accessibility bus, its registry), inherits it."""
import os
import signal
import time

MARKER_VARIABLE = "ZORVADIN_GUI_RUN"


def marked(marker, spare=None):
    """{pid: command name} of the live processes that carry `marker`."""
    needle = f"{MARKER_VARIABLE}={marker}".encode() + b"\0"
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == spare:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if needle not in b"\0" + environ.read() + b"\0":
                    continue
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)
            if fields[1].split()[0] == b"Z":
                continue  # ended, waiting for its parent to collect it
            with open(f"/proc/{entry}/comm", "rb") as comm:
                found[int(entry)] = comm.read().decode(errors="replace").strip()
        except OSError:
            continue  # ended meanwhile, or not ours to read
    return found


def children(parent):
    """The pids of the live processes whose parent is `parent`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == parent and fields[0] != b"Z":
            found.append(int(entry))
    return found


def reap_children():
    """Collects every ended child (the run is a subreaper, so orphans of the
    run's processes become its children)."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def wait_gone(marker, timeout, spare=None):
    """Waits until no process carries `marker`; returns those still there."""
    deadline = time.monotonic() + timeout
    while True:
        reap_children()
        left = marked(marker, spare)
        if not left or time.monotonic() >= deadline:
            return left
        time.sleep(0.02)


def stop_marked(marker, spare=None, grace=5.0):
    """SIGTERM to every marked process, SIGKILL to those still there after
    `grace` seconds.  Returns {pid: name} of what had to be stopped."""
    stopped = marked(marker, spare)
    for pid in stopped:
        _signal(pid, signal.SIGTERM)
    for pid in wait_gone(marker, grace, spare):
        _signal(pid, signal.SIGKILL)
    wait_gone(marker, grace, spare)
    return stopped


def _signal(pid, number):
    try:
        os.kill(pid, number)
    except ProcessLookupError:
        pass
