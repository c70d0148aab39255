"""What a pupil who cannot see the screen hears, with Orca speaking in the
language of --locale (the program runs in it too): every control in tab
order by its name and description, a list by its name on the braille
display too; after each of the six buttons, pressed by key, what the press
made: the report's summary, the pile, the new load, the trip line, the
fresh pile, without the pupil moving, each also on the braille display;
and the window there by its name, not its caption.  The names and
descriptions come from the layout table and the results from the logic's
own run of the same steps."""
import time

from expect import SEPARATORS, arguments, check, run, wait_until_shows
from heard import expected_parts, said_between_echo_and, spoken_with, summary_lines
from screen_reader import heard_run
from session import wait_for
from test_manual import Keyboard
from test_report import read_pile

NEW_PILE, LOAD, UNLOAD, COMMIT, REPORT, MANUAL = range(6)
PILE, CART = 0, 1

# The kinds of control that Tab stops at (an enabled button only).
FOCUSABLE = ("log", "list", "line", "button")

# The longest wait for what a press makes to be said.  The time each took is
# printed, not checked.
SPEECH_WAIT = 5


def check_tab_order(window, reader, layout, enabled):
    """Tab from the focused control round the window: at each stop Orca says
    the control's name and its description."""
    keys = Keyboard(window)
    order = [c for c in sorted(layout.controls, key=lambda c: c["tabIndex"]) if c["kind"] in FOCUSABLE
             and (c["kind"] != "button" or enabled[c["index"]])]
    at = wait_for(keys.focused, "a control to have the focus at start-up")
    start = next(i for i, c in enumerate(order) if window[(c["array"], c["index"])] == at)
    problems = []
    for step in range(1, len(order) + 1):
        c = order[(start + step) % len(order)]
        wanted = window[(c["array"], c["index"])]
        mark = reader.mark()
        shown_at = reader.braille_mark()
        window.pupil.press("Tab")
        wait_for(lambda: keys.focused() == wanted, f"Tab to reach {c['name']!r}")
        parts = [c["name"]] + ([c["toolTip"]] if c["toolTip"] else [])
        try:
            reader.wait_said(mark, lambda said: all(spoken_with(said, [p]) for p in parts),
                             f"{c['array']}({c['index']}) by its name and description", SPEECH_WAIT)
            if c["kind"] == "list":
                # A list on the braille display by its name, which Orca
                # takes from the label over it.
                reader.wait_shown(shown_at, lambda lines: any(c["name"] in line.split() for line in lines),
                                  f"{c['array']}({c['index']}) by its name", SPEECH_WAIT)
        except AssertionError as error:
            problems.append(str(error))
    check(not problems, "Tab round the window:\n  " + "\n  ".join(problems))


