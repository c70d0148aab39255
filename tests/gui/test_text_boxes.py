"""The text boxes by ear, with Orca speaking Bulgarian.  In the capacity box,
the log and the load box the pupil reads as a pupil reads a box: to the
start (Home), by word both ways (Ctrl+Right, Ctrl+Left, Ctrl held as a hand
holds it), to the end (End) and by character with Shift; each word is said
whole, never one letter of it, and afterwards the program still answers:
F3 is heard.  Each capacity a pupil may type (500, 750, 0, -5, abc) is said
exactly when Shift+Tab comes back into the box, never without its last
character; and on the braille display each line box shows its name and
its whole value when the focus comes to it."""
import re
import time

from expect import Layout, arguments, check, run
from heard import LOAD, MANUAL
from screen_reader import ScreenReader
from session import Session, wait_for
from test_manual import Keyboard

LOCALE = "bg_BG.UTF-8"
PILE = 0
LOG, LOAD_BOX, CAPACITY = 0, 1, 2
SPEECH_WAIT = 5

# Orca's word for selected text, after the text: "500 избрано."
SELECTED = "избрано"

# Reading a box: each key, and whether it moves by word.
READING = [("Home", False), ("ctrl+Right", True), ("ctrl+Right", True), ("ctrl+Left", True),
           ("End", False), ("ctrl+Left", True), ("shift+Left", False), ("shift+Right", False),
           ("shift+Home", False), ("ctrl+Right", True)]

CAPACITIES = ["500", "750", "0", "-5", "abc"]


def whole_in(said, text):
    """Whether `said` stands in `text` whole: no letter or digit of the text
    goes on beyond either of its ends ("50" is not whole in "500")."""
    if not said:
        return False
    left = r"(?<!\w)" if re.match(r"\w", said) else ""
    right = r"(?!\w)" if re.search(r"\w$", said) else ""
    return re.search(left + re.escape(said) + right, text) is not None


class Ear:
    """Keys as a pupil presses them, one at a time, each once Orca has done
    speaking of the last."""

    def __init__(self, session, window, reader):
        self.session = session
        self.window = window
        self.reader = reader

    def quiet(self, since):
        """Waits until Orca has said nothing new for half a second; returns
        what it said since `since`."""
        heard = -1
        still = time.monotonic()
        deadline = still + SPEECH_WAIT
        while time.monotonic() < deadline:
            now = len(self.reader.said(since))
            if now != heard:
                heard, still = now, time.monotonic()
            elif time.monotonic() - still >= 0.5:
                break
            time.sleep(0.05)
        return self.reader.said(since)

    def press(self, key):
        """Presses `key`; a modifier is held until Orca has spoken, as a hand
        holds Ctrl over the arrow.  Returns what Orca said of it."""
        mark = self.reader.mark()
        *held, last = key.split("+")
        for modifier in held:
            self.session.tool("xdotool", "keydown", modifier)
        try:
            self.window.pupil.press(last)
            said = self.quiet(mark)
        finally:
            for modifier in reversed(held):
                self.session.tool("xdotool", "keyup", modifier)
        return said


def main():
    args = arguments()
    layout = Layout(args.layout)
    with Session("text-boxes") as session:
        reader = ScreenReader(session, LOCALE)
        program = session.start_program(args.program, locale=LOCALE)
        window = program.window.bind(layout)
        keys = Keyboard(window)
        ear = Ear(session, window, reader)
        ear.quiet(0)
        problems = []

        def shown_whole(index, value, braille_mark, where):
            """A braille line since `braille_mark` holds the box's name and
            `value` whole."""
            name = layout.control("Text1", index)["name"]
            try:
                reader.wait_shown(braille_mark, lambda lines: any(name in line and whole_in(value, line)
                                                                  for line in lines),
                                  f"{name!r} holding {value!r}", SPEECH_WAIT)
            except AssertionError as error:
                problems.append(f"{where}: {error}")

        def read_box(index, where):
            box = window[("Text1", index)]
            braille_mark = reader.braille_mark()
            keys.focus(box)
            ear.quiet(0)
            text = box.queryText()
            whole = text.getText(0, -1)
            if index != LOG:  # the log shows the line the caret is on
                shown_whole(index, whole, braille_mark, where)

            def caret(after):
                """The caret, read from the program, which must answer at once:
                a program caught in a loop answers nothing until the bus gives
                up."""
                began = time.monotonic()
                offset = text.caretOffset
                check(time.monotonic() - began < 3, f"the program stopped answering after {after} in {where}")
                return offset

            at = caret("the focus")
            for key, by_word in READING:
                said = ear.press(key)
                print(f"{where}, {key}: {said!r}")
                before, at = at, caret(key)
                # A word key that moves the caret says the word it moved by,
                # whole (Qt's own word steps stop at signs too: "." is one).
                if by_word and at != before and not any(whole_in(u.strip(), whole) for u in said):
                    problems.append(f"{key} in {where} said no whole word: {said!r}")
            # The program still answers: F3 says the capacity and the pile.
            capacity = window.form()["capacity"]
            stones = str(window[("List1", PILE)].childCount)
            mark = reader.mark()
            window.pupil.press("F3")
            reader.wait_said(mark, lambda said: any({capacity, stones} <= set(re.findall(r"[-\w]+", u))
                                                    for u in said),
                             f"the state on F3 after reading {where}", SPEECH_WAIT)

        read_box(CAPACITY, "the capacity box")
        capacity = window[("Text1", CAPACITY)]
        for value in CAPACITIES:
            keys.focus(capacity)
            if window.form()["capacity"] != value:
                window.pupil.press("ctrl+a")
                window.pupil.type(value)
                wait_for(lambda: window.form()["capacity"] == value, f"{value!r} in the capacity box")
            ear.press("Tab")
            check(keys.focused() != capacity, "Tab left the capacity box")
            braille_mark = reader.braille_mark()
            said = ear.press("shift+Tab")
            check(keys.focused() == capacity, "Shift+Tab came back to the capacity box")
            shown_whole(CAPACITY, value, braille_mark, f"back into the box holding {value!r}")
            print(f"back into the capacity box holding {value!r}: {said!r}")
            selected = [m.group(1) for m in (re.fullmatch(rf"(.*) {SELECTED}\.?", u.strip()) for u in said) if m]
            prefixes = {value[:n] for n in range(1, len(value))}
            cut = [u for u in said if prefixes & set(u.split())]
            if not selected or any(x != value for x in selected) or cut:
                problems.append(f"back into the box holding {value!r}, Orca said {said!r}")
        window.pupil.press("ctrl+a")
        window.pupil.type("500")
        wait_for(lambda: window.form()["capacity"] == "500", "500 in the capacity box again")

        read_box(LOG, "the log")
        # The load box holds a load once a stone is on the cart.
        keys.press(MANUAL)
        keys.choose(PILE, 0)
        keys.press(LOAD)
        wait_for(lambda: window.form()["load"], "a load in the load box")
        read_box(LOAD_BOX, "the load box")

        check(not problems, "the text boxes by ear:\n  " + "\n  ".join(problems))
        status = session.close_program(program)
        check(status == 0, f"the program ended with status {status}:\n{program.output()}")


if __name__ == "__main__":
    run(main)
