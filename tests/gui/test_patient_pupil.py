"""A patient pupil by ear, with speech that takes as long as it takes to say
(screen_reader.py's real-length speech): each key only once everything said
for the key before has been heard to its end.  On a fixed pile whose first
two stones fill a cart of the capacity the window starts with: "Минимален"
(a plan with full trips), then "Пореден курс", the top stone loaded twice
(Down, Enter), which leaves the cart exactly full, and that cart sent off
(Ctrl+Enter), a full trip.  The pupil goes from the log at start-up to
"Минимален" and from the log it leads to on to "Пореден курс" by
Shift+Tab, the shorter way.

At this pace nothing may be cut: every utterance Orca sends sounds to its
end, and each press's announcement sounds whole, every number in it heard,
carrying what the logic says the press came to ("каруцата е пълна", the
trip "пълен", the plan's full trips among them).  The keys, the minutes of
speech and the time from each key to the first sound of its announcement
are printed."""
import statistics
import time

from expect import arguments, check, run
from heard import COMMIT, LOAD, MANUAL, REPORT
from screen_reader import heard_run, numbers_unheard
from session import wait_for
from test_lesson import PILE, Lesson

# The pile the program deals at start-up from this seed begins with 266 and
# 234: 500 together, the capacity the window starts with; the plan of the
# report has two full trips.
SEED = 453

# The pupil takes the speech to have ended once nothing has sounded for
# this long: more than the pause between two utterances Orca sends for one
# key, less than a pupil waits before going on.
QUIET = 1.0


class PatientReader:
    """The screen reader as the patient pupil's steps read it: a step's
    mark, where what its key brings begins, is taken once the speech of the
    step before has ended."""

    def __init__(self, reader, wait_quiet):
        self._reader, self._wait_quiet = reader, wait_quiet

    def mark(self):
        self._wait_quiet()
        return self._reader.mark()

    def __getattr__(self, name):
        return getattr(self._reader, name)


class PatientLesson(Lesson):
    """The lesson's keys, each once the speech is over."""

    def __init__(self, run_):
        super().__init__(run_)
        self.speech = run_.reader.sound
        self.reader = PatientReader(self.reader, self.wait_quiet)

    def wait_quiet(self):
        wait_for(self.quiet, "the speech to end", 60)

    def quiet(self):
        sounds = self.speech.read()
        if any(s.sounded is None for s in sounds):
            return False
        ended = max((s.at + s.sounded for s in sounds), default=0.0)
        return time.time() - max(ended, self.last_key) >= QUIET

    def key(self, name):
        self.wait_quiet()
        super().key(name)


def main():
    def options(parser):
        parser.add_argument("--fixed-pile", required=True, help="the program on seeded piles (fixed_pile_program)")
    args = arguments(options)
    with heard_run("patient-pupil", args, "bg_BG.UTF-8", time_limit=200, speech="real",
                   program=[args.fixed_pile, str(SEED)]) as run_:
        lesson = PatientLesson(run_)
        started = time.time()
        wait_for(lesson.keys.focused, "a control to have the focus at start-up")
        window = run_.window
        lesson.focus(window.button(REPORT), "shift+Tab")
        lesson.press("Return", REPORT, "Минимален", shows=True)
        lesson.focus(window.button(MANUAL), "shift+Tab")
        lesson.press("Return", MANUAL, "Пореден курс", shows=True)
        check(lesson.keys.focused() == window[("List1", PILE)], "the focus is not on the pile after Пореден курс")
        while True:
            lesson.choose_top_stone(again=False)
            loaded = lesson.press("Return", LOAD, "Enter on the pile")["outcome"]
            check(loaded["kind"] == "loaded", f"the fixed pile's cart went over its capacity: {loaded}")
            if loaded["room"] == "0":
                break
        sent = lesson.press("ctrl+Return", COMMIT, "Ctrl+Enter", shows=True)["outcome"]
        wait_for(lesson.quiet, "the speech to end", 60)

        sounds = lesson.speech.read()
        cut = [s for s in sounds if s.cut]
        check(not cut, "at a patient pupil's pace, speech was cut:\n  " + "\n  ".join(map(repr, cut)))
        first_sound, faults = [], []
        for what, at, utterance, chain in lesson.speech.announcements(lesson.announced):
            if not chain:
                faults.append(f"{what}: {utterance!r} never sounded")
                continue
            unheard = numbers_unheard(utterance, chain)
            if unheard:
                faults.append(f"{what}: {unheard!r} of {utterance!r} not heard in {chain!r}")
            if not what.startswith("the top stone"):
                first_sound.append(chain[0].at - at)
        check(not faults, "at a patient pupil's pace:\n  " + "\n  ".join(faults))
        report = next(o for o in lesson.outcomes if o["kind"] == "report")
        check(report["planFullTrips"], f"the plan heard had no full trip: {report}")
        check(sent["kind"] == "trip sent" and sent["full"], f"the trip sent off was not heard as full: {sent}")

        speaking = sum(s.sounded for s in sounds)
        print(f"keys: {lesson.pressed}; {len(sounds)} utterances, {speaking / 60:.1f} min of speech "
              f"in {(time.time() - started) / 60:.1f} min")
        print(f"key to the first sound of the announcement: median {statistics.median(first_sound):.2f} s, "
              f"worst {max(first_sound):.2f} s")


if __name__ == "__main__":
    run(main)
