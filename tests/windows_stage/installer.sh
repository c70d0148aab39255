#!/usr/bin/env bash
# The NSIS installer as a school's administrator and a teacher use it, under
# Wine, silently, trusting its exit status:
#   - per machine into a folder of one's own, then the new version run with no
#     folder named: it must find that installation and replace it in place
#     (one entry, at the new version, no file of the old version left);
#   - while the program runs from the installation, the installer and the
#     registered quiet uninstall command must change nothing and end with
#     status 3;
#   - the quiet uninstall command must have removed everything when it ends;
#   - per user (/CurrentUser): the user's own programs folder, entry and
#     Start menu, upgraded (while another copy of the program runs from
#     elsewhere, which does not count) and removed the same way;
#   - the old version over the new one replaces it in place as well;
#   - no half installation: a folder standing where a file of a new
#     installation goes, or a file of the earlier installation held open by
#     another program, ends the run with status 2 and leaves everything as
#     it was, the earlier installation with its entry and shortcut;
#   - a folder the installer made for /D= (C:\Програми) goes with the
#     program.
# After each removal, Wine's C: drive and the entries of installed programs
# must be as before the first installation, and no copy of the uninstaller
# is left in %TEMP%.
#   installer.sh OLD_INSTALLER OLD_VERSION NEW_INSTALLER NEW_VERSION RUN_COMMAND
# The old installer has one file more than the new one: obsolete.txt.
set -euo pipefail
old=$1 old_version=$2 new=$3 new_version=$4
export ZORVADIN_RUN_COMMAND=$5
source "$(dirname "$0")/common.sh"
for file in "$old" "$new"; do
  [[ -f "$file" ]] || { echo "FAIL: no $file: make the packages first"; exit 1; }
done

own_folder_windows='C:\Учебни програми\Зорвадин'
own_folder="$drive_c/Учебни програми/Зорвадин"
# The school's own folder for its programs.
clean_up "$own_folder" "$drive_c/Програми"
mkdir -p "$drive_c/Учебни програми"
snapshot >"$work/before"

