"""The program's window as a screen reader meets it, through the
accessibility bus (AT-SPI), and the pupil's real mouse and keys (xdotool)."""
import re

from session import wait_for

_pyatspi = None


def atspi():
    """The accessibility library, bound to the run's buses: loaded on first
    use, once the run has started them, since it binds to the first session
    bus it finds."""
    global _pyatspi
    if _pyatspi is None:
        import pyatspi
        from gi.repository import Atspi

        Atspi.set_timeout(10000, 20000)
        # Always ask the program itself: a cached name or state could be one
        # the program has changed since.
        pyatspi.Registry.getDesktop(0).set_cache_mask(Atspi.Cache.NONE)
        _pyatspi = pyatspi
    return _pyatspi


# The role a screen reader announces for each kind of control of the layout
# table.
ROLES = {
    "picture": "image",
    "log": "text",
    "line": "text",
    "list": "list",
    "button": "push button",
    "label": "label",
}


def role(accessible):
    return accessible.getRoleName()


def states(accessible):
    return {state.value_nick for state in accessible.getState().getStates()}


def extents(accessible):
    """(x, y, width, height) on the screen."""
    box = accessible.queryComponent().getExtents(atspi().DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def text(accessible):
    return accessible.queryText().getText(0, -1)


def showing(accessible):
    return "showing" in states(accessible)


class ProgramWindow:
    """The window of one running program."""

    def __init__(self, session, program, application, frame):
        self.session = session
        self.program = program
        self.application = application
        self.frame = frame
        self.pupil = Pupil(session)

    @classmethod
    def wait_shown(cls, session, program):
        """Waits until the program has registered with the accessibility bus
        and its window is shown and active (it has the keyboard)."""
        def shown():
            if program.popen.poll() is not None:
                raise AssertionError(f"the program ended with status {program.popen.returncode} before "
                                     f"its window showed:\n{program.output()}")
            for application in children(atspi().Registry.getDesktop(0)):
                if application.get_process_id() != program.pid:
                    continue
                for frame in children(application):
                    if {"showing", "active"} <= states(frame) and frame.childCount > 0:
                        return cls(session, program, application, frame)
            return None
        return wait_for(shown, "the program's window to show")

    # -- what the window shows -------------------------------------------

    def bind(self, layout):
        """Finds each control of the layout table in the window, by its role
        and accessible name."""
        self.by_key = {(c["array"], c["index"]): self.control(c["kind"], c["name"]) for c in layout.controls}
        # The X window carries the caption; its accessible name is shorter.
        self.caption = layout.caption
        return self

    def __getitem__(self, key):
        """The control ("Command1", 4), as the layout table names it."""
        return self.by_key[key]

    def button(self, index):
        return self.by_key[("Command1", index)]

    def form(self):
        """What the window shows of its model, in the fields the logic's
        replay prints."""
        shown = {}
        for index, name in ((0, "pile"), (1, "cart")):
            items = children(self.by_key[("List1", index)])
            shown[name] = [item.name for item in items]
            chosen = [i for i, item in enumerate(items) if "selected" in states(item)]
            if len(chosen) > 1:
                raise AssertionError(f"more than one row selected in the {name} list: {chosen}")
            shown[name + "Selected"] = chosen[0] if chosen else None
        shown["log"] = text(self.by_key[("Text1", 0)])
        shown["load"] = text(self.by_key[("Text1", 1)])
        capacity = self.by_key[("Text1", 2)]
        shown["capacity"] = text(capacity)
        shown["locked"] = "read-only" in states(capacity)
        shown["enabled"] = ["enabled" in states(self.button(i)) for i in range(6)]
        return shown

    def client_extents(self):
        return extents(self.frame)

    def controls(self):
        return children(self.frame)

    def control(self, kind, name):
        """The one control of the window with the role of `kind` and the
        accessible name `name`."""
        found = [c for c in self.controls() if role(c) == ROLES[kind] and c.name == name]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} controls of role {ROLES[kind]!r} named {name!r}")
        return found[0]

    def top_levels(self, wanted_role):
        """The program's other top-level windows of a role that show now:
        "alert" for a message box, "tool tip" for a tool tip."""
        return [w for w in children(self.application) if role(w) == wanted_role and showing(w)]

    def x_windows(self, title):
        """The program's visible X windows whose title is `title`."""
        return self.session.tool("xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid),
                                 "--name", "^" + re.escape(title) + "$", check=False).split()

    def x_window_id(self):
        ids = self.x_windows(getattr(self, "caption", self.frame.name))
        if len(ids) != 1:
            raise AssertionError(f"{len(ids)} visible X windows of the program carry its caption")
        return ids[0]


class Pupil:
    """Real input, as the X server gets it from a mouse and a keyboard."""

    def __init__(self, session):
        self.session = session

    def _xdotool(self, *arguments):
        self.session.tool("xdotool", *arguments)

    def click_at(self, x, y):
        self._xdotool("mousemove", str(x), str(y), "click", "1")

    def click(self, accessible):
        """A left click in the middle of what `accessible` covers on screen."""
        x, y, width, height = extents(accessible)
        self.click_at(x + width // 2, y + height // 2)

    def move_to(self, x, y):
        self._xdotool("mousemove", str(x), str(y))

    def press(self, *keys):
        """Keys by their X names: "Tab", "Down", "Return", "space", "ctrl+a"."""
        self._xdotool("key", "--delay", "10", *keys)

    def type(self, characters):
        self._xdotool("type", "--delay", "10", "--", characters)
