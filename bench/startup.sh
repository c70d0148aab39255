#!/bin/sh
# Start-up of zorvadin against four floors, on a private X server: an empty
# Qt window, the same window with one line of text in the window's font, the
# program's window as plain Qt draws it (bench/plain_window.cpp), and as a
# straightforward first version of it would be built
# (bench/straightforward_window.cpp).
#
#   bench/startup.sh [BUILD_DIR] [RUNS] [SETTLE_MS]
#
# Starts Xvfb on a display of its own (tools/x-display.sh), runs the four floors and the program in
# turn RUNS times each (default 15) and prints, for each, the
# median time from exec until the window is mapped and the median peak
# resident memory, read SETTLE_MS (default 300) after the mapping so that the
# first frame is in, each as a ratio to every floor, and the medians of the
# run-by-run ratios and differences against each.
set -eu
build=${1:-build/default}
runs=${2:-15}
settle=${3:-300}
probe="$build/bench/zorvadin_startup_probe"
empty="$build/bench/zorvadin_empty_window"
text="$build/bench/zorvadin_text_window"
plain="$build/bench/zorvadin_plain_window"
straight="$build/bench/zorvadin_straightforward_window"
program="$build/app/zorvadin"
for f in "$probe" "$empty" "$text" "$plain" "$straight" "$program"; do
  [ -x "$f" ] || { echo "missing $f: build with BUILD_TESTING=ON first" >&2; exit 1; }
done

. "$(dirname "$0")/../tools/x-display.sh"
x_display_start
trap 'x_display_stop' EXIT INT TERM

# A desktop has a session bus, and Qt's accessibility bridge asks it whether
# a screen reader runs; without one, D-Bus would start a helper on every run.
# So the runs get a private bus, and a private runtime directory.
runtime=$(mktemp -d)
trap 'x_display_stop; rm -rf "$runtime"' EXIT INT TERM
export XDG_RUNTIME_DIR="$runtime"
bus=
if command -v dbus-run-session >/dev/null 2>&1; then
  bus="dbus-run-session --"
fi
# Variants of the program to compare may follow as NAME=PROGRAM in
# $STARTUP_EXTRA.
# shellcheck disable=SC2086
DISPLAY="$x_display" $bus "$probe" "$runs" "$settle" 4 empty="$empty" text="$text" plain="$plain" \
  straight="$straight" zorvadin="$program" \
  ${STARTUP_EXTRA:-} 2>/dev/null
