"""The whole lesson by ear, keys only, with Orca: the task statement heard,
the report, and the manual run of the whole pile to the empty pile, the
pupil taking the top stone each time and sending the cart off when the next
stone would not fit; once, the stone that does not fit is loaded (the
overload) and unloaded again.  The pile is always the same
(zorvadin_fixed_pile_program, seed 1), and the window tests' own desktop,
Orca and keyboard are used (tests/gui), with speech that takes as long as
it takes to say (screen_reader.py's real-length speech: espeak-ng's
Bulgarian at 175 words a minute, cut by the next key as a sound card's is,
and Debian's wording of punctuation and symbols).

The pupil keeps one of two paces (--pace): a patient one presses the next
key once the speech has ended; a hurried one presses a key every 3 s,
whatever is still being said.

Printed at the end:
  - the keys pressed, by key;
  - the words of speech that must be heard: for a key that moves (Tab, an
    arrow), the first thing Orca says after it (where the pupil now is); for
    a key that does something, everything Orca says up to and including the
    announcement of its outcome; Orca's echo of the key itself apart.  Also
    the words of everything Orca says when each utterance is let finish;
  - the minutes of speech that sounded;
  - the time from each key that does something to the first sound of its
    announcement: median and worst; and to the moment Orca sent it to
    speech, as Orca's debug file stamps it, with the presses slower than
    1 s, each with what came between;
  - the announcements cut before their numbers were heard (the speech
    stopped before the end of its last number), and those not heard at
    all; the statement's paragraphs apart.
  - the announcements that never reached the braille display (goal 0):
    those no braille line between the key and the next one holds whole;
    and how long the others stayed there before another line or the next
    key replaced them.

The program's keys decide the pupil's: with the lesson keys (the window's
accessible description names F1) the statement is F1, pressed again for
each paragraph until its end is said, Enter in the pile loads the chosen
stone, Enter in the cart unloads, Ctrl+Enter sends the cart off; without
them each of those is Tab to the button and Space, and the statement is
read line by line with Down in the log.

    /usr/bin/python3 -B bench/lesson_by_ear.py --program build/default/bench/zorvadin_fixed_pile_program \\
        --layout build/default/tests/gui/zorvadin_gui_layout_json \\
        --model build/default/tests/gui/zorvadin_gui_model [--pace patient|hurried] \\
        [--locale bg_BG.UTF-8] [--orca-log FILE] [--speech-log FILE]
"""
import collections
import os
import re
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "gui"))

from expect import SEPARATORS, arguments, check, run, wait_until_shows  # noqa: E402
from screen_reader import heard_run, numbers_unheard  # noqa: E402
from session import wait_for  # noqa: E402
from speech_timeline import Timeline, time_of_day  # noqa: E402
from test_manual import Keyboard  # noqa: E402

NEW_PILE, LOAD, UNLOAD, COMMIT, REPORT, MANUAL = range(6)
PILE, CART = 0, 1
LOG = ("Text1", 0)

# How long a key's speech is waited for: a move's first words, a press's
# announcement.
MOVE_WAIT = 3.0
ANNOUNCEMENT_WAIT = 15.0
# A press's announcement is late after this long.
LATE = 1.0
# The hurried pupil's key, every so many seconds; the patient pupil's
# longest wait for the speech to end (the longest paragraph of the
# statement is under a minute), and how long it must stay quiet.
HURRIED = 3.0
PATIENT_WAIT = 120.0
QUIET = 0.6
# The statement's last item, after which F1 starts again.
STATEMENT_END = "Край на условието"

WORD = re.compile(r"\w+")


def words(utterance_text):
    return len(WORD.findall(utterance_text))


class Press:
    """One key and what Orca said for it."""

    def __init__(self, key, what, announces):
        self.key, self.what, self.announces = key, what, announces
        self.epoch = time.time()
        self.sent = time_of_day(self.epoch)
        self.heard = []  # the utterances after it, up to the next key
        self.announcement = None  # the notification that said its outcome
        self.sounds = []  # the Sounds of that announcement, if it sounded


