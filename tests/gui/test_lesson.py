"""The lesson by ear, keys only, with Orca speaking in the language of
--locale, on a fixed pile (the program of --fixed-pile, which deals its
piles from a seeded source): the task statement's question by its key (F1); the
report for a capacity it cannot use, pressed twice (the second press
changes nothing), and typing into the box it locked; a new pile, the
capacity typed and the report with its plan; then the whole manual run to
the empty pile, the pupil taking the top stone each time (Down chooses it,
Enter loads it).  The empty cart is sent off first (Ctrl+Enter); the first
cart is loaded until it is exactly full and then over its capacity, Enter
on the pile is refused, its last stone is unloaded from the cart (Enter
there), which leaves it exactly full again, and Enter on the pile with no
stone chosen loads nothing; each later trip is sent off from the pile
(Ctrl+Enter) when the next stone would not fit.  At the end the last
announcement again (F2) and the state (F3).  Every announcement is checked
against the logic's own run of the same steps (model_replay's outcome: the
numbers, full or not, the trip count), by ear and on the braille display
(the same facts in a line Orca shows, in characters the Bulgarian braille
tables write, as are the controls' names and the statement), every chosen
stone is heard, the last one too, and the lesson fails unless every kind
of outcome was heard, a cart exactly full among them; the keys, the words
said and the time from each key to its announcement are printed."""
import time

from expect import SEPARATORS, arguments, check, run, wait_until_shows
from heard import (COMMIT, LOAD, MANUAL, NEW_PILE, REPORT, UNLOAD, expected_parts, holds_in_order,
                   said_between_echo_and, spoken_with, unwritten_in_braille)
from screen_reader import heard_run
from session import wait_for
from test_manual import Keyboard
from test_report import read_pile

PILE, CART = 0, 1
CAPACITY = ("Text1", 2)
SPEECH_WAIT = 5

# The fixed pile: the second pile seed 144 deals (the one "Нов обем" deals
# after start-up) begins with seven stones of 897 in all, none heavier than
# that, and its plan for 897 has full trips.  So the first cart is exactly
# full after its seventh stone and too heavy after its eighth, and the run
# has a full trip.
SEED = 144
CAPACITY_TEXT = "897"
# A capacity the report cannot use: it writes no plan, and "Минимален"
# stays on.
UNUSABLE_CAPACITY = "0"

# Every kind of outcome model_replay names, each of which the lesson hears.
KINDS = {"unchanged", "no stone chosen", "pile dealt", "loaded", "overloaded", "unloaded", "trip sent",
         "empty trip sent", "run finished", "report"}


