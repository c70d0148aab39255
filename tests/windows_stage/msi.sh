#!/usr/bin/env bash
# The MSI package under Wine, as group policy or a management tool runs it:
#   - msiexec /i … /qn installs per machine: the files in Program Files, the
#     Start-menu shortcut, and the entry with the Bulgarian name, the
#     version, the publisher and the icon;
#   - its summary names the program, its version and the publisher, in the
#     summary's code page, and no placeholder;
#   - the entry's folder (InstallLocation) and size (ARPSIZE, in KiB);
#   - a later package replaces an earlier one (major upgrade): one entry, at
#     the new version, no file of the old version left; the earlier package
#     over the later one is refused and leaves that one entry as it was;
#   - STARTMENUSHORTCUT=0 DESKTOPSHORTCUT=1: no Start-menu shortcut, one on
#     the desktop, which msiexec /x removes;
#   - the NSIS installer refuses to install over it (status 4), and the MSI
#     package refuses to install over the NSIS installer's installation,
#     per machine and per user;
#   - a per-user scope (ALLUSERS="", MSIINSTALLPERUSER=1) and a folder of
#     one's own (INSTALLDIR) are refused and change nothing;
#   - no address in the entry that the build was not given;
#   - msiexec /x … /qn removes everything: Wine's C: drive and the entries of
#     installed programs are as before.
#   msi.sh OLD_MSI OLD_VERSION NEW_MSI NEW_VERSION INSTALLER RUN_COMMAND PUBLISHER
# The old package has one file more than the new one: obsolete.txt.
set -euo pipefail
old=$1 old_version=$2 new=$3 new_version=$4 installer=$5
export ZORVADIN_RUN_COMMAND=$6
publisher=$7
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
# The summary, which Windows reads in its code page (1251).
summary=$(msiinfo suminfo "$new" | iconv -f CP1251 -t UTF-8 | tr -d '\r')
for line in "Subject: Зорвадин $new_version" "Author: $publisher" "Template: x64;1026"; do
  grep -qxF -- "$line" <<<"$summary" || fail "the summary lacks '$line':"$'\n'"$summary"
done
! grep -q 'ZV_' <<<"$summary" || fail "a placeholder in the summary:"$'\n'"$summary"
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
  [[ "$(value "$key" Publisher)" == "$publisher" ]] || fail "the entry's publisher is '$(value "$key" Publisher)'"
  [[ "$(value "$key" InstallLocation)" == 'C:\Program Files\Зорвадин\' ]] ||
    fail "the entry's InstallLocation is '$(value "$key" InstallLocation)'"
  # Wine writes ARPSIZE as Size; Windows writes its own estimate as
  # EstimatedSize.
  local bytes
  bytes=$(find "$machine_folder" -type f -printf '%s\n' | awk '{ n += $1 } END { print n }')
  [[ "$(value "$key" Size)" == $(((bytes + 1023) / 1024)) ]] ||
    fail "the entry's size is '$(value "$key" Size)' KiB, not that of the files installed ($bytes bytes)"
  local icon
  icon=$(product_icon)
  [[ "$icon" == *'\zorvadin.ico' && -f "$(unix_path "$icon")" ]] || fail "the product has no icon: '$icon'"
  ! registered "$machine_key" && ! registered "$user_key" || fail "version $version: an NSIS entry as well"
  # The read-me names the package's product and upgrade codes.
  if [[ $version == "$new_version" ]]; then
    local name code
    for name in ProductCode UpgradeCode; do
      code=$(msiinfo export "$new" Property | tr -d '\r' | sed -n "s/^$name\t//p")
      grep -qF -- "${code:-no $name}" "$machine_folder/README.txt" ||
        fail "README.txt does not name the package's $name ${code:-(none)}"
    done
  fi
}

# The package's own addresses: only real ones, never a placeholder.
properties=$(msiinfo export "$new" Property | tr -d '\r')
! grep -qiE '^ARP(URLINFOABOUT|HELPLINK|CONTACT)'$'\t''(|.*zorvadin\.example.*)$' <<<"$properties" ||
  fail "a placeholder or empty address among the package's properties:"$'\n'"$(grep ^ARP <<<"$properties")"

echo "== a scope or a folder the package does not take"
msi_windows=$(windows_path "$new")
for property in 'ALLUSERS=""' 'ALLUSERS=2 MSIINSTALLPERUSER=1' 'INSTALLDIR="C:\Учебни програми\Зорвадин"'; do
  status=0
  run_command "msiexec /i \"$msi_windows\" /qn $property" || status=$?
  [[ $status -ne 0 ]] || fail "msiexec /i … $property ended with status 0"
  echo "msiexec /i … $property: status $status"
  check_all_gone "msiexec /i … $property"
done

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

echo "== msiexec /i version $old_version over version $new_version"
status=0
wine msiexec /i "$(windows_path "$old")" /qn || status=$?
[[ $status -ne 0 ]] || fail "msiexec /i of the earlier version over the later one ended with status 0"
echo "msiexec /i of the earlier version over the later one: status $status"
check_installed "$new_version"

echo "== msiexec /x"
expect_status 0 "msiexec /x $(basename "$new") /qn" wine msiexec /x "$(windows_path "$new")" /qn
check_all_gone "msiexec /x"

# The MSI package over the NSIS installer's installation of either kind: refused,
# and the NSIS installation stays, to be removed by its own uninstaller.
#   msi_refused_over_nsis WHAT ENTRY_KEY INSTALLER_SWITCH...
msi_refused_over_nsis() {
  local what=$1 key=$2
  shift 2
  echo "== the MSI package over the NSIS installer's $what"
  expect_status 0 "the NSIS installer ($what)" run_installer "$installer" "$@"
  local status=0
  wine msiexec /i "$(windows_path "$new")" /qn || status=$?
  [[ $status -ne 0 ]] || fail "msiexec /i over the NSIS installer's $what ended with status 0"
  echo "msiexec /i over the NSIS installer's $what: status $status"
  [[ -z "$(msi_entry)" ]] || fail "the MSI package installed over the NSIS installer's $what"
  expect_status 0 "the NSIS uninstaller ($what)" run_command "$(value "$key" QuietUninstallString)"
  check_all_gone "the NSIS uninstaller ($what) after the refused MSI package"
}
msi_refused_over_nsis "per-machine installation" "$machine_key" /S
msi_refused_over_nsis "per-user installation" "$user_key" /S /CurrentUser

echo "== STARTMENUSHORTCUT=0 DESKTOPSHORTCUT=1"
expect_status 0 "msiexec /i … STARTMENUSHORTCUT=0 DESKTOPSHORTCUT=1" wine msiexec /i "$(windows_path "$new")" /qn \
  STARTMENUSHORTCUT=0 DESKTOPSHORTCUT=1
[[ ! -e "$machine_shortcut" && ! -e "$user_shortcut" ]] || fail "STARTMENUSHORTCUT=0 left a Start-menu shortcut"
# Wine's msiexec puts it on the user's own desktop, Windows on every user's.
desktop=$(unix_path "$(wine cmd.exe /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')")/Desktop
[[ -f "$drive_c/users/Public/Desktop/Зорвадин.lnk" || -f "$desktop/Зорвадин.lnk" ]] ||
  fail "DESKTOPSHORTCUT=1 made no shortcut on the desktop"
expect_status 0 "msiexec /x after the desktop shortcut" wine msiexec /x "$(windows_path "$new")" /qn
check_all_gone "msiexec /x after the desktop shortcut"

check_nothing_copied_outside

echo "MSI package checked; $failures problems"
[[ $failures -eq 0 ]]
