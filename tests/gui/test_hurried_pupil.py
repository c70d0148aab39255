"""A hurried pupil by ear, with speech that takes as long as it takes to say
(screen_reader.py's real-length speech, which the next key cuts as it cuts
a sound card's): a key every 3 s, whatever is still being said, over a few
presses on the lesson's fixed pile: "Пореден курс", two stones loaded
(Down, Enter), Tab to the cart and the last one unloaded (Down, Enter),
Shift+Tab back, the cart sent off (Ctrl+Enter) and Down for the next stone.
Each announcement must carry what the logic says the press came to, must
sound, and must start to sound within 1 s of its key: only Orca's echo of
the key ("return", 0.74 s) comes before it.

What of each announcement the pupil hears before the next key cuts it is
printed, with the numbers it was cut before; it is not checked.  In
Bulgarian at 175 words a minute the numbers are long: "Товар 45 от 500,
свободни 455." alone takes 4.9 s, and it starts after the key's echo.  So 3 s
after the key the room left is cut, and often the capacity too.  The
numbers a pupil at this pace hears are measured by the lesson bench
(bench/lesson_by_ear.py --pace hurried); a patient pupil hears them all
(test_patient_pupil.py)."""
import statistics
import time

from accessibility_bus import children, states
from expect import arguments, check, run
from heard import COMMIT, LOAD, MANUAL, UNLOAD
from screen_reader import heard_run, numbers_unheard
from session import wait_for
from test_lesson import CART, PILE, SEED, Lesson

PACE = 3.0
# From the key to the first sound of its announcement, at most.
FIRST_SOUND = 1.0


class HurriedLesson(Lesson):
    """The lesson's keys, one every PACE seconds; each press's announcement
    is then found in the speech log."""

    def key(self, name):
        time.sleep(max(0.0, self.last_key + PACE - time.time()))
        super().key(name)


def main():
    def options(parser):
        parser.add_argument("--fixed-pile", required=True, help="the program on seeded piles (fixed_pile_program)")
    args = arguments(options)
    with heard_run("hurried-pupil", args, "bg_BG.UTF-8", time_limit=80, speech="real",
                   program=[args.fixed_pile, str(SEED)]) as run_:
        lesson = HurriedLesson(run_)
        wait_for(lesson.keys.focused, "a control to have the focus at start-up")
        window = run_.window
        lesson.focus(window.button(MANUAL))
        lesson.press("Return", MANUAL, "Пореден курс", shows=True)
        lesson.focus(window[("List1", PILE)])
        for _ in range(2):
            lesson.choose_top_stone(again=False)
            lesson.press("Return", LOAD, "Enter on the pile")
        lesson.key("Tab")
        wait_for(lambda: lesson.keys.focused() == window[("List1", CART)], "Tab to the cart")
        cart = window[("List1", CART)]
        lesson.key("Down")
        # Down chooses the row the pupil's place in the cart is on.
        row = wait_for(lambda: next((i for i, item in enumerate(children(cart)) if "selected" in states(item)),
                                    None), "Down to choose a stone in the cart")
        lesson.model.step("select", CART, row)
        lesson.press("Return", UNLOAD, "Enter on the cart")
        lesson.key("shift+Tab")
        wait_for(lambda: lesson.keys.focused() == window[("List1", PILE)], "Shift+Tab to the pile")
        lesson.press("ctrl+Return", COMMIT, "Ctrl+Enter", shows=True)
        # The pupil's next key, which cuts what the trip's announcement has
        # not said by then.
        lesson.choose_top_stone(again=False)
        speech = run_.reader.sound
        wait_for(lambda: all(s.sounded is not None for s in speech.read()), "the speech to end", 20)

        first_sound, faults = [], []
        for what, at, utterance, sounds in speech.announcements(lesson.announced):
            if what.startswith("the top stone"):
                continue
            if not sounds:
                faults.append(f"{what}: {utterance!r} never sounded")
                continue
            first_sound.append(sounds[0].at - at)
            if sounds[0].at - at > FIRST_SOUND:
                before = [s.text for s in speech.read() if at <= s.at < sounds[0].at]
                faults.append(f"{what}: its announcement started to sound {sounds[0].at - at:.2f} s after the key, "
                              f"after {before!r}")
            unheard = numbers_unheard(utterance, sounds)
            print(f"{what}: first sound {sounds[0].at - at:.2f} s after the key; "
                  f"cut before {', '.join(unheard) or 'none'} of its numbers; {sounds!r}")
        print(f"key to the first sound of the announcement: median {statistics.median(first_sound):.2f} s, "
              f"worst {max(first_sound):.2f} s")
        check(not faults, "at a key every 3 s:\n  " + "\n  ".join(faults))

if __name__ == "__main__":
    run(main)
