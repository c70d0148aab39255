"""The lesson by ear, keys only, with Orca speaking in the language of
--locale: the task statement's question by its key (F1), the report, then the whole
manual run to the empty pile (or its first --trips trips), the pupil taking the top stone each time (Down
chooses it, Enter loads it), the first cart loaded over its capacity and
its last stone unloaded from the cart (Enter there), each trip sent off
from the pile (Ctrl+Enter) when the next stone would not fit; at the end
the last announcement again (F2) and the state (F3).  Every announcement
is checked against the logic's own run of the same steps (model_replay's
outcome: the numbers, full or not, the trip count), every chosen stone is
heard, the last one too, and the keys, the words said and the time from
each key to its announcement are printed."""
import time

from expect import Layout, arguments, check, replay_from_start, run, wait_until_shows
from heard import COMMIT, LOAD, MANUAL, REPORT, UNLOAD, expected_parts, holds_in_order, spoken_with
from screen_reader import _SPOKEN, ScreenReader
from session import Session, wait_for
from test_manual import Keyboard
from test_report import SEPARATORS

PILE, CART = 0, 1
SPEECH_WAIT = 5


class Transcript:
    """What Orca has said, read from its debug file as it grows: a lesson's
    hundred waits would otherwise read the whole file afresh each time."""

    def __init__(self, reader):
        self.reader = reader
        self.spoken = []
        self._read = 0
        self._partial = ""

    def said(self, since=0):
        self.reader._alive(self.reader.orca, "orca")
        try:
            with open(self.reader.debug_file, encoding="utf-8", errors="replace") as log:
                log.seek(self._read)
                added = log.read()
                self._read = log.tell()
        except FileNotFoundError:
            added = ""
        lines = (self._partial + added).split("\n")
        self._partial = lines.pop()
        self.spoken += [m.group(1) for m in map(_SPOKEN.search, lines) if m]
        return self.spoken[since:]

    def mark(self):
        return len(self.said())

    def wait_said(self, since, test, what, timeout):
        try:
            return wait_for(lambda: test(self.said(since)), what, timeout)
        except AssertionError:
            raise AssertionError(f"Orca did not say {what} within {timeout} s; it said: "
                                 f"{self.said(since)!r}") from None