class EarPupil:
    """The window's keyboard, each key counted and followed until Orca has
    said what the pupil waits for; Keyboard (test_manual) moves with it."""

    def __init__(self, window, reader, pace):
        self.keyboard_pupil = window.pupil
        self.timeline = Timeline(reader.debug_file)
        self.sound = reader.sound
        self.pace = pace
        self.presses = []
        window.pupil = self
        self.window = window

    # What Keyboard sends: Tab and the arrows, each a move.
    def press(self, key):
        self.key(key, f"move ({key})", announces=False)

    def key(self, key, what, announces):
        press = Press(key, what, announces)
        seen = len(self.timeline.read())
        self.keyboard_pupil.press(key)
        self.presses.append(press)

        def answered():
            said = [u for u in self.timeline.read()[seen:] if not u.echo]
            if announces:
                return any(u.role == "notification" for u in said)
            return bool(said)
        wait = ANNOUNCEMENT_WAIT if announces else MOVE_WAIT
        try:
            wait_for(answered, f"what Orca says after {what}", HURRIED if self.pace == "hurried" else wait)
        except AssertionError:
            pass  # counted below as nothing heard
        if self.pace == "hurried":
            time.sleep(max(0.0, press.epoch + HURRIED - time.time()))
        else:
            self.until_quiet()
        return press

    def until_quiet(self):
        """Waits until nothing sounds and nothing new has been said or
        started to sound for QUIET seconds."""
        deadline = time.monotonic() + PATIENT_WAIT
        seen, since = None, time.monotonic()
        while time.monotonic() < deadline:
            sounds = self.sound.read()
            state = (len(self.timeline.read()), len(sounds), sum(s.sounded is not None for s in sounds))
            if state != seen:
                seen, since = state, time.monotonic()
            elif state[1] == state[2] and time.monotonic() - since >= QUIET:
                return
            time.sleep(0.05)

    def finish(self):
        time.sleep(1.0)
        self.timeline.read()
        self.until_quiet()
        taken = set()
        for earlier, later in zip(self.presses, self.presses[1:] + [None]):
            end = later.sent if later else float("inf")
            earlier.heard = [u for u in self.timeline.utterances if earlier.sent <= u.at < end]
            if earlier.announces:
                earlier.announcement = next((u for u in earlier.heard if u.role == "notification" and not u.echo),
                                            None)
            if earlier.announcement:
                earlier.sounds = self.sound.announcement(earlier.announcement.text, earlier.epoch, taken)
                taken.update(earlier.sounds)


class Lesson:
    def __init__(self, window, reader, model, pace):
        self.window, self.model = window, model
        self.pupil = EarPupil(window, reader, pace)
        self.keys = Keyboard(window)
        self.lesson_keys = "F1" in (window.frame.description or "")

    def button(self, button, what):
        self.keys.focus(self.window.button(button))
        self.pupil.key("space", what, announces=True)
        expected = self.model.step("click", button)
        wait_until_shows(self.window, expected, what)

    def statement(self):
        if self.lesson_keys:
            # F1 goes on paragraph by paragraph; one more than it has, and
            # the pupil stops.
            for _ in range(30):
                press = self.pupil.key("F1", "F1, the statement", announces=True)
                self.pupil.timeline.read()
                if any(STATEMENT_END in u.text for u in self.pupil.timeline.utterances if u.at >= press.sent):
                    return
            return
        log = self.window[LOG]
        self.keys.focus(log)
        while True:
            before = log.queryText().caretOffset
            self.pupil.key("Down", "Down, the statement's next line", announces=False)
            if log.queryText().caretOffset == before:
                return

    def in_list(self, list_index, row, button, what):
        self.keys.choose(list_index, row)
        self.model.step("select", list_index, row)
        if self.lesson_keys:
            self.pupil.key("Return", what, announces=True)
            expected = self.model.step("click", button)
            wait_until_shows(self.window, expected, what)
        else:
            self.button(button, what)

    def commit(self):
        if self.lesson_keys and self.keys.focused() in (self.window[("List1", PILE)],
                                                         self.window[("List1", CART)]):
            self.pupil.key("ctrl+Return", "Ctrl+Enter, Нов курс", announces=True)
            expected = self.model.step("click", COMMIT)
            wait_until_shows(self.window, expected, "Нов курс")
        else:
            self.button(COMMIT, "Нов курс")

    def manual_run(self):
        capacity = float(self.model.state["capacity"].replace(",", "."))
        overloaded = False
        while self.model.state["pile"]:
            load = float((self.model.state["load"] or "0").replace(",", "."))
            top = int(self.model.state["pile"][0])
            if load == 0 or load + top <= capacity:
                self.in_list(PILE, 0, LOAD, "Товари")
            elif not overloaded:
                overloaded = True
                self.in_list(PILE, 0, LOAD, "Товари, over the capacity")
                last = len(self.model.state["cart"]) - 1
                self.in_list(CART, last, UNLOAD, "Разтовари")
            else:
                self.commit()
        self.commit()
        check(not self.model.state["pile"] and not self.model.state["cart"],
              f"the run did not end with the pile and the cart empty: {self.model.state}")
        check(overloaded, "the pile gave no stone that did not fit: no overload and unload were done")


