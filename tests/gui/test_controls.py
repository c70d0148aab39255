"""The window as the window manager and a screen reader meet it: its
caption, its client size, where every control stands, what each is called
and described as; and the program's start-up: a full pile of stones, the
task statement in the log, three buttons disabled.

With --deb, the program is the one a Debian package built from the build
tree installs, unpacked into a temporary root."""
import os
import re
import subprocess

from expect import Layout, Model, arguments, check, run, wait_until_shows
from session import Session
from accessibility_bus import children, extents, states

TOLERANCE = 1  # pixels


def x_geometry(session, window_id):
    out = session.tool("xdotool", "getwindowgeometry", window_id)
    width, height = re.search(r"Geometry: (\d+)x(\d+)", out).groups()
    return int(width), int(height)


def check_window(session, window, layout):
    check(window.frame.name == layout.window_name,
          f"the window's accessible name is {window.frame.name!r}, not {layout.window_name!r}")
    window_id = window.x_window_id()
    title = session.tool("xdotool", "getwindowname", window_id).rstrip("\n")
    check(title == layout.caption, f"the window's title is {title!r}, not {layout.caption!r}")
    frame = session.tool("xprop", "-id", window_id, "_NET_FRAME_EXTENTS")
    check(re.search(r"= \d+, \d+, \d+, \d+", frame), f"the window manager has not framed the window: {frame}")

    left, top, width, height = window.client_extents()
    check((width, height) == layout.client_size,
          f"the client area is {width}x{height}, not {layout.client_size[0]}x{layout.client_size[1]}")
    check(x_geometry(session, window_id) == layout.client_size,
          f"the X window is {x_geometry(session, window_id)}, not {layout.client_size}")

    problems = []
    shown = window.controls()
    if len(shown) != len(layout.controls):
        problems.append(f"the window has {len(shown)} controls, the layout table {len(layout.controls)}")
    for c in layout.controls:
        accessible = window[(c["array"], c["index"])]
        where = f"{c['array']}({c['index']}) {c['name']!r}"
        if accessible.description != c["toolTip"]:
            problems.append(f"{where}: description {accessible.description!r}, not {c['toolTip']!r}")
        x, y, w, h = extents(accessible)
        placed = (x - left, y - top, w, h)
        if any(abs(a - b) > TOLERANCE for a, b in zip(placed, c["rect"])):
            problems.append(f"{where}: at {placed}, the layout table says {tuple(c['rect'])}")
        if c["kind"] in ("log", "line") and (("multi-line" in states(accessible)) != (c["kind"] == "log")):
            problems.append(f"{where}: {'not ' if c['kind'] == 'log' else ''}multi-line")
    check(not problems, "the window differs from its layout table:\n  " + "\n  ".join(problems))


def check_start_up(window, layout, model):
    pile = window[("List1", 0)]
    rows = [row.name for row in children(pile)]
    check(len(rows) == layout.pile_size, f"the pile has {len(rows)} rows at start-up, not {layout.pile_size}")
    lightest, heaviest = layout.stone_range
    odd = [r for r in rows if not (r.isdigit() and lightest <= int(r) <= heaviest)]
    check(not odd, f"pile rows that are no weight from {lightest} to {heaviest}: {odd}")
    model.set_log(layout.statement)
    expected = model.step("pile", *rows)
    check(expected["enabled"].count(False) == 3,
          f"the logic leaves {expected['enabled'].count(False)} buttons disabled at start-up, not three")
    wait_until_shows(window, expected, "start-up")


def main():
    args = arguments(lambda p: (p.add_argument("--deb", help="the build tree: test the program its Debian "
                                                              "package installs"),
                                p.add_argument("--cpack", help="cpack, to build that package")))
    layout = Layout(args.layout)
    with Session("deb" if args.deb else "window") as session:
        program_path = args.program
        if args.deb:
            program_path = install_package(session, args.cpack, args.deb)
        program = session.start_program(program_path)
        started = os.readlink(f"/proc/{program.pid}/exe")
        check(started == os.path.realpath(program_path), f"the program running is {started}, not {program_path}")
        window = program.window.bind(layout)
        check_window(session, window, layout)
        model = Model(args.model)
        check_start_up(window, layout, model)
        model.close()
        status = session.close_program(program)
        check(status == 0, f"the program ended with status {status} when its window was closed:\n"
                           f"{program.output()}")


def install_package(session, cpack, build):
    """Builds the Debian package from the build tree and unpacks it into a
    root of the run's own; returns the program it installs."""
    out = os.path.join(session.dir, "package")
    result = subprocess.run([cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", out],
                            capture_output=True, text=True)
    check(result.returncode == 0, f"cpack failed:\n{result.stdout}{result.stderr}")
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    check(len(debs) == 1, f"cpack made {debs}, not one package")
    root = os.path.join(session.dir, "root")
    subprocess.run(["dpkg-deb", "-x", os.path.join(out, debs[0]), root], check=True)
    program = os.path.join(root, "usr", "bin", "zorvadin")
    check(os.access(program, os.X_OK), f"the package installs no program at /usr/bin/zorvadin: {debs[0]}")
    return program


if __name__ == "__main__":
    run(main)
