"""The minimum-trips report, by mouse, under one locale: for the pile the
window shows and each capacity text typed with real keys, the log holds
exactly what the logic library writes for that pile, capacity and the
locale's decimal separator; the buttons and the capacity box's lock follow
the modes, and the locked box refuses the pupil's keys."""
from expect import SEPARATORS, Layout, arguments, check, replay_from_start, run, wait_until_shows
from session import Session, wait_for
from accessibility_bus import children, states

# The capacity texts, each a case of its own: what a pupil may type.
CAPACITIES = [
    ("the default", "500"),
    ("half of it", "250"),
    ("negative", "-99"),
    ("a fraction", "2.5"),
    ("no number", "abc"),
    ("beyond the whole numbers", "9e9"),
]

NEW_PILE, REPORT = 0, 4


def read_pile(window):
    return [row.name for row in children(window[("List1", 0)])]


def new_pile(window, model):
    """"Нов обем" by mouse; the model gets the pile the program dealt."""
    window.pupil.click(window.button(NEW_PILE))
    expected = model.step("click", NEW_PILE)
    # One handler empties the log and deals the pile: once the log shows
    # empty, the pile on screen is the new one.
    wait_for(lambda: window.form()["log"] == "" and window.form()["enabled"] == expected["enabled"],
             "the log emptied by a new pile")
    return model.step("pile", *read_pile(window))


def type_capacity(window, model, capacity_text):
    box = window[("Text1", 2)]
    window.pupil.click(box)
    wait_for(lambda: "focused" in states(box), "the capacity box to take the focus")
    window.pupil.press("ctrl+a")
    window.pupil.type(capacity_text)
    wait_until_shows(window, model.step("type", capacity_text), f"typing {capacity_text!r}")


def check_locked_against_keys(window, capacity_text):
    """The pupil clicks into the locked box, selects its text and types over
    it; Tab then moves the focus on, which shows that the keys before it have
    been handled."""
    box = window[("Text1", 2)]
    window.pupil.click(box)
    wait_for(lambda: "focused" in states(box), "the capacity box to take the focus")
    window.pupil.press("ctrl+a")
    window.pupil.type("7")
    window.pupil.press("Tab")
    wait_for(lambda: "focused" not in states(box), "Tab to leave the capacity box")
    shown = window.form()["capacity"]
    check(shown == capacity_text, f"the locked capacity box took the pupil's keys: {shown!r}, not {capacity_text!r}")


def report(window, model, case, capacity_text):
    before = model.state
    window.pupil.click(window.button(REPORT))
    after = model.step("click", REPORT)
    wait_until_shows(window, after, f"the report for capacity {capacity_text!r} ({case})")
    # The modes: the report locks the capacity box and switches off only
    # its own button, and that only when it has written the whole report.
    check(after["locked"], "the report leaves the capacity box unlocked")
    for index in (0, 1, 2, 3, 5):
        check(after["enabled"][index] == before["enabled"][index], f"the report changes button {index}")
    check_locked_against_keys(window, capacity_text)


def main():
    args = arguments(lambda p: p.add_argument("--locale", required=True, choices=sorted(SEPARATORS)))
    layout = Layout(args.layout)
    with Session("report") as session:
        program = session.start_program(args.program, locale=args.locale)
        window = program.window.bind(layout)
        model = replay_from_start(window, layout, args.model, SEPARATORS[args.locale])
        for number, (case, capacity_text) in enumerate(CAPACITIES):
            if number > 0:
                wait_until_shows(window, new_pile(window, model), "the new pile")
            type_capacity(window, model, capacity_text)
            report(window, model, case, capacity_text)
        model.close()
        status = session.close_program(program)
        check(status == 0, f"the program ended with status {status}:\n{program.output()}")


if __name__ == "__main__":
    run(main)
