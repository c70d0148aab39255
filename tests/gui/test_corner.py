"""The hidden corner label and the tool tips, by mouse: a click on the strip
of the corner that the quarry photograph leaves free opens the modal message
box, with the window's caption as its title, its two lines and the buttons
"Добре" and "Отказ", each of which closes it and changes nothing; a click on
the quarry beside the strip opens nothing; and every tool tip of the layout
table appears on hover with its exact text."""
from expect import Layout, Model, arguments, check, run, wait_until_shows
from session import Session, wait_for
from accessibility_bus import children, role, states

# Qt's own Bulgarian names of the message box's OK and Cancel.
BOX_BUTTONS = ["Добре", "Отказ"]

HIDDEN_LABEL = ("Label1", 2)
MANUAL = 5


def covered(layout, control, x, y):
    """Whether a control created after `control` lies over the window point."""
    later = layout.controls[layout.controls.index(control) + 1:]
    return any(r[0] <= x < r[0] + r[2] and r[1] <= y < r[1] + r[3] for r in (c["rect"] for c in later))


def deepest(points):
    """The point of a set farthest (in whole pixels, either axis) from every
    point outside it: the safest to aim at."""
    def depth(p):
        d = 0
        while all((p[0] + dx, p[1] + dy) in points for dx in range(-d, d + 1) for dy in range(-d, d + 1)):
            d += 1
        return d
    return max(sorted(points), key=depth)


def corner_points(layout):
    """Where in the hidden label's square the label itself is clicked, and
    where the quarry photograph over it is."""
    label = layout.control(*HIDDEN_LABEL)
    x0, y0, width, height = label["rect"]
    square = {(x, y) for x in range(x0, x0 + width) for y in range(y0, y0 + height)}
    free = {p for p in square if not covered(layout, label, *p)}
    check(free and free != square, f"the layout table leaves {len(free)} points of the hidden label free")
    return deepest(free), deepest(square - free)


def open_boxes(window):
    return window.top_levels("alert")


def check_message_box(window, model, at, close_with):
    window.pupil.click_at(*at)
    expected = model.step("label", HIDDEN_LABEL[1])["messages"][-1]
    box = wait_for(lambda: (open_boxes(window) or [None])[0], "the message box to open")
    check(len(open_boxes(window)) == 1, "more than one message box opened")
    check(box.name == expected["title"], f"the message box's title is {box.name!r}, not {expected['title']!r}")
    parts = [c for c in children(box) if "showing" in states(c)]
    texts = [c.name for c in parts if role(c) == "label"]
    check(expected["text"].replace("\r\n", "\n") in texts,
          f"the message box shows {texts}, not {expected['text']!r}")
    buttons = [b for c in parts for b in children(c) if role(b) == "push button"]
    check([b.name for b in buttons] == BOX_BUTTONS, f"the message box's buttons are {[b.name for b in buttons]}")
    titled = window.x_windows(expected["title"])
    check(len(titled) == 2, f"{len(titled)} X windows carry the caption, not the window and its box")
    # The box is modal: a click on the window's "Пореден курс" meanwhile is
    # handled, before the click that closes the box, by being ignored.
    window.pupil.click(window.button(MANUAL))
    window.pupil.click(next(b for b in buttons if b.name == close_with))
    wait_for(lambda: not open_boxes(window), f"{close_with!r} to close the message box")
    # Whichever button closes it, the window is as it was.
    wait_until_shows(window, model.state, f"the window after {close_with!r}")


def check_quarry_opens_nothing(window, model, at):
    """A click on the quarry, then typing into the capacity box: a modal box
    opened by the click would take the keys."""
    window.pupil.click_at(*at)
    box = window[("Text1", 2)]
    window.pupil.click(box)
    window.pupil.press("ctrl+a")
    window.pupil.type("7")
    wait_until_shows(window, model.step("type", "7"), "typing after a click on the quarry")
    check(not open_boxes(window), "a click on the quarry opened a message box")


def check_tool_tips(window, layout, strip):
    left, top, _, _ = window.client_extents()
    for c in layout.controls:
        if not c["toolTip"]:
            continue
        x, y, width, height = c["rect"]
        at = strip if (c["array"], c["index"]) == HIDDEN_LABEL else (left + x + width // 2, top + y + height // 2)
        window.pupil.move_to(*at)
        wait_for(lambda: [t.name for t in window.top_levels("tool tip")] == [c["toolTip"]],
                 f"the tool tip {c['toolTip']!r} over {c['array']}({c['index']})")


def main():
    args = arguments()
    layout = Layout(args.layout)
    with Session("corner") as session:
        program = session.start_program(args.program)
        window = program.window.bind(layout)
        model = Model(args.model)
        model.set_log(layout.statement)
        wait_until_shows(window, model.step("pile", *[r.name for r in children(window[("List1", 0)])]),
                         "start-up")
        left, top, _, _ = window.client_extents()
        strip, quarry = ((left + x, top + y) for x, y in corner_points(layout))
        check_tool_tips(window, layout, strip)
        for button in BOX_BUTTONS:
            check_message_box(window, model, strip, button)
        check_quarry_opens_nothing(window, model, quarry)
        model.close()
        status = session.close_program(program)
        check(status == 0, f"the program ended with status {status}:\n{program.output()}")


if __name__ == "__main__":
    run(main)
