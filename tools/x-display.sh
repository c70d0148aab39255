# A private X display (Xvfb) on a display number the X server chooses
# itself, for the scripts that need one; sourced (POSIX sh):
#   x_display_start [XVFB OPTIONS...]   starts Xvfb with -displayfd, which
#                                       takes the first free number and
#                                       writes it once it listens; sets
#                                       x_display (":N") and x_display_pid
#   x_display_stop                      ends it
# Two runs never race for a number, as they would by looking for free names
# in /tmp: the server itself takes the number it listens on.

x_display=
x_display_pid=

x_display_start() {
  x_display_file=$(mktemp "${TMPDIR:-/tmp}/zorvadin-display.XXXXXX") || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$x_display_file" >/dev/null 2>&1 &
  x_display_pid=$!
  x_display_tries=0
  # The number and its line break are written at once, when the server
  # is ready for clients.
  until grep -qx '[0-9][0-9]*' "$x_display_file"; do
    if ! kill -0 "$x_display_pid" 2>/dev/null; then
      rm -f "$x_display_file"
      x_display_pid=
      echo "Xvfb did not start" >&2
      return 1
    fi
    x_display_tries=$((x_display_tries + 1))
    if [ "$x_display_tries" -ge 400 ]; then
      rm -f "$x_display_file"
      x_display_stop
      echo "Xvfb did not start within 20 s" >&2
      return 1
    fi
    sleep 0.05
  done
  x_display=":$(cat "$x_display_file")"
  rm -f "$x_display_file"
}

x_display_stop() {
  if [ -n "$x_display_pid" ]; then
    kill "$x_display_pid" 2>/dev/null || true
    wait "$x_display_pid" 2>/dev/null || true
    x_display_pid=
  fi
}
