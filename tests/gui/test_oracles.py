"""What the tests by ear read and expect, tested on its own, with no
display: Orca's debug file read as it grows, a Cyrillic letter split
between two writes; the in-order search of heard.py on a table of
utterances and what Orca may say between a key's echo and its
announcement, model_replay's
outcomes on a table of steps with figures worked out by hand, and
expected_parts() against the window's own announcement of each of those
steps (zorvadin_gui_model_said): it must hold there, and must not hold
once two different figures of the announcement change places; and every
character of those announcements is one the Bulgarian braille tables
write."""
import argparse
import os
import re
import sys
import tempfile

from expect import Model
from heard import expected_parts, holds_in_order, said_between_echo_and, unwritten_in_braille
from screen_reader import GrowingFile

PILE_NAME = "Кариера"

# (what, utterance, parts, holds): the in-order search by itself.
SEARCHES = [
    ("in order", "Курс 2: 10 от 23", ["10", "23"], True),
    ("in the wrong order", "Курс 2: 10 от 23", ["23", "10"], False),
    ("a number inside a larger one", "товар 100 от 500", ["10"], False),
    ("a number at the end of a larger one", "товар 510 от 500", ["10"], False),
    ("a whole number before a fraction", "товар 10,5 от 20", ["10"], False),
    ("a whole number before a fraction, C", "товар 10.5 от 20", ["10"], False),
    ("a number before a sentence's full stop", "свободни 13.", ["13"], True),
    ("a number before a comma", "товар 23 от 23, каруцата е пълна", ["23", "23", "пълна"], True),
    ("the same number twice, said once", "товар 23 от 500", ["23", "23"], False),
    ("a fraction whole", "товар 2,5 от 3", ["2,5", "3"], True),
    ("a word", "Курс 1: 23 от 23, пълен", [", пълен"], True),
    ("a word not said", "Курс 1: 20 от 23, не е пълен", [", пълен"], False),
    ("a figure the oracle lost", "товар 28 от 23, с 5 повече", ["28", "23", ""], False),
]

# (what, said, what comes between the key's echo and the announcement):
# the announcement must come first after a press.
OUTCOME = "Товар 10 от 23, свободни 13. Натоварен 10."
OUTCOME_PARTS = ["Товар", "10", "23", "13", "Натоварен", "10"]
ECHOES = [
    ("the echo, then the outcome", ["return ", OUTCOME], []),
    ("an earlier focus's last words before the echo", ["Кариера.", "Камъни за товарене.", "return ", OUTCOME], []),
    ("a row between the echo and the outcome", ["return ", "265.", OUTCOME], ["265."]),
    ("two echoes, then the outcome", ["ляв control ", "return ", OUTCOME], []),
    ("no echo, a list before the outcome", ["Кариера.", OUTCOME], ["Кариера."]),
]

# The replay's steps, and after the click of each step the outcome's fields
# as worked out by hand.  Stones 10, 13 and 5 for a capacity of 23: 10 and
# 13 fill the cart exactly, 5 on top is 5 too heavy, unloaded the cart is
# exactly full again; the plan is 10 + 13 (full) and 5.
STEPS = [
    (["pile 10 13 5", "type 23", "click 4"],
     {"kind": "report", "planTrips": 2, "planFullTrips": 1}),
    (["click 5"], {"kind": "pile dealt", "pileStones": 3, "pileTotal": "28", "lightest": "5", "heaviest": "13",
                   "first": "10"}),
    (["click 3"], {"kind": "empty trip sent"}),
    (["click 1"], {"kind": "no stone chosen"}),
    (["select 0 0", "click 1"], {"kind": "loaded", "stone": "10", "load": "10", "room": "13", "excess": ""}),
    (["select 0 0", "click 1"], {"kind": "loaded", "stone": "13", "load": "23", "room": "0", "excess": ""}),
    (["select 0 0", "click 1"], {"kind": "overloaded", "stone": "5", "load": "28", "room": "", "excess": "5"}),
    (["select 1 2", "click 2"], {"kind": "unloaded", "stone": "5", "load": "23", "room": "0", "excess": ""}),
    (["click 3"], {"kind": "trip sent", "trip": 1, "load": "23", "full": True, "stonesLeft": 1}),
    (["select 0 0", "click 1"], {"kind": "loaded", "stone": "5", "load": "5", "room": "18"}),
    (["click 3"], {"kind": "run finished", "trip": 2, "load": "5", "full": False, "stonesLeft": 0, "trips": 2,
                   "fullTrips": 1, "minimum": 2}),
    # A capacity the report cannot use: no plan, and "Минимален" stays on,
    # so that pressing it again changes nothing.
    (["click 0", "type 0", "click 4"], {"kind": "report", "planTrips": 0, "planFullTrips": 0}),
    (["click 4"], {"kind": "unchanged"}),
]

