"""What the tests expect, from the project's own sources: the layout table
and the texts the window is built from (layout_json, built with the window
library), and what the logic library makes of the pupil's steps
(model_replay, linking the logic alone)."""
import argparse
import difflib
import json
import subprocess
import sys

from session import RunInterrupted, RunTimedOut, wait_for

# The locales the tests run the program in, each with its decimal separator.
SEPARATORS = {"C": ".", "bg_BG.UTF-8": ","}


class Layout:
    def __init__(self, helper):
        data = json.loads(subprocess.run([helper], capture_output=True, check=True, text=True).stdout)
        self.caption = data["caption"]
        self.window_name = data["windowName"]
        self.client_size = (data["clientWidth"], data["clientHeight"])
        self.statement = data["statement"]
        self.pile_size = data["pileSize"]
        self.stone_range = (data["lightestStone"], data["heaviestStone"])
        self.controls = data["controls"]

    def control(self, array, index):
        return next(c for c in self.controls if c["array"] == array and c["index"] == index)


class Model:
    """The window's model as the logic library runs it, step by step."""

    def __init__(self, helper):
        self._process = subprocess.Popen([helper], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                         encoding="utf-8")
        self.state = self._read()

    def _read(self):
        line = self._process.stdout.readline()
        if not line:
            raise AssertionError(f"model_replay ended (status {self._process.wait()})")
        return json.loads(line)

    def step(self, *words):
        self._process.stdin.write(" ".join(str(w) for w in words) + "\n")
        self._process.stdin.flush()
        self.state = self._read()
        return self.state

    def set_log(self, text):
        return self.step("log", text.encode("utf-8").hex())

    def close(self):
        self._process.stdin.close()
        self._process.wait()


def replay_from_start(window, layout, helper, separator):
    """The logic's replay, standing where the program stands at start-up:
    the locale's decimal separator, the statement in the log, the pile the
    program dealt; the window checked against it."""
    from accessibility_bus import children
    model = Model(helper)
    model.step("separator", separator)
    model.set_log(layout.statement)
    pile = [row.name for row in children(window[("List1", 0)])]
    wait_until_shows(window, model.step("pile", *pile), "start-up")
    return model


def shown_form(state):
    """A model state as the window shows it: the log's CR LF line breaks as
    the text box's line breaks; the message boxes and what a click came to
    (which is heard, not shown) are checked apart."""
    shown = dict(state)
    shown["log"] = state["log"].replace("\r\n", "\n")
    shown.pop("messages", None)
    shown.pop("outcome", None)
    return shown


def differences(actual, expected):
    """Where two states differ, field by field, texts as a line diff."""
    if not isinstance(actual, dict) or not isinstance(expected, dict):
        return f"  shown:    {actual!r}\n  expected: {expected!r}"
    out = []
    for key in sorted(set(actual) | set(expected)):
        a, e = actual.get(key), expected.get(key)
        if a == e:
            continue
        if isinstance(a, str) and isinstance(e, str) and ("\n" in a or "\n" in e):
            diff = difflib.unified_diff(e.split("\n"), a.split("\n"), "expected", "shown", lineterm="")
            out.append(f"  {key}:\n    " + "\n    ".join(diff))
        else:
            out.append(f"  {key}: shown {a!r}, expected {e!r}")
    return "\n".join(out)


def wait_until_shows(window, state, what, timeout=20):
    """Waits until the window shows the model `state`; fails with the
    differences of the last look."""
    expected = shown_form(state)
    seen = {}

    def same():
        seen["form"] = window.form()
        return seen["form"] == expected

    try:
        wait_for(same, what, timeout)
    except AssertionError:
        raise AssertionError(f"{what}: after {timeout} s the window still differs from what the logic makes "
                             f"of it:\n{differences(seen.get('form'), expected)}") from None


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def arguments(extra=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, help="the zorvadin program under test")
    parser.add_argument("--layout", required=True, help="the layout_json helper")
    parser.add_argument("--model", required=True, help="the model_replay helper")
    if extra:
        extra(parser)
    return parser.parse_args()


def run(body):
    """Runs a test's body: PASS and status 0, or FAIL with the reason and
    status 1."""
    try:
        body()
    except (AssertionError, RunTimedOut, RunInterrupted) as error:
        print(f"FAIL: {error}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