class Lesson:
    def __init__(self, run_):
        self.window, self.layout, self.model = run_.window, run_.layout, run_.model
        self.reader = run_.reader
        self.keys = Keyboard(self.window)
        self.pile_name = self.layout.control("List1", PILE)["name"]
        self.pressed = 0
        self.latencies = []
        self.outcomes = []  # what each press came to, as the logic has it
        self.started_at = self.reader.mark()
        self.braille_at = self.reader.braille_mark()  # before the last key
        self.last_key = 0.0  # its time.time()
        self.announced = []  # (what, the key's time.time(), the utterance heard)

    def key(self, name):
        self.pressed += 1
        self.braille_at = self.reader.braille_mark()
        self.last_key = time.time()
        self.window.pupil.press(name)

    def focus(self, control, key="Tab"):
        """`key` (Tab, or Shift+Tab the other way) to `control`, each key
        counted."""
        while self.keys.focused() != control:
            current = self.keys.focused()
            self.key(key)
            wait_for(lambda: self.keys.focused() != current, f"{key} to move the focus")

    def heard(self, mark, began, parts, what):
        """Waits for an utterance since `mark` that holds `parts`; the time
        from the key (at `began`) to it is kept.  The braille display then
        shows the same facts, in a line of its own since the last key."""
        self.reader.wait_said(mark, lambda said: spoken_with(said, parts), f"{what}: {parts!r}", SPEECH_WAIT)
        self.latencies.append((time.monotonic() - began, what))
        utterance = spoken_with(self.reader.said(mark), parts)
        self.announced.append((what, self.last_key, utterance))
        print(f"{what}: {utterance!r}")
        self.shown(lambda lines: spoken_with(lines, parts), f"{what}: {parts!r}")

    def shown(self, test, what):
        line = self.reader.wait_shown(self.braille_at, test, what, SPEECH_WAIT)
        check(not unwritten_in_braille(line), f"braille cannot write {unwritten_in_braille(line)!r} of {line!r}")

    def list_shown(self, index):
        """The list the last key took the focus to, by its name on the
        braille display."""
        name = self.layout.control("List1", index)["name"]
        self.shown(lambda lines: next((line for line in lines if name in line.split()), None),
                   f"the list {name!r} by its name")

    def press(self, key, button, what, shows=False):
        """`key` clicks `button` where the focus is; the announcement must carry
        what the logic says the click came to.  `shows`: the window is then
        checked against the logic's model too (after each trip, which keeps
        the run lean: a stone's moves are checked by what is said of them)."""
        mark = self.reader.mark()
        began = time.monotonic()
        self.key(key)
        expected = self.model.step("click", button)
        self.outcomes.append(expected["outcome"])
        parts = expected_parts(expected, self.pile_name)
        self.heard(mark, began, parts, what)
        if key == "Return" and button == LOAD:
            # Enter in the pile, after the chosen stone was heard: only the
            # key's echo (it ends with a blank) comes before the outcome, no
            # row of either list.
            between = said_between_echo_and(self.reader.said(mark), parts)
            check(not between, f"Orca said {between!r} before the outcome of {what!r}")
        if shows:
            wait_until_shows(self.window, expected, what)
        return expected

    def refused(self, key, button, what):
        """`key` where its button is off: nothing happens, and what is said
        names the button."""
        mark = self.reader.mark()
        began = time.monotonic()
        self.key(key)
        self.heard(mark, began, [self.layout.control("Command1", button)["name"]], what)

    def statement(self):
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("F1")
        lines = [line.strip() for line in self.layout.statement.split("\r\n") if line.strip()]
        # The question first, then the keys that page on through the statement.
        self.reader.wait_said(mark, lambda said: holds_in_order(" ".join(said), [lines[-1], "F1", "Shift+F1"]),
                              "the task statement's question by F1", SPEECH_WAIT)
        self.latencies.append((time.monotonic() - began, "F1"))
        self.shown(lambda shown: spoken_with(shown, [lines[-1], "F1", "Shift+F1"]),
                   "the task statement's question by F1")

    def type_capacity(self, text):
        self.focus(self.window[CAPACITY])
        self.key("ctrl+a")
        self.window.pupil.type(text)
        wait_until_shows(self.window, self.model.step("type", text), f"{text!r} typed as the capacity")

    def type_into_locked_capacity(self):
        """Typing into the locked box changes nothing, and what is said
        names the button that unlocks it."""
        self.focus(self.window[CAPACITY])
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("1")
        self.heard(mark, began, [self.layout.control("Command1", NEW_PILE)["name"]],
                   "typing into the locked capacity box")
        wait_until_shows(self.window, self.model.state, "the locked capacity box after typing")

    def reports(self):
        """The report for a capacity it cannot use, twice; typing into the
        box it locked; a new pile, the capacity and the report with its
        plan."""
        self.type_capacity(UNUSABLE_CAPACITY)
        self.focus(self.window.button(REPORT))
        self.press("Return", REPORT, "Минимален with a capacity it cannot use", shows=True)
        self.press("Return", REPORT, "Минимален again", shows=True)
        self.type_into_locked_capacity()
        self.focus(self.window.button(NEW_PILE))
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("Return")
        # The program deals the pile; the logic deals the same one, from the
        # rows the window shows.
        wait_for(lambda: self.window.form()["log"] == "", "Нов обем to deal a new pile")
        self.model.step("deal", *read_pile(self.window))
        expected = self.model.step("click", NEW_PILE)
        self.outcomes.append(expected["outcome"])
        self.heard(mark, began, expected_parts(expected, self.pile_name), "Нов обем")
        wait_until_shows(self.window, expected, "the new pile")
        self.type_capacity(CAPACITY_TEXT)
        self.focus(self.window.button(REPORT))
        self.press("Return", REPORT, "Минимален", shows=True)

    def choose_top_stone(self, again):
        """Down chooses the top stone, whose weight Orca says; `again`: the
        pupil has left the list and comes back to it first."""
        pile = self.window[("List1", PILE)]
        if again:
            self.key("Tab")
            wait_for(lambda: self.keys.focused() != pile, "Tab to leave the pile")
            self.key("shift+Tab")
            wait_for(lambda: self.keys.focused() == pile, "Shift+Tab back to the pile")
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("Down")
        stone = self.model.step("select", PILE, 0)["pile"][0]
        self.heard(mark, began, [stone], f"the top stone {stone} chosen by Down")
        if not again:
            # Orca's place stayed in the pile through the press before: the
            # list is not named again.
            said = self.reader.said(mark)
            before = said[:said.index(spoken_with(said, [stone]))]
            check(not any(self.pile_name in u for u in before), f"Orca said {before!r} before the stone {stone}")

    def overload_undone(self):
        """After the overload: Enter on the pile refused, the last stone
        unloaded by Enter on the cart, and Enter on the pile with no stone
        chosen."""
        self.refused("Return", LOAD, "Enter on the pile with Товари off")
        self.key("Tab")
        wait_for(lambda: self.keys.focused() == self.window[("List1", CART)], "Tab to the cart")
        self.list_shown(CART)
        self.press("Return", UNLOAD, "Enter on the cart")
        mark = self.reader.mark()
        self.key("shift+Tab")
        wait_for(lambda: self.keys.focused() == self.window[("List1", PILE)], "Shift+Tab to the pile")
        # Orca names the pile it came back to before the pupil presses on.
        self.reader.wait_said(mark, lambda said: any(self.pile_name in u for u in said),
                              "the pile named after Shift+Tab", SPEECH_WAIT)
        self.list_shown(PILE)
        self.press("Return", LOAD, "Enter on the pile with no stone chosen")

    def manual_run(self):
        """Trips sent off until the pile is empty."""
        self.focus(self.window[("List1", PILE)])
        self.press("ctrl+Return", COMMIT, "Ctrl+Enter with the cart empty")
        overloaded_once = False
        while True:
            state = self.model.state
            self.choose_top_stone(again=len(state["pile"]) == 1)
            shown = self.press("Return", LOAD, "Enter on the pile")
            if shown["outcome"]["kind"] == "overloaded":
                check(not overloaded_once, "the cart went over its capacity a second time")
                overloaded_once = True
                self.overload_undone()
                shown = self.model.state
            else:
                room = int(shown["outcome"]["room"])
                if not overloaded_once or (shown["pile"] and int(shown["pile"][0]) <= room):
                    continue
            shown = self.press("ctrl+Return", COMMIT, "Ctrl+Enter", shows=True)
            if shown["outcome"]["kind"] == "run finished":
                return shown

    def end(self, last):
        """The last announcement again by F2, then the state by F3."""
        o = last["outcome"]
        check(o["trips"] >= o["minimum"] and o["fullTrips"] <= o["trips"], f"the run's tally makes no sense: {o}")
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("F2")
        self.heard(mark, began, expected_parts(last, self.pile_name), "the last announcement again by F2")
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("F3")
        self.heard(mark, began, ["Товар 0", o["capacity"], str(o["stonesLeft"]), str(o["trips"]), "от тях",
                                 str(o["fullTrips"])], "the state by F3")

    def check_reach(self):
        """The fixed pile reached every outcome it is there for."""
        kinds = {o["kind"] for o in self.outcomes}
        reached = {
            "every kind of outcome": KINDS <= kinds,
            "a stone that makes the cart exactly full": any(
                o["kind"] == "loaded" and o["room"] == "0" for o in self.outcomes),
            "an unload that leaves the cart exactly full": any(
                o["kind"] == "unloaded" and o["room"] == "0" for o in self.outcomes),
            "a full trip": any(o["kind"] in ("trip sent", "run finished") and o["full"] for o in self.outcomes),
            "a plan with full trips": any(o["kind"] == "report" and o["planFullTrips"] for o in self.outcomes),
            "a report with no plan": any(o["kind"] == "report" and not o["planTrips"] for o in self.outcomes),
        }
        missing = [what for what, done in reached.items() if not done]
        check(not missing, f"the lesson's pile did not give {', '.join(missing)} (kinds heard: {sorted(kinds)}, "
                           f"missing: {sorted(KINDS - kinds)})")

    def words(self):
        return sum(len(u.split()) for u in self.reader.said(self.started_at))