class Presses:
    """The six buttons pressed by key, and what Orca says after each."""

    def __init__(self, window, reader, layout, model):
        self.window = window
        self.reader = reader
        self.model = model
        self.keys = Keyboard(window)
        self.layout = layout
        self.pile_name = layout.control("List1", PILE)["name"]
        self.load_name = layout.control("Text1", 1)["name"]
        self.latencies = {}
        self.key = "space"

    def press(self, button, what):
        """Presses `button` with Space and Return in turn; returns the mark
        before the press."""
        face = self.window.button(button)
        moved = self.keys.focused() != face
        focused_at = self.reader.mark()
        self.keys.focus(face)
        if moved:
            # What Orca says of the button the focus came to is over before
            # the key, which is then the last thing before the announcement.
            control = self.layout.control("Command1", button)
            last = control["toolTip"] or control["name"]
            self.reader.wait_said(focused_at, lambda said: any(last in u for u in said),
                                  f"the button {control['name']!r} as the focus came to it", SPEECH_WAIT)
        mark = self.reader.mark()
        self.braille_at = self.reader.braille_mark()
        self.started = time.monotonic()
        self.window.pupil.press(self.key)
        self.key = "Return" if self.key == "space" else "space"
        self.what = what
        return mark

    def heard(self, mark, test, what):
        self.reader.wait_said(mark, test, f"{what} after {self.what!r}", SPEECH_WAIT)
        self.latencies[self.what] = time.monotonic() - self.started
        print(f"after {self.what!r}: {self.reader.said(mark)!r}")

    def outcome_heard(self, mark, state):
        """The announcement carries what the logic says the press came to,
        and comes first: after the key's echo (an echo ends with a blank)
        Orca says nothing of a new focus or row before it.  What it still
        had to say of the button the focus came to may come before the
        echo."""
        parts = expected_parts(state, self.pile_name)
        self.heard(mark, lambda said: spoken_with(said, parts), f"{state['outcome']['kind']} {parts!r}")
        between = said_between_echo_and(self.reader.said(mark), parts)
        check(not between, f"after {self.what!r} Orca said {between!r} before the announcement")
        self.reader.wait_shown(self.braille_at, lambda lines: spoken_with(lines, parts),
                               f"{state['outcome']['kind']} {parts!r} after {self.what!r}", SPEECH_WAIT)

    def new_pile(self):
        before = read_pile(self.window)
        mark = self.press(NEW_PILE, "Нов обем")
        wait_for(lambda: self.window.form()["log"] == "" and read_pile(self.window) != before,
                 "a new pile dealt")
        # The logic deals the pile the program dealt.
        self.model.step("deal", *read_pile(self.window))
        expected = self.model.step("click", NEW_PILE)
        wait_until_shows(self.window, expected, "a new pile")
        self.outcome_heard(mark, expected)

    def report(self):
        mark = self.press(REPORT, "Минимален")
        expected = self.model.step("click", REPORT)
        wait_until_shows(self.window, expected, "the report")
        lines = expected["log"].split("\r\n")
        blank = lines.index("")
        plan = lines[blank + 1].strip()
        check(len(summary_lines(expected["log"])) >= 3 and plan,
              f"the logic's report has no summary and plan: {lines[:8]!r}")
        self.outcome_heard(mark, expected)
        # The summary alone: the plan below it is read from the log.
        said = spoken_with(self.reader.said(mark), expected_parts(expected, self.pile_name))
        check(plan not in said and lines[blank + 2].strip() not in said,
              f"Orca read the plan ({plan!r}) with the summary: {said!r}")

    def start_manual(self):
        mark = self.press(MANUAL, "Пореден курс")
        expected = self.model.step("click", MANUAL)
        wait_until_shows(self.window, expected, "manual trips started")
        self.outcome_heard(mark, expected)

    def load_or_unload(self, button, list_index, row, what):
        self.keys.choose(list_index, row)
        self.model.step("select", list_index, row)
        mark = self.press(button, what)
        expected = self.model.step("click", button)
        wait_until_shows(self.window, expected, what)
        check(expected["load"], f"the logic leaves the load empty after {what!r}")
        self.outcome_heard(mark, expected)

    def commit(self):
        mark = self.press(COMMIT, "Нов курс")
        expected = self.model.step("click", COMMIT)
        wait_until_shows(self.window, expected, "a trip sent off")
        check(expected["outcome"]["kind"] == "trip sent", f"the logic sent no trip off: {expected['outcome']}")
        self.outcome_heard(mark, expected)


def main():
    args = arguments(lambda p: p.add_argument("--locale", required=True, choices=sorted(SEPARATORS)))
    began = time.monotonic()
    with heard_run(f"screen-reader-{args.locale}", args, args.locale) as run_:
        print(f"The desktop, Orca and the program started in {time.monotonic() - began:.2f} s")
        window, reader, model = run_.window, run_.reader, run_.model
        # The window on the braille display as Orca met it at start-up: by
        # its name (after the application's), never by the caption's address.
        name = run_.layout.window_name
        reader.wait_shown(0, lambda lines: any(line == name or line.endswith(" " + name) for line in lines),
                          f"the window named {name!r}", SPEECH_WAIT)

        check_tab_order(window, reader, run_.layout, model.state["enabled"])

        presses = Presses(window, reader, run_.layout, model)
        presses.new_pile()
        presses.report()
        presses.start_manual()
        presses.load_or_unload(LOAD, PILE, 2, "Товари")
        presses.load_or_unload(LOAD, PILE, 5, "Товари")
        presses.load_or_unload(UNLOAD, CART, 0, "Разтовари")
        presses.commit()
        for what, seconds in presses.latencies.items():
            print(f"{what}: said {seconds:.2f} s after the key")


if __name__ == "__main__":
    run(main)
