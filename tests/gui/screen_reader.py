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

That speech is instant: the null device takes each utterance at once, so
nothing is ever cut and a test takes no longer than its keys.  With
speech="real" each utterance lasts as long as espeak-ng takes to say it in
Bulgarian at 175 words a minute (real_speech.sh), a key that stops speech
cuts it as it would cut a sound card, and the speech server words
punctuation and symbols as Debian's own configuration has it; a log of its
own (SpeechLog) tells when each utterance started to sound and when it ended
or was cut.  The lesson bench and the test of a hurried pupil use it.

heard_run() is the run that the tests by ear and the lesson bench share:
Orca first, then the program in the same language, its window bound to the
layout table and the logic's replay standing where the program stands."""
import contextlib
import json
import os
import re
import shutil
import subprocess
import tempfile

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

# Speech that takes its real length: one output module, the generic one
# running real_speech.sh for each utterance, and the punctuation and symbol
# wording of Debian's /etc/speech-dispatcher/speechd.conf, which the server
# applies before the module sees the text.
_REAL_SPEECH_SERVER_CONFIGURATION = """\
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "real-speech" "sd_generic" "real-speech.conf"
DefaultModule real-speech
DefaultLanguage "bg"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
"""

# The module: the whole utterance in one command (the server quotes the
# text's own single quotes), no wording of punctuation of its own, and the
# Bulgarian voice at 175 words a minute whatever rate Orca asks for.
_REAL_SPEECH_MODULE = """\
GenericExecuteSynth "printf %s \\'$DATA\\' | exec {script} $VOICE 175"
GenericCmdDependency "espeak-ng"
GenericMaxChunkLength 100000
GenericDelimiters ""
GenericPunctNone ""
GenericPunctSome ""
GenericPunctMost ""
GenericPunctAll ""
GenericLanguage "bg" "bg" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "bg" "MALE1" "bg"
AddVoice "bg" "FEMALE1" "bg"
AddVoice "en" "MALE1" "en"
AddVoice "en" "FEMALE1" "en"
DefaultVoice "bg"
"""

_REAL_SPEECH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "real_speech.sh")


def write_real_speech_configuration(folder):
    """speech-dispatcher's configuration for real-length speech, in
    `folder` (its --config-dir)."""
    # The module's command is a line of the shell: the script's path goes
    # in it as it is.
    check(re.fullmatch(r"[\w/.+-]+", _REAL_SPEECH),
          f"{_REAL_SPEECH}: the speech module cannot run a script whose path has such characters")
    os.makedirs(os.path.join(folder, "modules"), exist_ok=True)
    with open(os.path.join(folder, "speechd.conf"), "w", encoding="utf-8") as out:
        out.write(_REAL_SPEECH_SERVER_CONFIGURATION)
    with open(os.path.join(folder, "modules", "real-speech.conf"), "w", encoding="utf-8") as out:
        out.write(_REAL_SPEECH_MODULE.format(script=_REAL_SPEECH))


class Sound:
    """One utterance as it sounded with real-length speech: when it started
    (time.time()), how long it is, its text as the module got it (with the
    server's words for punctuation), and once it has stopped, how long it
    sounded and whether it was cut."""

    def __init__(self, at, length, text):
        self.at, self.length, self.text = at, length, text
        self.sounded = None
        self.cut = None

    def __repr__(self):
        state = ("sounding" if self.sounded is None else
                 f"cut after {self.sounded:.2f} s" if self.cut else "whole")
        return f"<{self.length:.2f} s at {self.at:.3f}, {state}: {self.text[:60]!r}>"


