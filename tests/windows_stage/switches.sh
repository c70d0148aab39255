#!/usr/bin/env bash
# The NSIS installer's switches as a school's administrator writes them, under
# Wine, trusting the exit status:
#   - each mistake (an unknown or misspelt switch, a quoted, misplaced or
#     relative /D= or one with a colon inside the folder, both kinds, an
#     empty or a second /Log=, a log file that cannot be written) ends a
#     silent run with status 7 and changes nothing, and the log says why;
#     /? and /help end with 9;
#   - every spelling of another installer's silent switch (/s, /SILENT,
#     /VERYSILENT, /quiet, /q, /qn, /passive, /S/AllUsers) ends with 7 and
#     never shows a window, and so does a mistake on a window station that
#     nobody sees (as SYSTEM in session 0), where no switch at all installs
#     silently;
#   - each run appends its block to the log (the time, the computer, the
#     user, the version and the command line, and last the status); the
#     read-me's own /Log= example makes the log's missing folder;
#   - the uninstaller refuses unknown switches with 7, without a window when
#     silence is asked for in any spelling, and appends its block to a log;
#   - Windows older than Windows 10 (winecfg -v win81): status 8, nothing
#     installed, from the installer and from the MSI package;
#   - /AllUsers as an administrator installs for every user;
#   - one installation for each user: the other kind over it ends with
#     status 6 and leaves the one entry as it was, both ways;
#   - /Log= writes what was found, what was done and the status, also of a
#     run refused for a mistake;
#   - /NoStartMenu and /Desktop: no Start-menu shortcut, one on the desktop,
#     and the quiet uninstall command removes it.
#   switches.sh INSTALLER MSI VERSION RUN_COMMAND
# The portable .zip lies beside the installer (its README.txt gives the
# example).
set -euo pipefail
installer=$1 msi=$2 version=$3
export ZORVADIN_RUN_COMMAND=$4
source "$(dirname "$0")/common.sh"
for file in "$installer" "$msi"; do
  [[ -f "$file" ]] || { echo "FAIL: no $file: make the packages first"; exit 1; }
done
clean_up "$drive_c/zorvadin-log.txt" "$drive_c/users/Public/Desktop/Зорвадин.lnk" "$drive_c/Отчети"
mkdir -p "$drive_c/windows/Installer"
snapshot >"$work/before"

log_windows='C:\zorvadin-log.txt'
log="$drive_c/zorvadin-log.txt"
# The log, its lines as they stand.
check_log() {
  local what=$1 line text
  text=$(iconv -f UTF-16 -t UTF-8 "$log" 2>/dev/null | tr -d '\r' || true)
  [[ -n "$text" ]] || { fail "$what: no log in $log_windows"; return; }
  shift
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$text" || fail "$what: the log lacks '$line':"$'\n'"$text"
  done
}

