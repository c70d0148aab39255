#!/usr/bin/env bash
# The MSI package under Wine, as group policy or a management tool runs it:
#   - msiexec /i … /qn installs per machine: the files in Program Files, the
#     Start-menu shortcut, and the entry with the Bulgarian name, the
#     version, the publisher and the icon;
#   - a later package replaces an earlier one (major upgrade): one entry, at
#     the new version, no file of the old version left;
#   - the NSIS installer refuses to install over it (status 4), and the MSI
#     package refuses to install over the NSIS installer's installation;
#   - msiexec /x … /qn removes everything: Wine's C: drive and the entries of
#     installed programs are as before.
#   msi.sh OLD_MSI OLD_VERSION NEW_MSI NEW_VERSION INSTALLER RUN_COMMAND
# The old package has one file more than the new one: obsolete.txt.
set -euo pipefail
old=$1 old_version=$2 new=$3 new_version=$4 installer=$5
export ZORVADIN_RUN_COMMAND=$6
source "$(dirname "$0")/common.sh"
for file in "$old" "$new" "$installer"; do
  [[ -f "$file" ]] || { echo "FAIL: no $file: make the packages first"; exit 1; }
done
clean_up
# Windows Installer's own folder, which every Windows has and a new Wine
# prefix gets with its first MSI package.
mkdir -p "$drive_c/windows/Installer"
snapshot >"$work/before"

# The entry of the MSI package: under its product code, named Зорвадин.
msi_entry() {
  local key
  for key in $(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null |
               tr -d '\r' | grep -o '{[0-9A-F-]*}$'); do
    key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key"
    [[ "$(value "$key" DisplayName)" != "Зорвадин" ]] || echo "$key"
  done
}
# The icon of the list of installed programs: the one Windows Installer
# keeps for the product named Зорвадин.
product_icon() {
  local file="$work/products.reg"
  rm -f "$file"
  wine reg export 'HKCR\Installer\Products' "$(windows_path "$file")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | awk -v RS= '/\n"ProductName"="Зорвадин"\n/' |
    sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p' | sed 's/\\\(.\)/\1/g'
}
# The package asks for a per-machine installation.
[[ "$(msiinfo export "$new" Property | tr -d '\r' | sed -n 's/^ALLUSERS\t//p')" == 1 ]] ||
  fail "the MSI package does not install per machine (ALLUSERS)"
check_installed() {
  local version=$1 file entries
  for file in zorvadin.exe LICENSE.txt NOTICE.txt LGPL-3.txt README.txt; do
    [[ -f "$machine_folder/$file" ]] || fail "version $version: no $file in $machine_folder"
  done
  if [[ $version == "$old_version" ]]; then
    [[ -f "$machine_folder/obsolete.txt" ]] || fail "version $version: no obsolete.txt"
  else
    [[ ! -e "$machine_folder/obsolete.txt" ]] || fail "version $version: the old version's obsolete.txt is still there"
  fi
  # Per machine (ALLUSERS=1), the Start menu of every user; Wine's msiexec
  # puts the shortcuts of every package into the user's own.
  [[ -f "$machine_shortcut" || -f "$user_shortcut" ]] || fail "version $version: no Start-menu shortcut Зорвадин"
  entries=$(msi_entry)
  [[ $(grep -c . <<<"$entries") -eq 1 ]] || fail "version $version: entries named Зорвадин: '$entries' instead of one"
  local key=${entries%%$'\n'*}
  [[ "$(value "$key" DisplayVersion)" == "$version" ]] || fail "the entry is at version '$(value "$key" DisplayVersion)', not $version"
  [[ "$(value "$key" Publisher)" == "Зорвадин developers" ]] || fail "the entry's publisher is '$(value "$key" Publisher)'"
  local icon
  icon=$(product_icon)
  [[ "$icon" == *'\zorvadin.ico' && -f "$(unix_path "$icon")" ]] || fail "the product has no icon: '$icon'"
  ! registered "$machine_key" && ! registered "$user_key" || fail "version $version: an NSIS entry as well"
}
check_all_gone() {
  snapshot >"$work/after"
  local left
  left=$(diff "$work/before" "$work/after" || true)
  [[ -z "$left" ]] || fail "$1 left behind (or took away):"$'\n'"$left"
}

echo "== msiexec /i version $old_version"
expect_status 0 "msiexec /i $(basename "$old") /qn" wine msiexec /i "$(windows_path "$old")" /qn
check_installed "$old_version"

echo "== the NSIS installer over it"
expect_status 4 "the NSIS installer over the MSI package" wine "$installer" /S
[[ ! -e "$machine_folder/Uninstall.exe" ]] && ! registered "$machine_key" ||
  fail "the NSIS installer installed over the MSI package"

echo "== msiexec /i version $new_version over it"
expect_status 0 "msiexec /i $(basename "$new") /qn over version $old_version" wine msiexec /i "$(windows_path "$new")" /qn
check_installed "$new_version"

echo "== msiexec /x"
expect_status 0 "msiexec /x $(basename "$new") /qn" wine msiexec /x "$(windows_path "$new")" /qn
check_all_gone "msiexec /x"

echo "== the MSI package over the NSIS installer's installation"
expect_status 0 "the NSIS installer" wine "$installer" /S
status=0
wine msiexec /i "$(windows_path "$new")" /qn || status=$?
[[ $status -ne 0 ]] || fail "msiexec /i over the NSIS installer's installation ended with status 0"
echo "msiexec /i over the NSIS installer's installation: status $status"
[[ -z "$(msi_entry)" ]] || fail "the MSI package installed over the NSIS installer's installation"
expect_status 0 "the NSIS uninstaller" run_command "$(value "$machine_key" QuietUninstallString)"
check_all_gone "the NSIS uninstaller after the refused MSI package"

echo "MSI package checked; $failures problems"
[[ $failures -eq 0 ]]