def main():
    def options(parser):
        parser.add_argument("--locale", required=True, choices=sorted(SEPARATORS))
        parser.add_argument("--fixed-pile", required=True, help="the program on seeded piles (fixed_pile_program)")
    args = arguments(options)
    with heard_run(f"lesson-{args.locale}", args, args.locale, time_limit=170,
                   program=[args.fixed_pile, str(SEED)]) as run_:
        lesson = Lesson(run_)
        wait_for(lesson.keys.focused, "a control to have the focus at start-up")
        layout = run_.layout
        for text in [layout.window_name, layout.statement] + [c[key] for c in layout.controls
                                                                for key in ("name", "toolTip")]:
            check(not unwritten_in_braille(text), f"braille cannot write {unwritten_in_braille(text)!r} of {text!r}")

        lesson.statement()
        lesson.reports()
        lesson.focus(run_.window.button(MANUAL))
        lesson.press("Return", MANUAL, "Пореден курс", shows=True)
        last = lesson.manual_run()
        lesson.end(last)
        lesson.check_reach()

        o = last["outcome"]
        print(f"{o['trips']} trips, {o['fullTrips']} full, minimum {o['minimum']}")
        print(f"keys: {lesson.pressed}; words said: {lesson.words()}")
        times = sorted(seconds for seconds, _ in lesson.latencies)
        worst = max(lesson.latencies)
        print(f"key to announcement: median {times[len(times) // 2]:.2f} s, worst {worst[0]:.2f} s ({worst[1]})")


if __name__ == "__main__":
    run(main)
