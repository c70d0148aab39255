#!/usr/bin/env bash
# Runs the UI Automation client under Debian 13's Wine, in its root that
# tools/windows.sh makes (tools/wine10-chroot.sh), on an X display of its own:
#   wine10_uia.sh WINE10_ROOT BUILD_DIR MODE CLIENT PROGRAM
# BUILD_DIR holds CLIENT and PROGRAM and is seen in the root as /mnt; the
# Wine prefix for Wine 10 is BUILD_DIR/wine10, made once.  Fails, naming it,
# when the second Wine is not there or does not start.
set -euo pipefail
source "$(dirname "$0")/../../tools/wine10-chroot.sh"

root=$1 build=$(cd "$2" && pwd) mode=$3 client=$4 program=$5

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ -n "$root" && -x "$root/usr/bin/wine" ]] ||
  fail "Debian 13's Wine is missing (no wine in \"$root\"); tools/windows.sh makes it"
command -v Xvfb >/dev/null || fail "Xvfb is missing (tools/deps.sh windows installs it)"
command -v unshare >/dev/null || fail "unshare is missing"
[[ $(id -u) -eq 0 ]] || sudo -n true 2>/dev/null ||
  fail "Debian 13's Wine runs in its root through chroot, which needs root or sudo without a password"

inside() {
  local path
  path=$(realpath "$1")
  [[ "$path" == "$build"/* ]] || fail "$1 is not inside the build folder $build"
  echo "/mnt/${path#"$build"/}"
}
client_inside=$(inside "$client")
program_inside=$(inside "$program")

source "$(dirname "$0")/../../tools/x-display.sh"
x_display_start || fail "Xvfb did not start"
trap x_display_stop EXIT
display=$x_display

# The prefix, made by the root's own wineboot once for each root, with one
# Wine desktop of its own as the Wine 8 prefix has.
ready="$build/wine10/.zorvadin-prefix"
if [[ ! -f "$ready" || "$(cat "$ready")" != "$root" ]]; then
  rm -rf "$build/wine10"
  mkdir -p "$build/wine10"
  wine10_chroot_run "$root" "$build" "$display" sh -c '
      wineboot --init &&
      wine reg add "HKCU\Software\Wine\Explorer" /v Desktop /d Default /f &&
      wine reg add "HKCU\Software\Wine\Explorer\Desktops" /v Default /d 1280x1024 /f &&
      wineserver --wait' >"$build/wine10/wineboot.log" 2>&1 ||
    { tail -n 20 "$build/wine10/wineboot.log" >&2; fail "Debian 13's Wine did not start (wineboot failed)"; }
  echo "$root" >"$ready"
fi

# Wine's trace of UI Automation's stubs carries the program's notifications.
trace="$build/wine10/$mode.trace"
: >"$trace"
status=0
WINEDEBUG=-all,fixme+uiautomation wine10_chroot_run "$root" "$build" "$display" sh -c '
    wine "$1" "$2" "$3" "$4" 2>>"$5"
    status=$?
    wineserver --kill
    exit $status' client "$client_inside" "$mode" "$program_inside" \
  "Z:$(inside "$trace" | tr / '\\')" "$(inside "$trace")" || status=$?
exit "$status"