# A press's time, from the key to its announcement, in four stages:
STAGES = (
    "key to Orca",  # the key sent until Orca takes it up (the program's key
                    # waits for Orca's answer to it)
    "Orca's key to the program's notification",  # Orca's answer, the program's
                    # handling and the events Orca handles before the notification
    "notification event to speech",  # Orca words the notification
)


def stages_of(press, handled):
    """The seconds of each of STAGES for `press`, or None where Orca's
    debug file lacks one of its events."""
    key = next((h for h in handled if h.at is not None and h.at >= press.sent
                and h.what.startswith("ATSPI_KEY_PRESSED_EVENT")), None)
    shown = next((h for h in handled if h.at is not None and h.at >= press.sent and h.role == "notification"),
                 None)
    if key is None or shown is None or not key.at <= shown.at <= press.announcement.at:
        return None
    return (key.at - press.sent, shown.at - key.at, press.announcement.at - shown.at)


def events_between(press, handled):
    """What Orca handled between the key and the notification, by kind."""
    kinds = collections.Counter(
        f"{h.what.split(':', 1)[0].replace('OBJECT EVENT ', '')}:{h.what.rsplit(':', 1)[-1].strip()}"
        f"/{h.role}" for h in handled
        if h.at is not None and press.sent <= h.at < press.announcement.at and h.role != "notification"
        and "KEY" not in h.what)
    return dict(kinds.most_common(6))


def brailled(press, later, lines):
    """How long the braille display showed the press's announcement whole:
    from the last braille line between `press` and the key `later` (None:
    the end) that holds it until the next braille line or that key,
    whichever came first (Orca's flash time may end it sooner, which its
    debug file does not stamp), and whether a braille line came first;
    None when no line held it."""
    end = later.sent if later else float("inf")
    said = press.announcement.text.strip()
    shown = [i for i, (at, line) in enumerate(lines) if press.sent <= at < end and said in line]
    if not shown:
        return None
    at = lines[shown[-1]][0]
    following = lines[shown[-1] + 1][0] if shown[-1] + 1 < len(lines) else float("inf")
    return min(following, end) - at, following < end


