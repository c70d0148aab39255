"""Manual trips, once by mouse and once by keyboard alone (Tab, the arrow
keys, Enter and Space): stones loaded, a cart loaded over its capacity,
unloaded, trips sent off.  After every step the window shows what the logic
library makes of the same steps; the pile, the cart and the trips in the log
hold exactly the stones of the starting pile between them; and the load box
shows the cart's sum."""
import re
from collections import Counter

from expect import Layout, Model, arguments, check, run, wait_until_shows
from session import Session, wait_for
from accessibility_bus import children, extents, states

NEW_PILE, LOAD, UNLOAD, COMMIT, REPORT, MANUAL = range(6)
PILE, CART = 0, 1


class Mouse:
    """Chooses rows and presses buttons by clicking them."""

    def __init__(self, window):
        self.window = window

    def choose(self, list_index, row):
        check(row in self.rows_within_reach(list_index), f"row {row} is scrolled out of the list's view")
        self.window.pupil.click(children(self.window[("List1", list_index)])[row])

    def press(self, button):
        self.window.pupil.click(self.window.button(button))

    def rows_within_reach(self, list_index):
        """The rows that show whole inside the list."""
        box = self.window[("List1", list_index)]
        left, top, width, height = extents(box)
        reachable = []
        for number, row in enumerate(children(box)):
            x, y, w, h = extents(row)
            if top <= y and y + h <= top + height and "showing" in states(row):
                reachable.append(number)
        return reachable


class Keyboard:
    """Moves the focus with Tab, chooses rows with the arrow keys and presses
    buttons with Enter or Space."""

    def __init__(self, window):
        self.window = window
        self.presses = 0

    def focused(self):
        found = [c for c in self.window.controls() if "focused" in states(c)]
        return found[0] if found else None

    def focus(self, control):
        for _ in range(len(self.window.controls()) + 1):
            current = self.focused()
            if current == control:
                return
            self.window.pupil.press("Tab")
            wait_for(lambda: self.focused() != current, "Tab to move the focus")
        raise AssertionError(f"Tab never reaches {control.name!r}")

    def choose(self, list_index, row):
        box = self.window[("List1", list_index)]
        self.focus(box)

        def selected():
            chosen = [i for i, item in enumerate(children(box)) if "selected" in states(item)]
            return chosen[0] if chosen else None

        for _ in range(box.childCount + 2):
            now = selected()
            if now == row:
                return
            # With no row chosen, Down chooses the row the focus stands
            # on; from a chosen row it goes on to the next.
            key = "Down" if now is None or now < row else "Up"
            self.window.pupil.press(key)
            wait_for(lambda: selected() != now, f"{key} to choose another row")
        raise AssertionError(f"the arrow keys never choose row {row}")

    def press(self, button):
        self.focus(self.window.button(button))
        # Enter and Space both press a button; each is used in turn.
        self.presses += 1
        self.window.pupil.press("Return" if self.presses % 2 else "space")

    def rows_within_reach(self, list_index):
        return list(range(min(4, self.window[("List1", list_index)].childCount)))


def trip_weights(log):
    """The stones of each trip line in the log: the numbers before its "="."""
    return [int(w) for line in log.split("\n") if "=" in line for w in re.findall(r"\d+", line.split("=")[0])]