_NUMBER = re.compile(r"-?\d+(?:[.,]\d+)?")


def figures_swapped(utterance, parts):
    """The utterance with two different figures among `parts` changed
    places, for each such pair: where the in-order search finds each
    figure, as holds_in_order() does."""
    spans, at = [], 0
    for part in parts:
        if _NUMBER.fullmatch(part):
            match = re.compile(r"(?<![\d.,])" + re.escape(part) + r"(?![\d]|[.,]\d)").search(utterance, at)
            if not match:
                return
            spans.append(match.span())
            at = match.end()
        else:
            at = utterance.index(part, at) + len(part)
    for i, (a_start, a_end) in enumerate(spans):
        for b_start, b_end in spans[i + 1:]:
            a, b = utterance[a_start:a_end], utterance[b_start:b_end]
            if a != b:
                yield (a, b), (utterance[:a_start] + b + utterance[a_end:b_start] + a + utterance[b_end:])


def read_as_it_grows():
    """Lines written in pieces, a two-byte letter split between two of
    them: each line is read once, whole, when its line break is there."""
    line = "SPEECH OUTPUT: 'Натоварен 13'\n".encode("utf-8")
    split = line.index("Н".encode("utf-8")) + 1  # inside the letter's two bytes
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "orca-speech.txt")
        growing = GrowingFile(path)
        read = [growing.read()]
        for piece in (line[:split], line[split:-1], line[-1:] + line[:split], line[split:]):
            with open(path, "ab") as out:
                out.write(piece)
            read.append(growing.read())
    text = line.decode("utf-8").rstrip("\n")
    wanted = [[], [], [], [text], [text]]
    return [] if read == wanted else [f"the debug file read as it grows: {read!r}, not {wanted!r}"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--model", required=True, help="the model_replay helper")
    parser.add_argument("--model-said", required=True, help="the model_replay helper with the announcements")
    args = parser.parse_args()
    problems = read_as_it_grows()

    for what, utterance, parts, holds in SEARCHES:
        if holds_in_order(utterance, parts) != holds:
            problems.append(f"search {what}: {parts!r} in {utterance!r} should {'' if holds else 'not '}hold")

    for what, said, between in ECHOES:
        if said_between_echo_and(said, OUTCOME_PARTS) != between:
            problems.append(f"between the echo and the outcome, {what}: "
                            f"{said_between_echo_and(said, OUTCOME_PARTS)!r}, not {between!r}")

    replay, said = Model(args.model), Model(args.model_said)
    for steps, wanted in STEPS:
        for step in steps:
            state = replay.step(step)
            announced = said.step(step)
        o = state["outcome"]
        shown = {key: o[key] for key in wanted}
        if shown != wanted:
            problems.append(f"model_replay after {steps!r}: {shown!r}, worked out by hand {wanted!r}")
        parts = expected_parts(announced, PILE_NAME)
        heard = announced["outcome"]["said"]
        if unwritten_in_braille(heard):
            problems.append(f"braille cannot write {unwritten_in_braille(heard)!r} of {heard!r}")
        if not holds_in_order(heard, parts):
            problems.append(f"expected_parts for {o['kind']} after {steps!r}: {parts!r} not in the program's "
                            f"{heard!r}")
            continue
        for (a, b), wrong in figures_swapped(heard, parts):
            if holds_in_order(wrong, parts):
                problems.append(f"expected_parts for {o['kind']}: {parts!r} hold in {wrong!r}, where {a} and {b} "
                                f"changed places")
    replay.close()
    said.close()
    if problems:
        print("FAIL:\n  " + "\n  ".join(problems), file=sys.stderr)
        sys.exit(1)
    print(f"PASS: {len(SEARCHES)} searches, {len(ECHOES)} echoes, {len(STEPS)} steps")


if __name__ == "__main__":
    main()