def report(presses, handled, lesson_keys, locale, pace, sounds, lines):
    keys = collections.Counter(p.key for p in presses)
    must = 0
    everything = 0
    for p in presses:
        spoken = [u for u in p.heard if not u.echo]
        everything += sum(words(u.text) for u in spoken)
        if p.announces:
            upto = spoken.index(p.announcement) + 1 if p.announcement else len(spoken)
            must += sum(words(u.text) for u in spoken[:upto])
        elif spoken:
            must += words(spoken[0].text)
    pressed = [p for p in presses if p.announces]
    latencies = [p.announcement.at - p.sent for p in pressed if p.announcement]
    unheard = [p for p in pressed if not p.announcement]
    pace_said = "the next key when the speech has ended" if pace == "patient" else f"a key every {HURRIED:g} s"
    print(f"\nThe lesson by ear ({'the lesson keys' if lesson_keys else 'Tab and Space'}; {locale}; "
          f"{pace} pupil, {pace_said})")
    print(f"  keys: {len(presses)} ({', '.join(f'{k} {n}' for k, n in keys.most_common())})")
    print(f"  words that must be heard: {must}; every utterance let finish: {everything}")
    sounded = sum(s.sounded if s.sounded is not None else s.length for s in sounds)
    print(f"  speech that sounded: {sounded / 60:.1f} min in {len(sounds)} utterances, "
          f"{sum(bool(s.cut) for s in sounds)} of them cut")
    statement = [p for p in pressed if p.key == "F1"]
    outcomes = [p for p in pressed if p.key != "F1"]
    for name, group in (("outcomes", outcomes), ("statement paragraphs", statement)):
        first_sound = [p.sounds[0].at - p.epoch for p in group if p.sounds]
        if first_sound:
            print(f"  key to the first sound of its announcement, {name}, {len(first_sound)} of {len(group)}: "
                  f"median {statistics.median(first_sound):.3f} s, worst {max(first_sound):.3f} s; "
                  f"{sum(t > LATE for t in first_sound)} later than {LATE:g} s")
        cut = [p for p in group if p.sounds and numbers_unheard(p.announcement.text, p.sounds)]
        silent = [p for p in group if p.announcement and not p.sounds]
        print(f"  {name} cut before their numbers: {len(cut)}; sent to speech but never sounded: {len(silent)}")
        for p in cut:
            heard = " | ".join(s.text if not s.cut else f"{s.text[:60]} (cut after {s.sounded:.2f} of {s.length:.2f} s)"
                               for s in p.sounds)
            print(f"    cut: {p.what}: {heard}")
        for p in silent:
            print(f"    never sounded: {p.what}: {p.announcement.text[:70]!r}")
    if latencies:
        print(f"  key to announcement sent to speech, {len(latencies)} presses: median "
              f"{statistics.median(latencies):.3f} s, worst {max(latencies):.3f} s; "
              f"{sum(t > LATE for t in latencies)} later than {LATE:g} s")
    stages = [stages_of(p, handled) for p in pressed if p.announcement]
    stages = [st for st in stages if st]
    if stages:
        print("  where the time went (median, worst): " + "; ".join(
            f"{name} {statistics.median(st[i] for st in stages):.3f}, {max(st[i] for st in stages):.3f} s"
            for i, name in enumerate(STAGES)))
    for p in pressed:
        if p.announcement and p.announcement.at - p.sent > LATE:
            before = [u.text[:40] for u in p.heard if not u.echo and u.at < p.announcement.at]
            st = stages_of(p, handled)
            print(f"    late: {p.what}, {p.announcement.at - p.sent:.2f} s"
                  + (" (" + ", ".join(f"{name} {t:.2f}" for name, t in zip(STAGES, st)) + ")" if st else "")
                  + f"; Orca said first: {before[:5]}; events Orca handled in between: "
                  f"{events_between(p, handled)}")
    for p in unheard:
        print(f"    no announcement: {p.what}; heard {[u.text[:60] for u in p.heard]}")
    following = dict(zip(map(id, presses), presses[1:] + [None]))
    held = {id(p): brailled(p, following[id(p)], lines) for p in pressed if p.announcement}
    unshown = [p for p in pressed if p.announcement and held[id(p)] is None]
    print(f"  announcements that never reached braille: {len(unshown)} of {len(held)} (goal 0)")
    times = [t for t, _ in filter(None, held.values()) if t != float("inf")]
    replaced = [p for p in pressed if p.announcement and held[id(p)] and held[id(p)][1]]
    if times:
        print(f"  an announcement stayed on the braille display until the next line or key: median "
              f"{statistics.median(times):.2f} s, shortest {min(times):.2f} s; replaced by another line "
              f"before the next key: {len(replaced)}")
    for p in replaced:
        print(f"    replaced after {held[id(p)][0]:.2f} s: {p.what}, {p.announcement.text[:60]!r}")
    for p in unshown:
        print(f"    not in braille: {p.what}, {p.announcement.text[:60]!r}")


def main():
    args = arguments(lambda p: (p.add_argument("--locale", default="bg_BG.UTF-8", choices=sorted(SEPARATORS)),
                                p.add_argument("--pace", default="patient", choices=("patient", "hurried")),
                                p.add_argument("--orca-log", help="keep Orca's debug file here"),
                                p.add_argument("--speech-log", help="keep the log of what sounded here")))
    with heard_run(f"lesson-{args.pace}-{args.locale}", args, args.locale, time_limit=3600,
                   speech="real") as run_:
        window, reader, model = run_.window, run_.reader, run_.model
        # Orca has read the window and the focused log at start-up.
        wait_for(lambda: len(reader.said()) >= 3, "Orca to read the window at start-up", 20)
        lesson = Lesson(window, reader, model, args.pace)
        # Either pupil lets the start-up be said to its end.
        time.sleep(1.0)
        lesson.pupil.until_quiet()
        started = time.monotonic()

        lesson.statement()
        lesson.button(REPORT, "Минимален")
        lesson.button(MANUAL, "Пореден курс")
        lesson.manual_run()
        lesson.pupil.finish()
        if args.orca_log:
            shutil.copyfile(reader.debug_file, args.orca_log)
        if args.speech_log:
            shutil.copyfile(reader.sound_file, args.speech_log)
        print(f"the lesson took {time.monotonic() - started:.0f} s")
        report(lesson.pupil.presses, lesson.pupil.timeline.handled, lesson.lesson_keys, args.locale, args.pace,
               reader.sound.read(), lesson.pupil.timeline.brailled)
        window.pupil = lesson.pupil.keyboard_pupil

if __name__ == "__main__":
    run(main)
