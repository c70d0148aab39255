"""Orca, Debian's screen reader, on a run's desktop, and what it says.

Orca and its speech server (speech-dispatcher) are processes of the run like
the others: they carry the run's marker and stop with the run.  With no sound
device the speech server would stop answering after its first utterance and
Orca would wait for it for ever; so it plays into ALSA's null device, with a
configuration of its own under the run's own XDG_CONFIG_HOME.  Orca's
preferences live in the run's folder too.  Every utterance is a line
"SPEECH OUTPUT: '...'" of Orca's debug file, which is what the tests read."""
import json
import os
import re
import shutil
import time
from typing import NamedTuple, Optional

from session import wait_for

# An utterance, then maybe the voice it is said in.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?:\s*\{.*\})?\s*$")

# The time at the start of each line of Orca's debug file ("HH:MM:SS.ffffff
# - "), the local time of day.
_STAMP = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - ")
# The object an event came from: "OBJECT EVENT: type (…, [role | name])".
_EVENT_SOURCE = re.compile(r"OBJECT EVENT: \S+ .*?\[([^|\]]+?) \|")


def time_of_day(at=None):
    """Seconds since local midnight of the time.time() value `at` (now),
    as Orca's debug file stamps its lines."""
    at = time.time() if at is None else at
    local = time.localtime(at)
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + at % 1


class Utterance(NamedTuple):
    at: float  # when Orca sent it to speech, in seconds since local midnight
    text: str
    echo: bool  # Orca's own echo of a key
    role: Optional[str]  # the role of the object whose event Orca said it for


class Handled:
    """One key or object event as Orca handled it: when it began, what it
    was ("ATSPI_KEY_PRESSED_EVENT: 'space' (65)", "OBJECT EVENT
    object:state-changed:focused") and the role of the event's object."""

    def __init__(self, what):
        self.at = None
        self.what = what
        self.role = None


class Timeline:
    """What Orca has said, read from its debug file as it grows: each
    utterance with its time and what made Orca say it, a key it echoes or an
    event of an object (Orca handles one key or object event at a time,
    between its "vvvvv PROCESS …" and "^^^^^ PROCESS …" lines)."""

    def __init__(self, debug_file):
        self.debug_file = debug_file
        self.utterances = []
        self.handled = []  # the Handled events, in Orca's order
        self._offset = 0
        self._echo = False
        self._role = None
        self._open = None  # (time, text so far) of an utterance over several lines

    def read(self):
        """The utterances so far."""
        if not os.path.exists(self.debug_file):
            return self.utterances
        with open(self.debug_file, "rb") as log:
            log.seek(self._offset)
            data = log.read()
        complete = data[:data.rfind(b"\n") + 1]
        self._offset += len(complete)
        for line in complete.decode("utf-8", errors="replace").splitlines():
            self._take(line)
        return self.utterances

    def _take(self, line):
        if self._open is not None:
            at, text = self._open
            self._open = (at, text + "\n" + line)
            self._finish()
            return
        if line.startswith(("vvvvv PROCESS ", "^^^^^ PROCESS ")):
            starts = line.startswith("v")
            self._echo = starts and "_KEY_" in line
            self._role = None
            if starts:
                self.handled.append(Handled(line[len("vvvvv PROCESS "):].rstrip(" v")))
            return
        stamp = _STAMP.match(line)
        if not stamp:
            return
        at = int(stamp[1]) * 3600 + int(stamp[2]) * 60 + float(stamp[3])
        if self.handled and self.handled[-1].at is None:
            self.handled[-1].at = at
        rest = line[stamp.end():]
        source = _EVENT_SOURCE.match(rest)
        if source:
            self._role = source[1]
            if self.handled:
                self.handled[-1].role = source[1]
        elif rest.startswith("SPEECH OUTPUT: '"):
            self._open = (at, rest)
            self._finish()

    def _finish(self):
        at, text = self._open
        spoken = _SPOKEN.search(text.replace("\n", "\0"))
        if spoken:
            self._open = None
            self.utterances.append(Utterance(at, spoken[1].replace("\0", "\n"), self._echo, self._role))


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
            json.dump({"general": {"firstStart": False, "enableSpeech": True},
                       "profiles": {"default": {"profile": ["Default", "default"], "enableSpeech": True}},
                       "pronunciations": {}, "keybindings": {}}, out)
        with open(os.path.join(prefs, "orca-customizations.py"), "w", encoding="utf-8") as out:
            out.write(_ORCA_CUSTOMIZATIONS)
        self.debug_file = os.path.join(session.dir, "orca-speech.txt")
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
        wait_for(lambda: self._alive(self.orca, "orca") and self.said(), "Orca to start and speak", timeout=30)

    @staticmethod
    def _alive(popen, what):
        if popen.poll() is not None:
            raise AssertionError(f"{what} ended with status {popen.returncode}")
        return True

    def said(self, since=0):
        """Everything Orca has said since utterance number `since`."""
        if not os.path.exists(self.debug_file):
            return []
        with open(self.debug_file, encoding="utf-8", errors="replace") as log:
            spoken = [m.group(1) for m in map(_SPOKEN.search, log) if m]
        return spoken[since:]

    def mark(self):
        """Where the next utterance will stand, for said() and wait_said()."""
        return len(self.said())

    def wait_said(self, since, test, what, timeout=5):
        """Waits until what Orca said since `since` passes `test` (called with
        the list of utterances); fails naming `what` and what was said."""
        self._alive(self.orca, "orca")
        try:
            return wait_for(lambda: test(self.said(since)), what, timeout)
        except AssertionError:
            raise AssertionError(f"Orca did not say {what} within {timeout} s; it said: "
                                 f"{self.said(since)!r}") from None