class Lesson:
    def __init__(self, window, reader, layout, model):
        self.window, self.layout, self.model = window, layout, model
        self.reader = Transcript(reader)
        self.keys = Keyboard(window)
        self.pile_name = layout.control("List1", PILE)["name"]
        self.pressed = 0
        self.latencies = []
        self.started_at = self.reader.mark()

    def key(self, name):
        self.pressed += 1
        self.window.pupil.press(name)

    def focus(self, control):
        """Tab to `control`, each Tab counted."""
        while self.keys.focused() != control:
            current = self.keys.focused()
            self.key("Tab")
            wait_for(lambda: self.keys.focused() != current, "Tab to move the focus")

    def heard(self, mark, began, parts, what):
        """Waits for an utterance since `mark` that holds `parts`; the time
        from the key (at `began`) to it is kept."""
        self.reader.wait_said(mark, lambda said: spoken_with(said, parts), f"{what}: {parts!r}", SPEECH_WAIT)
        self.latencies.append((time.monotonic() - began, what))
        print(f"{what}: {spoken_with(self.reader.said(mark), parts)!r}")

    def press(self, key, button, what, shows=False):
        """`key` clicks `button` where the focus is; the announcement must carry
        what the logic says the click came to.  `shows`: the window is then
        checked against the logic's model too (after each trip, which keeps
        the run lean: a stone's moves are checked by what is said of them)."""
        mark = self.reader.mark()
        began = time.monotonic()
        self.key(key)
        expected = self.model.step("click", button)
        parts = expected_parts(expected, self.pile_name)
        self.heard(mark, began, parts, what)
        if key == "Return" and button == LOAD:
            # Enter in the pile, after the chosen stone was heard: only the
            # key's echo (it ends with a blank) comes before the outcome, no
            # row of either list.
            said = self.reader.said(mark)
            before = said[:said.index(spoken_with(said, parts))]
            check(all(u.endswith(" ") for u in before), f"Orca said {before!r} before the outcome of {what!r}")
        if shows:
            wait_until_shows(self.window, expected, what)
        return expected

    def statement(self):
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("F1")
        lines = [line.strip() for line in self.layout.statement.split("\r\n") if line.strip()]
        # The question first, then the keys that page on through the statement.
        self.reader.wait_said(mark, lambda said: holds_in_order(" ".join(said), [lines[-1], "F1", "Shift+F1"]),
                              "the task statement's question by F1", SPEECH_WAIT)
        self.latencies.append((time.monotonic() - began, "F1"))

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

    def manual_run(self, trips):
        """Trips sent off until the pile is empty, or `trips` of them."""
        self.focus(self.window[("List1", PILE)])
        overloaded_once = False
        while True:
            state = self.model.state
            self.choose_top_stone(again=len(state["pile"]) == 1)
            shown = self.press("Return", LOAD, "Enter on the pile")
            if shown["outcome"]["kind"] == "overloaded":
                check(not overloaded_once, "the cart went over its capacity a second time")
                overloaded_once = True
                self.key("Tab")
                wait_for(lambda: self.keys.focused() == self.window[("List1", CART)], "Tab to the cart")
                self.press("Return", UNLOAD, "Enter on the cart")
                self.key("shift+Tab")
                wait_for(lambda: self.keys.focused() == self.window[("List1", PILE)], "Shift+Tab to the pile")
                shown = self.model.state
            else:
                room = int(shown["outcome"]["room"])
                if not overloaded_once or (shown["pile"] and int(shown["pile"][0]) <= room):
                    continue
            shown = self.press("ctrl+Return", COMMIT, "Ctrl+Enter", shows=True)
            if shown["outcome"]["kind"] == "run finished" or shown["outcome"]["trips"] == trips:
                return shown

    def end(self, last):
        """The last announcement again by F2, then the state by F3."""
        o = last["outcome"]
        if o["kind"] == "run finished":
            check(o["trips"] >= o["minimum"] and o["fullTrips"] <= o["trips"],
                  f"the run's tally makes no sense: {o}")
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("F2")
        self.heard(mark, began, expected_parts(last, self.pile_name), "the last announcement again by F2")
        mark = self.reader.mark()
        began = time.monotonic()
        self.key("F3")
        self.heard(mark, began, ["Товар 0", o["capacity"], str(o["stonesLeft"]), str(o["trips"]), "от тях",
                                 str(o["fullTrips"])], "the state by F3")

    def words(self):
        return sum(len(u.split()) for u in self.reader.said(self.started_at))


def main():
    def options(parser):
        parser.add_argument("--locale", required=True, choices=sorted(SEPARATORS))
        parser.add_argument("--trips", type=int, default=0,
                            help="end the manual run after so many trips (0: at the empty pile)")
    args = arguments(options)
    layout = Layout(args.layout)
    with Session(f"lesson-{args.locale}", time_limit=170) as session:
        reader = ScreenReader(session, args.locale)
        program = session.start_program(args.program, locale=args.locale)
        window = program.window.bind(layout)
        model = replay_from_start(window, layout, args.model, SEPARATORS[args.locale])
        lesson = Lesson(window, reader, layout, model)
        wait_for(lesson.keys.focused, "a control to have the focus at start-up")

        lesson.statement()
        lesson.focus(window.button(REPORT))
        lesson.press("Return", REPORT, "Минимален", shows=True)
        lesson.focus(window.button(MANUAL))
        lesson.press("Return", MANUAL, "Пореден курс", shows=True)
        last = lesson.manual_run(args.trips)
        lesson.end(last)

        o = last["outcome"]
        print(f"{o['trips']} trips, {o['fullTrips']} full, minimum {o['minimum']}, {o['stonesLeft']} stones left")
        print(f"keys: {lesson.pressed}; words said: {lesson.words()}")
        times = sorted(seconds for seconds, _ in lesson.latencies)
        worst = max(lesson.latencies)
        print(f"key to announcement: median {times[len(times) // 2]:.2f} s, worst {worst[0]:.2f} s ({worst[1]})")
        model.close()
        status = session.close_program(program)
        check(status == 0, f"the program ended with status {status}:\n{program.output()}")


if __name__ == "__main__":
    run(main)
