"""Orca, Debian's screen reader, on a run's desktop, and what it says.

Orca and its speech server (speech-dispatcher) are processes of the run like
the others: they carry the run's marker and stop with the run.  With no sound
device the speech server would stop answering after its first utterance and
Orca would wait for it for ever; so it plays into ALSA's null device, with a
configuration of its own under the run's own XDG_CONFIG_HOME.  Orca's
preferences live in the run's folder too.  Every utterance is a line
"SPEECH OUTPUT: '...'" of Orca's debug file, which is what the tests read.
Braille is on, with no display: Orca writes each line it would show on one
as "BRAILLE LINE:  '...'", which the tests read from the same file (a
flash message, such as an announcement, among them).

heard_run() is the run that the tests by ear and the lesson bench share:
Orca first, then the program in the same language, its window bound to the
layout table and the logic's replay standing where the program stands."""
import contextlib
import json
import os
import re
import shutil

from expect import SEPARATORS, Layout, check, replay_from_start
from session import Session, wait_for

# An utterance, then maybe the voice it is said in.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?:\s*\{.*\})?\s*$")
# A line of the braille display.
_BRAILLED = re.compile(r"BRAILLE LINE:  '(.*)'\s*$")

# What the speech server is told: ALSA's null device, and the output modules
# the system has.
_SPEECH_SERVER_CONFIGURATION = """\
AudioOutputMethod "alsa"
AudioALSADevice "null"
Include "/etc/speech-dispatcher/modules/*.conf"
"""

# Loaded by Orca from its preferences folder once it has opened the debug
# file: only what Orca says and its other notes of that level are written,
# each line as soon as it is, so that the test reads what has been said.
_ORCA_CUSTOMIZATIONS = """\
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile.reconfigure(line_buffering=True)
"""


class GrowingFile:
    """A file another process writes, read as it grows: each call gives the
    lines completed since the last.  It is read as bytes and only whole
    lines are decoded, so that a letter whose bytes a read splits (Cyrillic
    takes two) is decoded once it is whole; the rest waits for the next
    call."""

    def __init__(self, path):
        self.path = path
        self._offset = 0

    def read(self):
        try:
            with open(self.path, "rb") as growing:
                growing.seek(self._offset)
                data = growing.read()
        except FileNotFoundError:
            return []
        complete = data[:data.rfind(b"\n") + 1]
        self._offset += len(complete)
        return complete.decode("utf-8", errors="replace").split("\n")[:-1]


