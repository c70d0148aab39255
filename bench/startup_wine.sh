#!/usr/bin/env bash
# Start-up of the Windows program against its four floors under Wine, on a
# private X server, as bench/startup.sh measures the Linux program: the
# empty window, the text floor, the program's window as plain Qt draws it and
# as a straightforward first version builds it, and the program, in turn,
# RUNS times each (default 15), with the medians, their ratios to every floor
# and the paired ratios and differences with their quartiles.  Time runs
# from exec of Wine until the program's window is mapped; memory is the peak
# resident set of the Wine process, read SETTLE_MS (default 1000) after the
# mapping.
#
#   bench/startup_wine.sh [WINDOWS_BUILD] [RUNS] [SETTLE_MS] [LINUX_BUILD]
#
# WINDOWS_BUILD (default build/windows-cross, from tools/windows.sh) holds
# the program and the floors (and, beside them, the Qt translation the
# fourth floor reads); LINUX_BUILD (default build/default, built with
# BUILD_TESTING=ON) holds the probe, bench/zorvadin_startup_probe.  Variants
# follow as NAME=PROGRAM.EXE in $STARTUP_EXTRA, run under Wine; a NAME=PROGRAM
# that is no .exe is run as it is: a script that ends by exec'ing Wine with
# settings of its own ("QT_OPENGL=software exec wine .../zorvadin.exe").
#
# The runs have a Wine prefix of their own in WINDOWS_BUILD/wine-bench with
# no virtual desktop, so that every window of a program is a window of the
# X server that carries the program's pid, and one wineserver kept for the
# whole series, as a desktop session has.
set -euo pipefail
build=$(cd "${1:-build/windows-cross}" && pwd)
runs=${2:-15}
settle=${3:-1000}
probe="${4:-build/default}/bench/zorvadin_startup_probe"
programs=(empty="$build/bench/zorvadin_empty_window.exe"
  text="$build/bench/zorvadin_text_window.exe"
  plain="$build/bench/zorvadin_plain_window.exe"
  straight="$build/bench/zorvadin_straightforward_window.exe"
  zorvadin="$build/app/zorvadin.exe")
for f in "$probe" "${programs[@]#*=}"; do
  [[ -x "$f" || "$f" == *.exe && -f "$f" ]] || { echo "missing $f" >&2; exit 1; }
done
read -r -a extra <<<"${STARTUP_EXTRA:-}"

source "$(dirname "$0")/../tools/x-display.sh"
x_display_start
export WINEPREFIX="$build/wine-bench" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY="$x_display"
unset WAYLAND_DISPLAY
stop() {
  wineserver --kill 2>/dev/null || true
  x_display_stop
}
trap stop EXIT

if [[ ! -f "$WINEPREFIX/.zorvadin-bench-prefix" ]]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # Each step after the one before it succeeded, the mark only after all.
  # Liberation Serif for Times New Roman, as in the tests' prefix.
  log="$build/wine-bench-prefix.log"
  if ! { wineboot --init &&
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' \
      /d 'Liberation Serif' /f &&
    wineserver --wait; } </dev/null >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    rm -rf "$WINEPREFIX"
    echo "preparing the Wine prefix $WINEPREFIX failed (its log: $log)" >&2
    exit 1
  fi
  touch "$WINEPREFIX/.zorvadin-bench-prefix"
fi
wineserver --persistent
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

args=()
for p in "${programs[@]}" "${extra[@]}"; do
  if [[ "$p" == *.exe ]]; then
    args+=("${p%%=*}=wine ${p#*=}")
  else
    args+=("$p")
  fi
done
"$probe" "$runs" "$settle" 4 "${args[@]}" 2>/dev/null
