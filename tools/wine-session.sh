# A private Wine for the Windows build's tests, sourced by tools/windows.sh:
#   wine_session_start PREFIX   starts a private X display (Xvfb), prepares the
#                               Wine prefix PREFIX once and keeps one wineserver
#                               running; exports DISPLAY and WINEPREFIX
#   wine_session_stop           ends the wineserver, every Wine process of the
#                               prefix and the display
# The user's own Wine prefix and display are never touched.

wine_session_xvfb=

wine_session_start() {
  mkdir -p "$1"
  WINEPREFIX=$(cd "$1" && pwd)
  export WINEPREFIX
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No installer dialogs for Wine's Mono and Gecko, which the tests never use.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset WAYLAND_DISPLAY

  local display=90
  while [[ -e "/tmp/.X11-unix/X$display" || -e "/tmp/.X$display-lock" ]]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  wine_session_xvfb=$!
  local waited=0
  until [[ -e "/tmp/.X11-unix/X$display" ]]; do
    kill -0 "$wine_session_xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
    waited=$((waited + 1))
    [[ $waited -lt 200 ]] || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.05
  done
  export DISPLAY=":$display"

  # A server an interrupted run left behind for this prefix goes first.
  wineserver --kill 2>/dev/null || true
  local ready="$WINEPREFIX/.zorvadin-prefix"
  local settings="fonts:Times New Roman=Liberation Serif;wine fonts;desktop:1280x1024;windows:win10"
  if [[ ! -f "$ready" || "$(cat "$ready")" != "$settings" ]]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    # Liberation Serif has the metrics of Times New Roman, the window's font,
    # which Windows has and Wine lacks.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' \
      /d 'Liberation Serif' /f >/dev/null 2>&1
    # One Wine desktop of its own, as Windows has: windows are shown, moved and
    # activated there at once, with no X window manager to wait for.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
    # Windows 10, the oldest the program and its installers accept (a new
    # prefix here reports Windows 8.1).
    winecfg -v win10 >/dev/null 2>&1
    wineserver --wait
    echo "$settings" >"$ready"
  fi
  # Wine processes start much faster while a server stays up for them.
  wineserver --persistent
  # Wine's own background processes (its services and the desktop) start
  # with the first program and stay as long as the server.  They start here,
  # with no output to hold open: started by a test, they would keep that
  # test's output pipe open after it ended, and the test would seem to hang.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}

wine_session_stop() {
  if [[ -n "${WINEPREFIX:-}" ]]; then
    wineserver --kill 2>/dev/null || true
  fi
  if [[ -n "$wine_session_xvfb" ]]; then
    kill "$wine_session_xvfb" 2>/dev/null || true
    wait "$wine_session_xvfb" 2>/dev/null || true
    wine_session_xvfb=
  fi
}
