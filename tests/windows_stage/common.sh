# Shared by the checks of the Windows installers under Wine (sourced):
# failures, waiting, what Wine's C: drive and registry hold, and running the
# program.  WINEPREFIX and DISPLAY are set by tools/windows.sh.
source "$(dirname "${BASH_SOURCE[0]}")/failures.sh"
# Checks that a command ended with the expected status:
#   expect_status WANTED WHAT COMMAND...
expect_status() {
  local wanted=$1 what=$2 status=0
  shift 2
  "$@" || status=$?
  [[ $status -eq $wanted ]] || fail "$what ended with status $status instead of $wanted"
}
[[ -n "${WINEPREFIX:-}" && -n "${DISPLAY:-}" ]] ||
  { echo "FAIL: no Wine prefix or display: run through tools/windows.sh"; exit 1; }

drive_c="$WINEPREFIX/drive_c"
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Зорвадин'
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Зорвадин'
msi_mark='HKLM\Software\Зорвадин'
machine_folder="$drive_c/Program Files/Зорвадин"
machine_shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Зорвадин.lnk"
work=$(mktemp -d)
trap 'stop_program; release_file; rm -rf "$work"' EXIT
: >"$work/started"

# The shortcuts the installers make stay inside the prefix: none is copied
# into the user's own menus, icons or desktop.
check_nothing_copied_outside() {
  local copied="" folder found
  for folder in "$HOME/.local/share/applications" "$HOME/.local/share/icons" "$HOME/Desktop"; do
    [[ -d "$folder" ]] || continue
    found=$(find "$folder" -newer "$work/started" \( -iname '*zorvadin*' -o -name '*Зорвадин*' \) -print 2>/dev/null || true)
    [[ -z "$found" ]] || copied+=" ${found//$'\n'/ }"
  done
  [[ -z "$copied" ]] || fail "the installers' shortcuts reached the user's own menus or icons: $copied"
}

unix_path() { realpath -m "$(winepath -u "$1" 2>/dev/null)"; }
windows_path() { winepath -w "$1" 2>/dev/null; }
local_app_data=$(unix_path "$(wine cmd.exe /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
app_data=$(unix_path "$(wine cmd.exe /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
temp=$(unix_path "$(wine cmd.exe /c echo %TEMP% 2>/dev/null | tr -d '\r')")
user_folder="$local_app_data/Programs/Зорвадин"
user_shortcut="$app_data/Microsoft/Windows/Start Menu/Programs/Зорвадин.lnk"

registered() { wine reg query "$1" >/dev/null 2>&1; }
# One value of a registry key, or nothing.  Exported, not queried: reg
# query writes in the console's code page, which lacks Cyrillic letters.
value() {
  local file="$work/value.reg" tries=0
  rm -f "$file"
  # Beside busy tests reg.exe now and then fails to start: a key is asked
  # for a few times before it counts as absent.
  until wine reg export "$1" "$(windows_path "$file")" /y >/dev/null 2>&1; do
    tries=$((tries + 1))
    [[ $tries -lt 5 ]] || return 0
    sleep 0.2
  done
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' |
    sed -n "s/^\"$2\"=\\(\"\\(.*\\)\"\\|dword:\\(.*\\)\\)\$/\\2\\3/p" | sed 's/\\\(.\)/\1/g'
}
# The entries of installed programs, and the MSI package's mark.
uninstall_keys() {
  local key file="$work/keys.reg"
  for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
             'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' "$msi_mark"; do
    rm -f "$file"
    echo "$key:"
    # Asked for again, as in value(): a key that is not there costs three
    # tries, one that reg.exe failed to read once would look removed.
    local tries=0
    until wine reg export "$key" "$(windows_path "$file")" /y >/dev/null 2>&1; do
      tries=$((tries + 1))
      [[ $tries -lt 3 ]] || break
      sleep 0.1
    done
    if [[ -f "$file" ]]; then
      iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
    fi
  done
}
# What Wine's C: drive holds, leaving out the temporary folders, and the
# entries of installed programs.
snapshot() {
  find "$drive_c" -path '*/Temp' -prune -o -print | LC_ALL=C sort
  uninstall_keys
}
# Nothing of ours left: what the C: drive and the registry held before
# (snapshot >"$work/before"), and no copy of the uninstaller in %TEMP%.
check_all_gone() {
  snapshot >"$work/after"
  local left
  left=$(diff "$work/before" "$work/after" || true)
  [[ -z "$left" ]] || fail "$1 left behind (or took away):"$'\n'"$left"
  [[ ! -e "$temp/zorvadin-uninstall.exe" ]] || fail "$1 left %TEMP%\\zorvadin-uninstall.exe"
}
# Waits up to a minute for a condition, checking it every tenth of a second.
wait_until() {
  local tries=0
  until "$@"; do
    tries=$((tries + 1))
    [[ $tries -lt 600 ]] || return 1
    sleep 0.1
  done
}
# A Windows command line run as it is written, waited for, with its status.
# (Wine would quote an argument such as /D=C:\A B, which NSIS then ignores.)
run_command() { wine "$ZORVADIN_RUN_COMMAND" "$1"; }
# An installer run with its switches, as a deployment script runs it:
#   run_installer INSTALLER SWITCHES...
run_installer() { run_command "\"$(windows_path "$1")\" ${*:2}"; }
# The same as group policy or a management tool runs it, with nobody at the
# screen: a window of the installer (a box waiting for a click) ends it at
# once with status 125, and a run still going after half a minute with 124,
# so that a stuck box never holds up the checks.
#   run_unattended [--hidden-desktop] INSTALLER SWITCHES...
run_unattended() {
  local mode=--no-window
  if [[ $1 == --hidden-desktop ]]; then
    mode=$1
    shift
  fi
  wine "$ZORVADIN_RUN_COMMAND" "$mode" 30 "\"$(windows_path "$1")\" ${*:2}"
}

# Holds a file open with no sharing, as an editor or a virus scanner may,
# until release_file.
holder_pid=
hold_file() {
  rm -f "$work/holding"
  wine "$ZORVADIN_RUN_COMMAND" --hold "$(windows_path "$1")" >"$work/holding" 2>&1 &
  holder_pid=$!
  wait_until grep -q holding "$work/holding" || fail "could not hold $1 open: $(cat "$work/holding")"
}
release_file() {
  if [[ -n "$holder_pid" ]]; then
    kill "$holder_pid" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
    holder_pid=
  fi
}

# Runs a program file in the background until stop_program.
program_pid=
start_program() {
  wine "$1" >/dev/null 2>&1 &
  program_pid=$!
  # Running once its process has the program file mapped.
  wait_until mapped "$1" || fail "$1 did not start"
}
mapped() { grep -qF "$1" "/proc/$program_pid/maps" 2>/dev/null; }
stop_program() {
  if [[ -n "$program_pid" ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
  fi
}

# Removes what an earlier, failed run left installed, so that a run starts
# from a clean prefix.
clean_up() {
  local key
  rm -rf "$machine_folder" "$machine_shortcut" "$user_folder" "$user_shortcut" "$@"
  for key in "$machine_key" "$user_key" "$msi_mark"; do
    wine reg delete "$key" /f >/dev/null 2>&1 || true
  done
}