class ScreenReader:
    """One start of Orca in a run, before the program it is to read."""

    def __init__(self, session, locale="C"):
        self.session = session
        self.locale = locale
        for tool in ("orca", "speech-dispatcher"):
            if shutil.which(tool, path=session.env.get("PATH")) is None:
                raise AssertionError(f"{tool} is not installed (tools/deps.sh test installs it)")
        config = os.path.join(session.dir, "config")
        speech_config = os.path.join(config, "speech-dispatcher")
        prefs = os.path.join(session.dir, "orca")
        os.makedirs(speech_config)
        os.makedirs(prefs)
        with open(os.path.join(speech_config, "speechd.conf"), "w", encoding="utf-8") as out:
            out.write(_SPEECH_SERVER_CONFIGURATION)
        with open(os.path.join(prefs, "user-settings.conf"), "w", encoding="utf-8") as out:
            # Braille is Orca's default; it is set all the same, since the
            # tests read it.  Its monitor (a window on the run's display)
            # stays off.
            shown = {"enableSpeech": True, "enableBraille": True, "enableBrailleMonitor": False}
            json.dump({"general": {"firstStart": False, **shown},
                       "profiles": {"default": {"profile": ["Default", "default"], **shown}},
                       "pronunciations": {}, "keybindings": {}}, out)
        with open(os.path.join(prefs, "orca-customizations.py"), "w", encoding="utf-8") as out:
            out.write(_ORCA_CUSTOMIZATIONS)
        self.debug_file = os.path.join(session.dir, "orca-speech.txt")
        self.lines = GrowingFile(self.debug_file)
        self.spoken = []  # every utterance so far, in order
        self.brailled = []  # every braille line so far, in order
        # Under AddressSanitizer, what a program started after Orca leaks is
        # traced through Qt's and D-Bus's own libraries too, which the fast
        # unwinder cannot walk: the leak suppressions name frames there.
        if "ASAN_OPTIONS" in session.env:
            session.env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"

        env = dict(session.env)
        env.update(session.locale_environment(locale))
        env["XDG_CONFIG_HOME"] = config
        socket = os.path.join(session.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.speech_server = session._spawn("speech-dispatcher", [
            "speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", speech_config], env=env)
        wait_for(lambda: self._alive(self.speech_server, "speech-dispatcher") and os.path.exists(socket),
                 "speech-dispatcher to listen")
        # Orca refuses to start beside another Orca of the same user; the
        # run's own PID namespace shows it none of those outside the run.
        self.orca = session._spawn("orca", ["orca", "--user-prefs", prefs, "--debug-file", self.debug_file],
                                   env=env)
        # Orca says that it is on once it listens to the desktop.
        wait_for(lambda: self.said(), "Orca to start and speak", timeout=30)

    @staticmethod
    def _alive(popen, what):
        if popen.poll() is not None:
            raise AssertionError(f"{what} ended with status {popen.returncode}")
        return True

    def _read(self):
        self._alive(self.orca, "orca")
        for line in self.lines.read():
            spoken = _SPOKEN.search(line)
            if spoken:
                self.spoken.append(spoken.group(1))
                continue
            brailled = _BRAILLED.search(line)
            if brailled:
                self.brailled.append(brailled.group(1))

    def said(self, since=0):
        """Everything Orca has said since utterance number `since`."""
        self._read()
        return self.spoken[since:]

    def shown(self, since=0):
        """Every braille line Orca has shown since line number `since`."""
        self._read()
        return self.brailled[since:]

    def braille_mark(self):
        """Where the next braille line will stand, for shown()."""
        return len(self.shown())

    def wait_shown(self, since, test, what, timeout=5):
        """Waits until the braille lines since `since` pass `test`; fails
        naming `what` and the lines shown."""
        try:
            return wait_for(lambda: test(self.shown(since)), what, timeout)
        except AssertionError:
            raise AssertionError(f"Orca showed no braille line of {what} within {timeout} s; it showed: "
                                 f"{self.shown(since)!r}") from None

    def mark(self):
        """Where the next utterance will stand, for said() and wait_said()."""
        return len(self.said())

    def wait_said(self, since, test, what, timeout=5):
        """Waits until what Orca said since `since` passes `test` (called with
        the list of utterances); fails naming `what` and what was said."""
        try:
            return wait_for(lambda: test(self.said(since)), what, timeout)
        except AssertionError:
            raise AssertionError(f"Orca did not say {what} within {timeout} s; it said: "
                                 f"{self.said(since)!r}") from None


class HeardRun:
    """What heard_run() hands its body."""

    def __init__(self, session, reader, program, window, layout, model):
        self.session, self.reader, self.program = session, reader, program
        self.window, self.layout, self.model = window, layout, model


@contextlib.contextmanager
def heard_run(name, args, locale, time_limit=90, program=None):
    """A run of its own (session.py) with Orca speaking `locale`, and the
    program under test (`program`, else --program) started in it; at the
    end of the body the program is closed as a user closes it and must end
    with status 0."""
    layout = Layout(args.layout)
    with Session(name, time_limit=time_limit) as session:
        reader = ScreenReader(session, locale)
        started = session.start_program(program or args.program, locale=locale)
        window = started.window.bind(layout)
        model = replay_from_start(window, layout, args.model, SEPARATORS[locale])
        yield HeardRun(session, reader, started, window, layout, model)
        model.close()
        status = session.close_program(started)
        check(status == 0, f"the program ended with status {status}:\n{started.output()}")
