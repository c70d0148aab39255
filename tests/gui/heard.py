"""What an announcement must carry, from the logic's own outcome of the
press (model_replay's "outcome"): the numbers in the order they are said,
and the words that tell full from not full, too heavy from within the
capacity.  Numbers match whole, so that 10 is not found inside 100.  And
which characters of a text the Bulgarian braille tables cannot write."""
import functools
import re

NEW_PILE, LOAD, UNLOAD, COMMIT, REPORT, MANUAL = range(6)


def _found(utterance, part, at):
    """Where `part` ends in `utterance` from `at` on, or -1.  An empty part,
    a figure the outcome lacks, is never found."""
    if not part:
        return -1
    if re.fullmatch(r"-?\d+(?:[.,]\d+)?", part):
        match = re.compile(r"(?<![\d.,])" + re.escape(part) + r"(?![\d]|[.,]\d)").search(utterance, at)
    else:
        match = re.compile(re.escape(part)).search(utterance, at)
    return match.end() if match else -1


def holds_in_order(utterance, parts):
    at = 0
    for part in parts:
        at = _found(utterance, part, at)
        if at < 0:
            return False
    return True


def spoken_with(said, parts):
    """The first utterance that holds every one of `parts`, in that order."""
    return next((u for u in said if holds_in_order(u, parts)), None)


def said_between_echo_and(said, parts):
    """What Orca said after a key's echo (an echo ends with a blank) and
    before the utterance that holds `parts`: nothing but echoes when the
    announcement comes first.  What Orca still had to say of an earlier
    focus may come before the echo, and is not counted."""
    before = said[:said.index(spoken_with(said, parts))]
    echo = next((i for i, u in enumerate(before) if u.endswith(" ")), -1)
    return [u for u in before[echo + 1:] if not u.endswith(" ")]


def summary_lines(log):
    """The report's summary: the log's lines up to its first empty one."""
    lines = log.split("\r\n")
    return [line.strip() for line in lines[:lines.index("")]]


def room_or_excess(o):
    """The load against the capacity after a stone moved: what still fits,
    the cart said full where nothing does, or by how much it is too heavy."""
    if o["excess"]:
        return [o["excess"], "повече"]
    return ["пълна"] if o["room"] == "0" else [o["room"]]


def expected_parts(state, pile_name):
    """What the announcement after the click that made `state` must hold."""
    o = state["outcome"]
    kind = o["kind"]
    if kind == "pile dealt":
        if not o["pileStones"]:
            return [pile_name, "0"]  # an empty pile has no figures
        return [pile_name, str(o["pileStones"]), o["pileTotal"], o["lightest"], o["heaviest"], o["first"]]
    if kind == "loaded":
        return ["Товар", o["load"], o["capacity"]] + room_or_excess(o) + ["Натоварен", o["stone"]]
    if kind == "overloaded":
        return ["Товар", o["load"], o["capacity"], o["excess"], "повече", "Натоварен", o["stone"], "разтоварете"]
    if kind == "unloaded":
        return ["Товар", o["load"] or "0", o["capacity"]] + room_or_excess(o) + ["Разтоварен", o["stone"], "края"]
    if kind == "trip sent":
        return [f"Курс {o['trip']} {'пълен' if o['full'] else 'не е пълен'}", o["load"], o["capacity"],
                str(o["stonesLeft"])]
    if kind == "run finished":
        return [f"Курс {o['trip']} {'пълен' if o['full'] else 'не е пълен'}", o["load"], o["capacity"], "празна",
                str(o["trips"]), "от тях", str(o["fullTrips"]), str(o["minimum"])]
    if kind == "empty trip sent":
        return ["празна", "нищо"]
    if kind == "no stone chosen":
        return ["Не е избран камък"]
    if kind == "report":
        # The summary's figures, the minimum first: the total, the capacity,
        # the full carts, the last trip's load, the trips in all; then the
        # sequential plan's trips.  A capacity the report cannot use has no
        # minimum and no plan: only the total and the capacity are said.
        figures = [line.rsplit(":", 1)[-1].strip() for line in summary_lines(state["log"])[1:]]
        if not o["planTrips"]:
            return ["Няма минимум"] + figures[:2]
        return figures[4:5] + figures[:4] + [str(o["planTrips"]), "от тях", str(o["planFullTrips"])]
    return ["Нищо не се промени"]


# Debian's Bulgarian braille tables (liblouis-data): the literary one Orca
# is to use, and the computer braille one.
BRAILLE_TABLES = ("bg.utb", "bg.ctb")
_UNDEFINED = "\u2822"  # the literary table's cell for a character it lacks


@functools.lru_cache(maxsize=None)
def _unwritten(character):
    """The tables that cannot write `character`: the literary one gives
    its undefined cell (which is also its question mark), the computer
    one a hexadecimal escape."""
    import louis  # python3-louis, which Orca itself uses
    failed = []
    for table in BRAILLE_TABLES:
        dots = louis.translateString(["unicode.dis", table], character)
        if "\\x" in louis.translateString([table], character) or (dots == _UNDEFINED and character != "?"):
            failed.append(table)
    return tuple(failed)


def unwritten_in_braille(text):
    """Each character of `text` a Bulgarian braille table cannot write,
    with those tables."""
    return {c: _unwritten(c) for c in set(text) if not c.isspace() and _unwritten(c)}
