"""Real-length speech (screen_reader.py, real_speech.sh) on its own, with no
display and no Orca: a speech-dispatcher of its own with that configuration,
spoken to by spd-say.  An utterance lasts as long as espeak-ng takes to say
it and is logged whole; a cancel from another client cuts it at once and the
next one starts at once; the server words punctuation at Orca's level
("most") before the module sees it; and what the lesson bench and the
hurried pupil's test read from the log (SpeechLog.announcement(),
numbers_unheard()) finds an utterance said sentence by sentence and tells a
cut one from a whole one."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from expect import check
from screen_reader import SpeechLog, numbers_unheard, seconds_to_say, write_real_speech_configuration
from session import wait_for

WHOLE = "Товар 45 от 500, свободни 455."
LONG = "Курс 3 не е пълен, 473 от 500. Остават 12 камъка, общо 1830."
# How far the sounded length may be from espeak-ng's, and a cut from the
# cancel (the sleep's start, the watcher's poll).
SLACK = 0.15


def main():
    folder = tempfile.mkdtemp(prefix="zorvadin-real-speech-")
    config = os.path.join(folder, "config")
    write_real_speech_configuration(config)
    log_path = os.path.join(folder, "sounded.txt")
    env = dict(os.environ, XDG_RUNTIME_DIR=folder, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "home"),
               REAL_SPEECH_LOG=log_path)
    with open(os.path.join(folder, "server.log"), "wb") as server_log:
        server = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config],
                                  env=env, stdin=subprocess.DEVNULL, stdout=server_log, stderr=subprocess.STDOUT)
    try:
        wait_for(lambda: os.path.exists(os.path.join(folder, "speech-dispatcher", "speechd.sock")),
                 "speech-dispatcher to listen", 10)
        log = SpeechLog(log_path)

        def say(*options):
            return subprocess.Popen(["spd-say", "-l", "bg", *options], env=env, stdin=subprocess.DEVNULL)

        # Whole: as long as espeak-ng's sound, and spd-say -w waits for it.
        began = time.time()
        check(say("-w", WHOLE).wait(timeout=20) == 0, "spd-say failed")
        waited = time.time() - began
        length = seconds_to_say(WHOLE)
        (whole,) = log.read()
        check(whole.text == WHOLE and not whole.cut and abs(whole.sounded - length) < SLACK,
              f"{WHOLE!r} ({length:.2f} s) sounded as {whole!r}")
        check(waited >= length, f"spd-say -w returned after {waited:.2f} s, before the {length:.2f} s of speech")
        check(not numbers_unheard(WHOLE, log.announcement(WHOLE, began)), "a whole utterance counted as cut")

        # Cut: a cancel from another client 1.5 s in; the next utterance
        # starts at once.
        began = time.time()
        say(LONG)
        wait_for(lambda: len(log.read()) == 2, "the long utterance to start", 5)
        time.sleep(1.5)
        cancelled = time.time()
        check(say("-C").wait(timeout=10) == 0, "spd-say -C failed")
        check(say("-w", "Кратко.").wait(timeout=20) == 0, "spd-say failed")
        wait_for(lambda: len(log.read()) == 3 and log.sounds[2].sounded is not None, "the short one to end", 5)
        cut, after = log.sounds[1:]
        check(cut.cut and abs(cut.at + cut.sounded - cancelled) < SLACK,
              f"cancelled at {cancelled - cut.at:.2f} s, {cut!r}")
        check(after.at - (cut.at + cut.sounded) < SLACK, f"the next one started late: {after!r} after {cut!r}")
        heard = log.announcement(LONG, began)
        check(heard == [cut], f"the cut utterance not found, or more taken with it: {heard!r}")
        # 1.5 s in, "Курс 3" (0.8 s) has been said and "473" (2.5 s in)
        # not; the second sentence never sounded.
        unheard = numbers_unheard(LONG, heard)
        check(unheard == ["473", "500", "12", "1830"], f"{unheard!r} unheard of {LONG!r} as {heard!r}")

        # Punctuation at Orca's level: worded by the server.
        check(say("-w", "-m", "most", "Натоварен 173: товар 473;").wait(timeout=20) == 0, "spd-say failed")
        worded = log.read()[-1]
        check("двоеточие" in worded.text and "точка и запетая" in worded.text,
              f"the server did not word the punctuation: {worded.text!r}")
        print(f"whole {whole!r}; cut {cut!r}; worded {worded.text!r}")
    finally:
        server.terminate()
        server.wait(timeout=10)
        time.sleep(0.2)
        shutil.rmtree(folder, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as fault:
        print(f"FAIL: {fault}")
        sys.exit(1)
