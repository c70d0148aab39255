# A private Wine for the Windows build's tests, sourced by tools/windows.sh:
#   wine_session_start PREFIX   starts a private X display (Xvfb), prepares the
#                               Wine prefix PREFIX once and keeps one wineserver
#                               running; exports DISPLAY and WINEPREFIX
#   wine_session_stop           ends the wineserver, every Wine process of the
#                               prefix and the display
# The user's own Wine prefix and display are never touched.

source "$(dirname "${BASH_SOURCE[0]}")/x-display.sh"

wine_session_start() {
  mkdir -p "$1"
  WINEPREFIX=$(cd "$1" && pwd)
  export WINEPREFIX
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No installer dialogs for Wine's Mono and Gecko, which the tests never use;
  # and no menu builder, which would copy every shortcut the installers make
  # into the user's own desktop menus and icons, outside the prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset WAYLAND_DISPLAY
  # Wine writes Windows file names to the disk in the charset of the Unix
  # locale: without a UTF-8 one (a session with no LANG) "Зорвадин" would
  # become question marks and the installers' folders would not be found.
  export LC_ALL=C.UTF-8

  x_display_start || return 1
  export DISPLAY=$x_display

  # A server an interrupted run left behind for this prefix goes first.
  wineserver --kill 2>/dev/null || true
  local ready="$WINEPREFIX/.zorvadin-prefix"
  local settings="fonts:Times New Roman=Liberation Serif;wine fonts;desktop:1280x1024;windows:win10;locale:$LC_ALL"
  if [[ ! -f "$ready" || "$(cat "$ready")" != "$settings" ]]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Each step only after the one before it succeeded, and the mark only
    # after all of them: a prefix left half made is made again next time.
    local log="${WINEPREFIX%/*}/wine-prefix.log"
    if ! {
      wineboot --init &&
        # Liberation Serif has the metrics of Times New Roman, the window's
        # font, which Windows has and Wine lacks.
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' \
          /d 'Liberation Serif' /f &&
        # One Wine desktop of its own, as Windows has: windows are shown,
        # moved and activated there at once, with no X window manager to
        # wait for.
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f &&
        # Windows 10, the oldest the program and its installers accept (a
        # new prefix here reports Windows 8.1).
        winecfg -v win10 &&
        wineserver --wait
    } </dev/null >"$log" 2>&1; then
      tail -n 40 "$log" >&2
      echo "wine-session.sh: preparing the Wine prefix $WINEPREFIX failed (its log: $log)" >&2
      wine_session_stop
      rm -rf "$WINEPREFIX"
      return 1
    fi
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
  x_display_stop
}
