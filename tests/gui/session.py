"""A desktop of its own for each window-test run.

A run starts an X server (Xvfb, with its own cookie), a D-Bus session bus,
the accessibility bus and its registry, and the window manager (openbox),
then the program under test; it reads the program through the
accessibility bus, as a screen reader does, and drives it with real X input
(xdotool).  Every process it starts carries the run's marker in its
environment, and so does everything those start.  When the run ends, by
success, failure, its own time limit or an interruption, it stops them all
and checks that none is left.

The run's desktop lives in a PID namespace of its own (unshare): the test
script, entering its session, runs itself again as the namespace's first
process and waits for it.  What runs there sees none of the machine's other
processes, so a screen reader of the run does not meet another of the same
user (Orca refuses to start beside one), and when that first process ends
the kernel ends whatever is left in the namespace.  Outside, a janitor
process stops the run's processes and removes its folder if the test is
killed outright.
"""
import ctypes
import os
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import processes

HERE = os.path.dirname(os.path.abspath(__file__))

# What a run's processes must not take from the environment the tests were
# started in: another display, bus or desktop, a platform, scale or locale.
_FOREIGN_PREFIXES = ("QT_", "LC_", "XDG_", "DBUS_", "AT_SPI_", "GTK_", "WAYLAND_")
_FOREIGN = {"DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "LANG", "LANGUAGE", "DESKTOP_SESSION"}


class RunTimedOut(BaseException):
    """The run's own time limit has passed.  A BaseException, so that no wait
    mistakes it for a passing failure of one of its checks."""


class RunInterrupted(BaseException):
    """The run was asked to stop (SIGTERM, SIGINT, SIGHUP)."""


# Set for the test script run again inside the run's namespace: the run's
# marker and folder, "MARKER:FOLDER".
_INSIDE_VARIABLE = "ZORVADIN_GUI_INSIDE"
_STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
_PR_SET_PDEATHSIG = 1


def wait_for(condition, what, timeout=20.0):
    """Calls `condition` until it returns a true value, and returns that.
    Errors of the accessibility bus while the program changes (a row gone
    between two reads) count as "not yet".  Fails after `timeout` seconds,
    naming `what` and the last value or error seen."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = condition()
            if value:
                return value
            last = value
        except AssertionError:
            raise
        except Exception as error:  # noqa: BLE001 - any error of a read in flight
            last = f"{type(error).__name__}: {error}"
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}; last seen: {last!r}")
        time.sleep(0.01)


def _read_line(fd, timeout, what):
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        ready, _, _ = select.select([fd], [], [], max(remaining, 0))
        if not ready:
            raise AssertionError(f"{what} did not answer within {timeout:g} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError(f"{what} ended before it answered")
        data += chunk
    return data.decode().strip()


def _end_with_parent():
    """In a child between fork and exec: SIGKILL when its parent ends."""
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def namespace_command(command):
    """`command` as the first process of a PID namespace of its own, with
    its own /proc; in a user namespace of its own too where this is not
    root, who alone may make a PID namespace without one.  The namespace's
    processes are killed when unshare itself ends."""
    own_user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    return ["unshare", *own_user, "--pid", "--fork", "--mount-proc", "--kill-child=SIGKILL", *command]


class Program:
    """One start of the program under test."""

    def __init__(self, popen, log_path):
        self.popen = popen
        self.log_path = log_path
        self.window = None  # the accessible window, once it is shown

    @property
    def pid(self):
        return self.popen.pid

    def output(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()


class Session:
    def __init__(self, name, time_limit=90):
        self.name = name
        self.time_limit = time_limit
        inside = os.environ.get(_INSIDE_VARIABLE)
        if inside:
            self.marker, self.dir = inside.split(":", 1)
            self.env = self._base_environment()
        else:
            self.marker = secrets.token_hex(12)
            self.dir = tempfile.mkdtemp(prefix=f"zorvadin-gui-{name}-")
            self.env = None
        self._started = []  # (what, Popen), in the order started
        self._janitor = None
        self.display = None
        self.programs = []

    # -- the run's frame --------------------------------------------------

    def __enter__(self):
        if self.env is None:
            raise SystemExit(self._run_inside_namespace())
        # As the namespace's first process this one collects the orphans of
        # the run's processes (the accessibility registry, which its bus
        # starts and leaves).
        for number in _STOP_SIGNALS:
            signal.signal(number, self._interrupted)
        signal.signal(signal.SIGALRM, self._timed_out)
        signal.alarm(self.time_limit)
        try:
            self._start_desktop()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, kind, value, traceback):
        signal.alarm(0)
        left = self._stop_all()
        if kind is not None:
            self._show_logs()
        shutil.rmtree(self.dir, ignore_errors=True)
        processes.reap_children()
        left.update(processes.marked(self.marker))
        if left:
            message = "processes of the run left running after it stopped: " + ", ".join(
                f"{name} ({pid})" for pid, name in sorted(left.items()))
            if kind is None:
                raise AssertionError(message)
            print(f"FAIL: {message}", file=sys.stderr)
        return False

    def _run_inside_namespace(self):
        """Runs the test script again, from its start, as the first process
        of the run's own PID namespace, and returns its exit status.  A stop
        signal is passed on to it; if this process is killed outright,
        unshare and the namespace die with it and the janitor removes what
        is left."""
        if shutil.which("unshare") is None:
            shutil.rmtree(self.dir, ignore_errors=True)
            raise AssertionError("unshare is not installed (util-linux), which gives each run its own processes")
        self._start_janitor(dict(os.environ, **{processes.MARKER_VARIABLE: self.marker}))
        env = dict(os.environ, **{_INSIDE_VARIABLE: f"{self.marker}:{self.dir}"})
        command = namespace_command([sys.executable, "-B", os.path.abspath(sys.argv[0]), *sys.argv[1:]])
        unshare = subprocess.Popen(command, env=env, preexec_fn=_end_with_parent)

        def pass_on(number, _frame):
            for pid in processes.children(unshare.pid):
                os.kill(pid, number)
        for number in _STOP_SIGNALS:
            signal.signal(number, pass_on)
        status = unshare.wait()
        for number in _STOP_SIGNALS:
            signal.signal(number, signal.SIG_DFL)
        self._janitor.stdin.close()
        self._janitor.wait()
        left = processes.marked(self.marker)
        if left:
            processes.stop_marked(self.marker)
            print(f"FAIL: processes of the run left running after its namespace ended: {left}", file=sys.stderr)
            return 1
        if status < 0:
            print(f"FAIL: unshare was ended by signal {-status}", file=sys.stderr)
            return 128 - status
        return status

    def _show_logs(self):
        """What the run's processes printed, for a run that failed."""
        for entry in sorted(os.listdir(self.dir)):
            if entry.endswith(".log"):
                with open(os.path.join(self.dir, entry), encoding="utf-8", errors="replace") as log:
                    text = log.read().strip()
                if text:
                    print(f"--- {entry} ---\n{text[-4000:]}", file=sys.stderr)

    def _timed_out(self, *_):
        raise RunTimedOut(f"the run took longer than its limit of {self.time_limit} s")

    def _interrupted(self, number, _frame):
        raise RunInterrupted(f"the run was stopped by signal {number}")

    def _base_environment(self):
        env = {key: value for key, value in os.environ.items()
               if key not in _FOREIGN and not key.startswith(_FOREIGN_PREFIXES)}
        home = os.path.join(self.dir, "home")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env.update({
            processes.MARKER_VARIABLE: self.marker,
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "LC_ALL": "C",
        })
        return env

    def _spawn(self, what, command, **options):
        """Starts one process of the run; its output goes to <what>.log in
        the run's folder."""
        log = open(os.path.join(self.dir, f"{what}.log"), "wb")
        options.setdefault("stdout", log)
        options.setdefault("stderr", subprocess.STDOUT)
        try:
            popen = subprocess.Popen(command, env=options.pop("env", self.env), stdin=subprocess.DEVNULL,
                                     **options)
        finally:
            log.close()
        self._started.append((what, popen))
        return popen

    def tool(self, *command, timeout=20, check=True):
        """Runs a short X or D-Bus tool of the run (xdotool, xprop) and
        returns its output."""
        result = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def _start_desktop(self):
        self._start_x_server()
        self._start_session_bus()
        self._start_accessibility_bus()
        self._start_window_manager()
        # The test itself talks to the run's display and buses only.
        for key in list(os.environ):
            if key in _FOREIGN or key.startswith(("DBUS_", "AT_SPI_")):
                del os.environ[key]
        for key in ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[key] = self.env[key]

    def _start_janitor(self, env):
        self._janitor = subprocess.Popen(
            [sys.executable, "-B", os.path.join(HERE, "janitor.py"), self.marker, self.dir], env=env,
            stdin=subprocess.PIPE, start_new_session=True)

    def _start_x_server(self):
        authority = os.path.join(self.dir, "Xauthority")
        cookie = secrets.token_hex(16)
        self.env["XAUTHORITY"] = authority
        # The server takes every cookie in the file, whatever display it
        # names; the client's entry for the real display follows.
        self.tool("xauth", "-q", "-f", authority, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie)
        read_end, write_end = os.pipe()
        try:
            self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp", "-noreset", "-auth", authority], pass_fds=(write_end,))
            os.close(write_end)
            self.display = ":" + _read_line(read_end, 20, "Xvfb")
        finally:
            os.close(read_end)
        self.env["DISPLAY"] = self.display
        self.tool("xauth", "-q", "-f", authority, "add", self.display, "MIT-MAGIC-COOKIE-1", cookie)

    def _start_session_bus(self):
        read_end, write_end = os.pipe()
        try:
            self._spawn("session-bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                        f"--print-address={write_end}", f"--address=unix:dir={self.dir}"],
                        pass_fds=(write_end,))
            os.close(write_end)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(read_end, 20, "the session bus")
        finally:
            os.close(read_end)

    def _start_accessibility_bus(self):
        self._spawn("accessibility-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Asked before the launcher holds its name, the session bus would
        # start a second launcher of its own.
        wait_for(lambda: "boolean true" in self.tool(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"), "the accessibility bus launcher")
        wait_for(lambda: self.tool(
            "dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
            "org.a11y.Bus.GetAddress", check=False).strip(), "the accessibility bus")

    def _start_window_manager(self):
        self._spawn("openbox", ["openbox", "--sm-disable"])
        wait_for(lambda: "window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False),
                 "openbox to manage the screen")
        # The first key of the X test keyboard gives the server its keymap,
        # and openbox answers the change by grabbing its key bindings anew: a
        # key arriving meanwhile (Alt+F4) would slip past them.  So the first
        # key is a lone Shift, sent now; openbox handles the change before it
        # manages any window of the program, which the run waits for.
        self.tool("xdotool", "key", "shift")

    # -- the program ------------------------------------------------------

    def locale_environment(self, name):
        """The environment for running under locale `name`: "C", or a locale
        such as "bg_BG.UTF-8", compiled from the system's locale sources into
        the run's own folder, so that the system's locales stay as they are."""
        if name == "C":
            return {"LC_ALL": "C"}
        folder = os.path.join(self.dir, "locales")
        if not os.path.isdir(os.path.join(folder, name)):
            language, charset = name.split(".")
            os.makedirs(folder, exist_ok=True)
            result = subprocess.run(["localedef", "-c", "-i", language, "-f", charset.replace("UTF8", "UTF-8"),
                                     os.path.join(folder, name)], capture_output=True, text=True,
                                    env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"})
            if not os.path.isdir(os.path.join(folder, name)):
                raise AssertionError(f"localedef cannot make {name} (is the locales package installed?): "
                                     f"{result.stderr.strip()}")
        return {"LC_ALL": name, "LANG": name, "LOCPATH": folder}

    def start_program(self, path, locale="C"):
        """Starts the program under `locale` and returns it once its window
        is shown, active and reachable through the accessibility bus.
        `path` may be a list: the program and its arguments."""
        import accessibility_bus

        env = dict(self.env)
        env.update(self.locale_environment(locale))
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        what = f"program-{len(self.programs)}"
        popen = self._spawn(what, list(path) if isinstance(path, (list, tuple)) else [path], env=env)
        program = Program(popen, os.path.join(self.dir, f"{what}.log"))
        self.programs.append(program)
        program.window = accessibility_bus.ProgramWindow.wait_shown(self, program)
        return program

    def close_program(self, program, timeout=20):
        """Closes the program's window as a user does (Alt+F4, which the
        window manager turns into a close request) and returns its exit
        status."""
        window_id = program.window.x_window_id()
        self.tool("xdotool", "windowactivate", "--sync", window_id, "key", "--clearmodifiers", "alt+F4")
        try:
            return program.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            still = program.window.x_windows(program.window.frame.name)
            active = self.tool("xdotool", "getactivewindow", check=False).strip()
            raise AssertionError(f"the program did not end within {timeout} s of Alt+F4 on window {window_id}; "
                                 f"its windows now: {still}, the active window: {active}") from None

    # -- the end ----------------------------------------------------------

    def _stop_all(self):
        """Stops what the run started, newest first, then waits for whatever
        those started in turn to end with them.  Returns {pid: name} of the
        processes of the run that were still there after that (and have then
        been killed)."""
        for what, popen in reversed(self._started):
            if popen.poll() is None:
                popen.terminate()
                try:
                    popen.wait(5)
                except subprocess.TimeoutExpired:
                    popen.kill()
                    popen.wait()
        left = processes.wait_gone(self.marker, 5)
        if left:
            processes.stop_marked(self.marker)
        return left