# The files of a version in FOLDER, and nothing more of ours.
check_files() {
  local folder=$1 version=$2 file
  for file in zorvadin.exe Uninstall.exe LICENSE.txt NOTICE.txt LGPL-3.txt README.txt; do
    [[ -f "$folder/$file" ]] || fail "version $version: no $file in $folder"
  done
  if [[ $version == "$old_version" ]]; then
    [[ -f "$folder/obsolete.txt" ]] || fail "version $version: no obsolete.txt in $folder"
  else
    [[ ! -e "$folder/obsolete.txt" ]] || fail "version $version: the old version's obsolete.txt is still in $folder"
  fi
}
# The one entry: in KEY, at VERSION, for FOLDER; none in OTHER_KEY.
check_entry() {
  local key=$1 other_key=$2 version=$3 folder=$4
  [[ "$(value "$key" DisplayVersion)" == "$version" ]] ||
    fail "the entry $key is at version '$(value "$key" DisplayVersion)', not $version"
  [[ "$(value "$key" InstallLocation)" == "$folder" ]] ||
    fail "the entry $key names '$(value "$key" InstallLocation)', not $folder"
  ! registered "$other_key" || fail "there is a second entry, $other_key"
}
# The shortcut names the program's path in UTF-16, as Windows writes it.
hex() { od -An -v -tx1 | tr -d ' \n'; }
check_shortcut() {
  local shortcut=$1 folder=$2
  if [[ -f "$shortcut" ]]; then
    [[ "$(hex <"$shortcut")" == *"$(printf '%s' "$folder\zorvadin.exe" | iconv -t UTF-16LE | hex)"* ]] ||
      fail "the shortcut $shortcut does not start $folder\zorvadin.exe"
  else
    fail "no shortcut $shortcut"
  fi
}
quiet_uninstall() { value "$1" QuietUninstallString; }
# How many of the paths to be deleted when Windows next starts lie in
# FOLDER.  (The list holds UTF-16 paths, written in hex.)
pending_removals() {
  local file="$work/pending.reg" pattern
  rm -f "$file"
  wine reg export 'HKLM\System\CurrentControlSet\Control\Session Manager' "$(windows_path "$file")" /y >/dev/null 2>&1 || { echo 0; return; }
  pattern=$(printf '%s' "$1" | iconv -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//')
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r\n\\ ' | { grep -oiF "$pattern" || true; } | wc -l
}
# An upgrade must leave nothing in FOLDER to be deleted at the next start:
# that would take files of the new version.
check_no_pending_removal() {
  [[ $(pending_removals "$1") -eq $2 ]] || fail "something in $1 is to be deleted when Windows next starts"
}

echo "== per machine, in a folder of its own"
pending=$(pending_removals "$own_folder_windows")
expect_status 0 "installing version $old_version into $own_folder_windows" run_installer "$old" /S "/D=$own_folder_windows"
check_files "$own_folder" "$old_version"
check_entry "$machine_key" "$user_key" "$old_version" "$own_folder_windows"

echo "== the program running from there"
start_program "$own_folder/zorvadin.exe"
expect_status 3 "installing version $new_version while the program runs" run_installer "$new" /S
check_files "$own_folder" "$old_version"
check_entry "$machine_key" "$user_key" "$old_version" "$own_folder_windows"
[[ ! -e "$machine_folder" ]] || fail "the installer wrote $machine_folder while the program ran"
command=$(quiet_uninstall "$machine_key")
expect_status 3 "the quiet uninstall command while the program runs" run_command "$command"
check_files "$own_folder" "$old_version"
check_entry "$machine_key" "$user_key" "$old_version" "$own_folder_windows"
check_shortcut "$machine_shortcut" "$own_folder_windows"
stop_program

echo "== the new version over it, with no folder named"
expect_status 0 "installing version $new_version over version $old_version" run_installer "$new" /S
check_files "$own_folder" "$new_version"
check_entry "$machine_key" "$user_key" "$new_version" "$own_folder_windows"
check_shortcut "$machine_shortcut" "$own_folder_windows"
[[ ! -e "$machine_folder" ]] || fail "the upgrade installed into $machine_folder instead of $own_folder_windows"
check_no_pending_removal "$own_folder_windows" "$pending"

echo "== its quiet uninstall command: $(quiet_uninstall "$machine_key")"
command=$(quiet_uninstall "$machine_key")
expect_status 0 "the quiet uninstall command" run_command "$command"
# No waiting: when the command has ended, everything must be gone.
check_all_gone "the quiet uninstall command"

echo "== per user"
user_folder_windows=$(windows_path "$user_folder")
pending=$(pending_removals "$user_folder_windows")
expect_status 0 "installing version $old_version for the current user" run_installer "$old" /S /CurrentUser
check_files "$user_folder" "$old_version"
check_entry "$user_key" "$machine_key" "$old_version" "$user_folder_windows"
check_shortcut "$user_shortcut" "$user_folder_windows"
[[ ! -e "$machine_shortcut" && ! -e "$machine_folder" ]] || fail "a per-user installation wrote for every user"
# Another copy of the program, from a USB stick, may run meanwhile.
mkdir -p "$work/stick"
cp "$user_folder/zorvadin.exe" "$work/stick/zorvadin.exe"
start_program "$work/stick/zorvadin.exe"
expect_status 0 "installing version $new_version over the per-user version $old_version" run_installer "$new" /S
stop_program
check_files "$user_folder" "$new_version"
check_entry "$user_key" "$machine_key" "$new_version" "$user_folder_windows"
check_shortcut "$user_shortcut" "$user_folder_windows"
[[ ! -e "$machine_shortcut" && ! -e "$machine_folder" ]] || fail "the upgrade of a per-user installation wrote for every user"
check_no_pending_removal "$user_folder_windows" "$pending"
start_program "$user_folder/zorvadin.exe"
command=$(quiet_uninstall "$user_key")
expect_status 3 "the per-user quiet uninstall command while the program runs" run_command "$command"
check_files "$user_folder" "$new_version"
stop_program
expect_status 0 "the per-user quiet uninstall command" run_command "$command"
check_all_gone "the per-user quiet uninstall command"

# An earlier version over a later one replaces it the same way: a school
# may have to go back to the version it knows.
echo "== an earlier version over a later one"
expect_status 0 "installing version $new_version" run_installer "$new" /S
expect_status 0 "installing version $old_version over version $new_version" run_installer "$old" /S
check_files "$machine_folder" "$old_version"
check_entry "$machine_key" "$user_key" "$old_version" 'C:\Program Files\Зорвадин'
check_shortcut "$machine_shortcut" 'C:\Program Files\Зорвадин'
expect_status 0 "the quiet uninstall command after going back" run_command "$(quiet_uninstall "$machine_key")"
check_all_gone "the quiet uninstall command after going back"

echo "== a folder in the way of a new installation"
mkdir -p "$drive_c/Програми/Зорвадин/README.txt"
expect_status 2 "installing with a folder README.txt in the way" run_installer "$new" '/S /D=C:\Програми\Зорвадин'
left=$(cd "$drive_c/Програми" && find . | LC_ALL=C sort | tr '\n' ' ')
[[ $left == ". ./Зорвадин ./Зорвадин/README.txt " ]] ||
  fail "the failed installation left more than the folder in the way: $left"
! registered "$machine_key" && [[ ! -e "$machine_shortcut" ]] || fail "the failed installation wrote its entry or shortcut"
rm -rf "$drive_c/Програми"
check_all_gone "the installation refused for a folder in the way"

echo "== a folder made for /D=, removed with the program"
expect_status 0 "installing into C:\Програми\Зорвадин, C:\Програми missing" \
  run_installer "$new" '/S /D=C:\Програми\Зорвадин'
check_files "$drive_c/Програми/Зорвадин" "$new_version"
expect_status 0 "the quiet uninstall command" run_command "$(quiet_uninstall "$machine_key")"
check_all_gone "removing what was installed into a folder of its own making"

echo "== a file of the earlier installation held open during an upgrade"
expect_status 0 "installing version $old_version" run_installer "$old" /S
hold_file "$machine_folder/README.txt"
expect_status 2 "installing version $new_version while README.txt is held open" run_installer "$new" /S
release_file
check_files "$machine_folder" "$old_version"
check_entry "$machine_key" "$user_key" "$old_version" 'C:\Program Files\Зорвадин'
check_shortcut "$machine_shortcut" 'C:\Program Files\Зорвадин'
expect_status 0 "installing version $new_version once it is free" run_installer "$new" /S
check_files "$machine_folder" "$new_version"
expect_status 0 "the quiet uninstall command" run_command "$(quiet_uninstall "$machine_key")"
check_all_gone "the upgrade after the held file"

check_nothing_copied_outside

echo "installer checked; $failures problems"
[[ $failures -eq 0 ]]