class SpeechLog:
    """The log real_speech.sh writes, read as it grows."""

    def __init__(self, path):
        self._lines = GrowingFile(path)
        self._by_id = {}
        self.sounds = []  # every Sound so far, in the order they started

    def read(self):
        for line in self._lines.read():
            kind, rest = line.split(" ", 1)
            if kind == "start":
                pid, at, length, *text = rest.split(" ", 3)
                sound = Sound(float(at), float(length), text[0] if text else "")
                # The module says one utterance at a time: one that starts
                # ends the one before, whose own line may come later or,
                # where the module's stop took its watcher before the
                # watcher left the utterance's process group, never.
                for earlier in self._by_id.values():
                    if earlier.sounded is None:
                        earlier.sounded = max(sound.at - earlier.at, 0.0)
                        earlier.cut = earlier.sounded + 0.02 < earlier.length
                self._by_id[pid] = sound
                self.sounds.append(sound)
            elif kind in ("end", "cut"):
                pid, _at, sounded = rest.split(" ")
                sound = self._by_id.pop(pid, None)
                if sound is not None:
                    sound.sounded, sound.cut = float(sounded), kind == "cut"
        return self.sounds

    def announcement(self, text, after, taken=()):
        """The Sounds that said an utterance `text` Orca sent after the
        time.time() `after`: the first Sound since then, not among `taken`,
        that carries its first words in order (the server words the
        punctuation between them), and the Sounds that followed it without
        a pause while it was not cut and that are made of its words (the
        server says a long utterance sentence by sentence).  Empty if it
        never sounded."""
        said = [w for w in _WORD.findall(text) if w.lower() not in _ROLE_WORDS]
        own = set(said)

        def begins(sound):
            # Its own words (not the server's for punctuation) are where the
            # utterance begins.
            mine = [w for w in _WORD.findall(sound.text) if w in own][:4]
            return bool(mine) and mine == said[:len(mine)]
        sounds = [s for s in self.read() if s not in taken]
        first = next((i for i, s in enumerate(sounds) if s.at >= after and begins(s)), None)
        if first is None:
            return []
        chain = [sounds[first]]
        for sound in sounds[first + 1:]:
            last = chain[-1]
            if last.cut or last.sounded is None or sound.at - (last.at + last.sounded) > 0.1:
                break
            mine = _WORD.findall(sound.text)
            if not mine or sum(w in own for w in mine) < 0.7 * len(mine):
                break
            chain.append(sound)
        return chain

    def announcements(self, heard):
        """For each (what, the key's time.time(), utterance) of `heard`, in
        the order of the keys: (what, the key's time, utterance, its Sounds
        by announcement()), each Sound given to one utterance at most."""
        taken = set()
        for what, at, utterance in heard:
            sounds = self.announcement(utterance, at, taken)
            taken.update(sounds)
            yield what, at, utterance, sounds


_WORD = re.compile(r"\w+")
_NUMBER = re.compile(r"\d+(?:[.,]\d+)*")
# The role word Orca says before a notification.
_ROLE_WORDS = {"известяване", "notification"}


def seconds_to_say(text):
    """How long real_speech.sh takes to say `text`."""
    with tempfile.NamedTemporaryFile(suffix=".wav") as sound:
        subprocess.run(["espeak-ng", "-v", "bg", "-s", "175", "-w", sound.name, "--", text], check=True,
                       capture_output=True)
        return max(os.path.getsize(sound.name) - 44, 0) / 44100


def numbers_unheard(text, sounds):
    """The numbers of an utterance `text` that its `sounds` (SpeechLog's
    announcement()) did not say: those of the sentences after a cut, and
    in the cut one those after the point where it was cut."""
    wanted = _NUMBER.findall(text)
    heard = 0
    for sound in sounds:
        for number in _NUMBER.finditer(sound.text):
            if sound.cut and sound.sounded < seconds_to_say(sound.text[:number.end()]):
                return wanted[heard:]
            heard += 1
        if sound.cut:
            break
    return wanted[heard:]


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

    def __init__(self, session, locale="C", speech="instant"):
        self.session = session
        self.locale = locale
        tools = ("orca", "speech-dispatcher") + (("espeak-ng", "setsid") if speech == "real" else ())
        for tool in tools:
            if shutil.which(tool, path=session.env.get("PATH")) is None:
                raise AssertionError(f"{tool} is not installed (tools/deps.sh test installs it)")
        config = os.path.join(session.dir, "config")
        speech_config = os.path.join(config, "speech-dispatcher")
        prefs = os.path.join(session.dir, "orca")
        os.makedirs(speech_config)
        os.makedirs(prefs)
        self.sound = None  # the SpeechLog of real-length speech
        if speech == "real":
            write_real_speech_configuration(speech_config)
            self.sound_file = os.path.join(session.dir, "speech-sounded.txt")
            self.sound = SpeechLog(self.sound_file)
        else:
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
        if self.sound is not None:
            env["REAL_SPEECH_LOG"] = self.sound_file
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
def heard_run(name, args, locale, time_limit=90, program=None, speech="instant"):
    """A run of its own (session.py) with Orca speaking `locale` with
    `speech` ("instant", or "real": ScreenReader), and the
    program under test (`program`, else --program) started in it; at the
    end of the body the program is closed as a user closes it and must end
    with status 0."""
    layout = Layout(args.layout)
    with Session(name, time_limit=time_limit) as session:
        reader = ScreenReader(session, locale, speech)
        started = session.start_program(program or args.program, locale=locale)
        window = started.window.bind(layout)
        model = replay_from_start(window, layout, args.model, SEPARATORS[locale])
        yield HeardRun(session, reader, started, window, layout, model)
        model.close()
        status = session.close_program(started)
        check(status == 0, f"the program ended with status {status}:\n{started.output()}")
