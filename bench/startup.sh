#!/bin/sh
# Start-up of zorvadin against four floors, on a private X server: an empty
# Qt window, the same window with one line of text in the window's font, the
# program's window as plain Qt draws it (bench/plain_window.cpp), and as a
# straightforward first version of it would be built
# (bench/straightforward_window.cpp).
#
#   bench/startup.sh [BUILD_DIR] [RUNS] [SETTLE_MS]
#
# Starts Xvfb on a free display, runs the four floors and the program in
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

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
tries=0
until [ -e "/tmp/.X11-unix/X$display" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done

# A desktop has a session bus, and Qt's accessibility bridge asks it whether
# a screen reader runs; without one, D-Bus would start a helper on every run.
# So the runs get a private bus, and a private runtime directory.
runtime=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$runtime"' EXIT INT TERM
export XDG_RUNTIME_DIR="$runtime"
bus=
if command -v dbus-run-session >/dev/null 2>&1; then
  bus="dbus-run-session --"
fi
# Variants of the program to compare may follow as NAME=PROGRAM in
# $STARTUP_EXTRA.
# shellcheck disable=SC2086
DISPLAY=":$display" $bus "$probe" "$runs" "$settle" 4 empty="$empty" text="$text" plain="$plain" \
  straight="$straight" zorvadin="$program" \
  ${STARTUP_EXTRA:-} 2>/dev/null
