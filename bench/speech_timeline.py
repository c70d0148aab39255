"""What Orca said in a run, from its debug file as it grows: each utterance
with the time Orca sent it to speech and what made Orca say it, and each key
and object event Orca handled, with its time; and each line it showed on the
braille display, with its time.  Orca handles one event at a time, between
its "vvvvv PROCESS …" and "^^^^^ PROCESS …" lines, and stamps each line with
the local time of day."""
import os
import re
import sys
import time
from typing import NamedTuple, Optional

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "gui"))

from screen_reader import _BRAILLED as BRAILLED, _SPOKEN as SPOKEN, GrowingFile  # noqa: E402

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
        self.brailled = []  # (time, line) of each braille line shown
        self._lines = GrowingFile(debug_file)
        self._echo = False
        self._role = None
        self._open = None  # (time, text so far) of an utterance over several lines

    def read(self):
        """The utterances so far."""
        for line in self._lines.read():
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
        elif rest.startswith("BRAILLE LINE: "):
            shown = BRAILLED.search(rest)
            if shown:
                self.brailled.append((at, shown[1]))
        elif rest.startswith("SPEECH OUTPUT: '"):
            self._open = (at, rest)
            self._finish()

    def _finish(self):
        at, text = self._open
        spoken = SPOKEN.search(text.replace("\n", "\0"))
        if spoken:
            self._open = None
            self.utterances.append(Utterance(at, spoken[1].replace("\0", "\n"), self._echo, self._role))