class Trips:
    """The steps of the manual trips, each done by the pupil in the window
    and by the logic on its model, and checked after each."""

    def __init__(self, window, model, pupil):
        self.window, self.model, self.pupil = window, model, pupil
        self.steps = 0

    def check(self, state, what):
        self.steps += 1
        what = f"step {self.steps}, {what}"
        wait_until_shows(self.window, state, what)
        shown = self.window.form()
        stones = Counter(int(w) for w in shown["pile"] + shown["cart"]) + Counter(trip_weights(shown["log"]))
        check(stones == self.start, f"{what}: pile, cart and trips hold {sorted(stones.elements())}, "
                                    f"not the starting pile {sorted(self.start.elements())}")
        # The load box shows the cart's sum from the first move on; sending
        # the cart off empties both.
        cart_sum = sum(int(w) for w in shown["cart"])
        check(shown["load"] in ("", str(cart_sum)) and (shown["load"] != "" or not shown["cart"]),
              f"{what}: the load box shows {shown['load']!r}, the cart holds {cart_sum}")
        return shown

    def press(self, button, what):
        self.pupil.press(button)
        shown = self.check(self.model.step("click", button), what)
        if button in (LOAD, UNLOAD):
            check(shown["load"] != "", f"{what}: the load box is empty after a move")
        return shown

    def choose(self, list_index, row):
        self.pupil.choose(list_index, row)
        name = "pile" if list_index == PILE else "cart"
        return self.check(self.model.step("select", list_index, row), f"choosing {name} row {row}")

    def choose_within_reach(self, list_index, nth):
        """Chooses the `nth` row of those the pupil reaches (by mouse, those
        in the list's view), or the last of them."""
        reach = self.pupil.rows_within_reach(list_index)
        return self.choose(list_index, reach[min(nth, len(reach) - 1)])

    def load(self, nth_reachable):
        self.choose_within_reach(PILE, nth_reachable)
        return self.press(LOAD, "loading")

    def overloaded(self, shown):
        return not shown["enabled"][LOAD]

    def run(self, start_rows):
        self.start = Counter(int(w) for w in start_rows)
        shown = self.press(MANUAL, "starting manual trips")
        check(shown["enabled"][LOAD] and shown["enabled"][UNLOAD] and shown["enabled"][COMMIT]
              and not shown["enabled"][REPORT] and not shown["enabled"][MANUAL] and shown["locked"],
              f"manual trips start in the wrong mode: {shown}")
        # Trip 1: stones until the cart is over its capacity; that switches
        # off loading and sending off.
        for stone in range(len(start_rows)):
            shown = self.load(stone % 3)
            if self.overloaded(shown):
                break
        check(int(shown["load"]) > int(shown["capacity"]), f"the cart never went over its capacity: {shown}")
        check(self.overloaded(shown) and not shown["enabled"][COMMIT],
              f"the cart over its capacity still loads or leaves: {shown}")
        # The way out: the first stone in view goes back to the end of the
        # pile.
        self.choose_within_reach(CART, 0)
        shown = self.press(UNLOAD, "unloading")
        check(shown["enabled"][LOAD] and shown["enabled"][COMMIT], "unloading does not switch loading back on")
        self.press(COMMIT, "sending the first trip off")
        # Trip 2: two stones, with "Товари" pressed a second time in between,
        # when no pile row is chosen any more (it moves nothing); one stone
        # taken back; the trip sent off.
        self.load(0)
        self.press(LOAD, "loading")
        self.load(1)
        self.choose_within_reach(CART, 1)
        self.press(UNLOAD, "unloading")
        self.press(COMMIT, "sending the second trip off")
        # Trip 3: an empty cart sent off.
        self.press(COMMIT, "sending an empty cart off")


def main():
    args = arguments(lambda p: p.add_argument("--input", required=True, choices=("mouse", "keyboard")))
    layout = Layout(args.layout)
    with Session(f"manual-{args.input}") as session:
        program = session.start_program(args.program)
        window = program.window.bind(layout)
        model = Model(args.model)
        model.set_log(layout.statement)
        start_rows = [row.name for row in children(window[("List1", PILE)])]
        wait_until_shows(window, model.step("pile", *start_rows), "start-up")
        pupil = Mouse(window) if args.input == "mouse" else Keyboard(window)
        Trips(window, model, pupil).run(start_rows)
        model.close()
        status = session.close_program(program)
        check(status == 0, f"the program ended with status {status}:\n{program.output()}")


if __name__ == "__main__":
    run(main)