# Each run's block in the log: COUNT blocks by PROGRAM ("Инсталатор" or
# "Деинсталатор"), each from its first line (the time in UTC, the program
# and its version) through the computer, the user and the command line to
# the status.
check_log_blocks() {
  local what=$1 count=$2 program=$3 text starts wrong
  text=$(iconv -f UTF-16 -t UTF-8 "$log" 2>/dev/null | tr -d '\r' || true)
  starts=$(grep -cE "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z $program на Зорвадин $version\$" <<<"$text" || true)
  [[ $starts -eq $count ]] || fail "$what: $starts blocks of the ${program,,} begin in the log instead of $count:"$'\n'"$text"
  wrong=$(awk '
    /^[0-9-]+T[0-9:]+Z / { if (open) print "no status before: " $0; open = 1; line = 0 }
    open { line++ }
    open && line == 2 && !/^Компютър: ./ { print "no computer: " $0 }
    open && line == 3 && !/^Потребител: ./ { print "no user: " $0 }
    open && line == 4 && !/^Команден ред: ./ { print "no command line: " $0 }
    /^Код на завършване: / { if (!open) print "a status outside a block"; open = 0 }
    END { if (open) print "the last block has no status" }' <<<"$text")
  [[ -z "$wrong" ]] || fail "$what: the log's blocks are wrong: $wrong"$'\n'"$text"
}

echo "== mistakes and questions, silently"
# name | switches after /S | status
while IFS='|' read -r name switches wanted; do
  expect_status "$wanted" "$name ($switches)" run_installer "$installer" "/S $switches"
  check_all_gone "$name"
done <<'EOF'
misspelt kind|/CurrentUsr|7
unknown switch|/Bogus|7
quoted folder|"/D=C:\Учебни програми\Зорвадин"|7
folder not last|/D=C:\Учебни програми\Зорвадин /CurrentUser|7
relative folder|/D=Учебни програми\Зорвадин|7
both kinds|/AllUsers /CurrentUser|7
empty log|/Log=|7
log that is a folder|/Log=C:\windows|7
question mark|/?|9
help|/help|9
EOF

echo "== mistakes with a log"
# switches | the line that says why
while IFS='|' read -r switches line; do
  rm -f "$log"
  expect_status 7 "$switches" run_installer "$installer" "$switches"
  check_log "$switches" "$line" "Код на завършване: 7"
  check_log_blocks "$switches" 1 "Инсталатор"
  rm -f "$log"
  check_all_gone "$switches with a log"
done <<EOF
/S /CurrentUsr /Log=$log_windows|Непознат ключ: /CurrentUsr
/S /Log=$log_windows /Log=|Ключът /Log= е без име на файл, например "/Log=C:\Отчети\зорвадин.txt".
/S /Log=$log_windows /Log=C:\друг.txt|Ключът /Log= е даден два пъти: отчетът се пише в „$log_windows“, а не и в „C:\друг.txt“.
/S /Log=$log_windows /D="C:\Учебни програми\Зорвадин"|/D="C:\Учебни програми\Зорвадин": папката след /D= се пише без кавички, дори когато съдържа интервали, например /D=C:\Учебни програми\Зорвадин
/S /Log=$log_windows /D=C:\Учебни:програми|/D=C:\Учебни:програми: двоеточие може да има само след буквата на устройството, например /D=C:\Учебни програми\Зорвадин
EOF

echo "== other installers' silent switches, with nobody at the screen"
# Run as a management tool runs it: no window may wait for a click.
for switches in /s /SILENT /VERYSILENT /quiet /Quiet /q /qn /passive /S/AllUsers -s "/qn /Log=$log_windows"; do
  expect_status 7 "$switches" run_unattended "$installer" "$switches"
done
check_log "/qn" "Непознат ключ: /qn" "Код на завършване: 7"
rm -f "$log"
check_all_gone "the silent switches of other installers"
# A service's window station (session 0): even a mistake without any silent
# switch shows no box, and a run with no switch at all installs silently.
expect_status 7 "/Bogus on a hidden window station" \
  run_unattended --hidden-desktop "$installer" "/Bogus /Log=$log_windows"
check_log "/Bogus on a hidden window station" \
  "Никой не може да отговори на въпрос (сесия 0 или скрит работен плот): без прозорци и въпроси." \
  "Непознат ключ: /Bogus" "Код на завършване: 7"
rm -f "$log"
check_all_gone "/Bogus on a hidden window station"
expect_status 0 "no switch on a hidden window station" run_unattended --hidden-desktop "$installer"
[[ "$(value "$machine_key" DisplayVersion)" == "$version" ]] ||
  fail "the run with no switch on a hidden window station installed nothing"
expect_status 0 "the quiet uninstall command" run_command "$(value "$machine_key" QuietUninstallString)"
check_all_gone "a run on a hidden window station"

echo "== the read-me's example of /Log=, its folder missing"
example=$(unzip -p "${installer%.exe}.zip" '*/README.txt' | tr -d '\r' | grep -o '"/Log=[^"]*"' | sed -n 1p)
[[ $example == '"/Log=C:\Отчети\'* ]] || fail "README.txt gives no /Log= example in C:\\Отчети: '$example'"
log_windows=${example#\"/Log=}
log_windows=${log_windows%\"}
log=$(unix_path "$log_windows")
[[ ! -e "$drive_c/Отчети" ]] || fail "C:\\Отчети is there before the example is tried"
expect_status 0 "the read-me's example /S $example" run_installer "$installer" "/S $example"
check_log "the read-me's example" "Създадена е папката за отчета „C:\\Отчети“." "Код на завършване: 0"
# Again, over it: a second block below the first.
expect_status 0 "the read-me's example again" run_installer "$installer" "/S $example"
check_log_blocks "the read-me's example, twice" 2 "Инсталатор"

echo "== the uninstaller's switches and log"
# Run as the quiet uninstall command runs it: a copy, waited for.
cp "$machine_folder/Uninstall.exe" "$work/uninstall.exe"
uninstaller=$(windows_path "$work/uninstall.exe")
snapshot >"$work/installed"
for switches in "/S /Bogus" /s /SILENT /qn; do
  expect_status 7 "the uninstaller with $switches" wine "$ZORVADIN_RUN_COMMAND" --no-window 30 \
    "\"$uninstaller\" $switches _?=C:\\Program Files\\Зорвадин"
done
snapshot >"$work/after"
left=$(diff "$work/installed" "$work/after" || true)
[[ -z "$left" ]] || fail "the uninstaller's refused switches changed:"$'\n'"$left"
expect_status 0 "the uninstaller with /S $example" \
  run_command "\"$uninstaller\" /S $example _?=C:\\Program Files\\Зорвадин"
check_log "the uninstaller" "Премахване от „C:\\Program Files\\Зорвадин“" "Код на завършване: 0"
check_log_blocks "the uninstaller's block after the installer's two" 1 "Деинсталатор"
check_log_blocks "the installer's two blocks before the uninstaller's" 2 "Инсталатор"
rm -rf "$drive_c/Отчети" "$work/uninstall.exe"
log_windows='C:\zorvadin-log.txt'
log="$drive_c/zorvadin-log.txt"
check_all_gone "the uninstaller with a log"

echo "== Windows 8.1"
restore_windows() { winecfg -v win10 >/dev/null 2>&1; }
trap 'restore_windows; stop_program; rm -rf "$work"' EXIT
winecfg -v win81 >/dev/null 2>&1
expect_status 8 "the installer under Windows 8.1" run_installer "$installer" /S
status=0
wine msiexec /i "$(windows_path "$msi")" /qn || status=$?
[[ $status -ne 0 ]] || fail "the MSI package under Windows 8.1 ended with status 0"
echo "msiexec /i under Windows 8.1: status $status"
restore_windows
check_all_gone "Windows 8.1"

echo "== /AllUsers as an administrator, with a log and the shortcut switches"
expect_status 0 "/AllUsers /NoStartMenu /Desktop /Log=$log_windows" run_installer "$installer" \
  /S /AllUsers /NoStartMenu /Desktop "/Log=$log_windows"
[[ -f "$machine_folder/zorvadin.exe" ]] || fail "/AllUsers installed nothing in $machine_folder"
[[ "$(value "$machine_key" DisplayVersion)" == "$version" ]] || fail "/AllUsers wrote no entry at $version"
[[ ! -e "$machine_shortcut" ]] || fail "/NoStartMenu left a Start-menu shortcut"
public_desktop="$drive_c/users/Public/Desktop/Зорвадин.lnk"
[[ -f "$public_desktop" ]] || fail "/Desktop made no shortcut on the desktop of every user"
check_log "/AllUsers" "Инсталиране за всички потребители в „C:\\Program Files\\Зорвадин“" \
  "Пряк път на работния плот: C:\\users\\Public\\Desktop\\Зорвадин.lnk" "Код на завършване: 0"

echo "== per user over it"
rm -f "$log"
snapshot >"$work/installed"
expect_status 6 "/CurrentUser over a per-machine installation" run_installer "$installer" \
  /S /CurrentUser "/Log=$log_windows"
check_log "/CurrentUser over it" "Код на завършване: 6"
rm -f "$log"
snapshot >"$work/after"
left=$(diff "$work/installed" "$work/after" || true)
[[ -z "$left" ]] || fail "/CurrentUser over a per-machine installation changed:"$'\n'"$left"
! registered "$user_key" || fail "/CurrentUser over a per-machine installation wrote a second entry"

command=$(value "$machine_key" QuietUninstallString)
expect_status 0 "the quiet uninstall command" run_command "$command"
check_all_gone "installing and removing with /Desktop"

echo "== per machine over a per-user installation"
expect_status 0 "/CurrentUser" run_installer "$installer" /S /CurrentUser
snapshot >"$work/installed"
expect_status 6 "/AllUsers over a per-user installation" run_installer "$installer" /S /AllUsers
snapshot >"$work/after"
left=$(diff "$work/installed" "$work/after" || true)
[[ -z "$left" ]] || fail "/AllUsers over a per-user installation changed:"$'\n'"$left"
command=$(value "$user_key" QuietUninstallString)
expect_status 0 "the per-user quiet uninstall command" run_command "$command"
check_all_gone "installing and removing per user"

check_nothing_copied_outside

echo "switches checked; $failures problems"
[[ $failures -eq 0 ]]
