#!/usr/bin/env bash
# The NSIS installer's switches as a school's administrator writes them, under
# Wine, trusting the exit status:
#   - each mistake (an unknown or misspelt switch, a quoted, misplaced or
#     relative /D=, both kinds, a log file that cannot be written) ends a
#     silent run with status 7 and changes nothing; /? and /help with 9;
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
set -euo pipefail
installer=$1 msi=$2 version=$3
export ZORVADIN_RUN_COMMAND=$4
source "$(dirname "$0")/common.sh"
for file in "$installer" "$msi"; do
  [[ -f "$file" ]] || { echo "FAIL: no $file: make the packages first"; exit 1; }
done
clean_up "$drive_c/zorvadin-log.txt" "$drive_c/users/Public/Desktop/Зорвадин.lnk"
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

echo "== mistakes and questions, silently"
# name | switches after /S | status
while IFS='|' read -r name switches wanted; do
  expect_status "$wanted" "$name ($switches)" run_installer "$installer" "/S $switches"
  check_all_gone "$name"
done <<'EOF'
misspelt kind|/CurrentUsr|7
unknown switch|/Quiet|7
quoted folder|"/D=C:\Учебни програми\Зорвадин"|7
folder not last|/D=C:\Учебни програми\Зорвадин /CurrentUser|7
relative folder|/D=Учебни програми\Зорвадин|7
both kinds|/AllUsers /CurrentUser|7
log in a missing folder|"/Log=C:\Няма такава папка\отчет.txt"|7
question mark|/?|9
help|/help|9
EOF

echo "== a mistake with a log"
expect_status 7 "/CurrentUsr /Log=$log_windows" run_installer "$installer" "/S /CurrentUsr /Log=$log_windows"
check_log "/CurrentUsr" "Непознат ключ: /CurrentUsr" "Код на завършване: 7"
rm -f "$log"
check_all_gone "a mistake with a log"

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

echo "switches checked; $failures problems"
[[ $failures -eq 0 ]]
