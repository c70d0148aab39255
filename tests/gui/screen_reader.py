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

from session import wait_for

# An utterance, then maybe the voice it is said in.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?:\s*\{.*\})?\s*$")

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
