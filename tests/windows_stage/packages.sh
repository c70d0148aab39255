#!/usr/bin/env bash
# The Windows packages: the portable .zip holds exactly the program file and
# its texts; the installer, run silently under Wine, installs the program, its
# Start-menu shortcut and its entry in the list of installed programs (with
# no address the build was not given), the installer and the uninstaller
# each have their own file description, and the uninstaller, run silently,
# leaves nothing of it behind.
#   packages.sh ZIP INSTALLER VERSION PUBLISHER     (WINEPREFIX and DISPLAY set)
set -euo pipefail
zip=$1 installer=$2 version=$3 publisher=$4
for file in "$zip" "$installer"; do
  [[ -f "$file" ]] || { echo "FAIL: no $file: make the packages first (cpack --preset windows-cross)"; exit 1; }
done
source "$(dirname "$0")/common.sh"

folder=$(basename "$zip" .zip)
expected=$(printf '%s\n' LGPL-3.txt LICENSE.txt NOTICE.txt README.txt zorvadin.exe | sed "s|^|$folder/|")
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[[ "$listed" == "$expected" ]] || fail "the .zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"

installed=$machine_folder
shortcut=$machine_shortcut
key=$machine_key

# A run that failed half-way may have left an installation behind.
if [[ -e "$installed" || -e "$shortcut" ]] || registered "$key"; then
  echo "removing what an earlier run left installed"
  rm -rf "$installed" "$shortcut"
  wine reg delete "$key" /f >/dev/null 2>&1 || true
fi
snapshot >"$work/before"

wine "$installer" /S || fail "the installer ended with status $?"
for file in zorvadin.exe Uninstall.exe LICENSE.txt NOTICE.txt LGPL-3.txt README.txt; do
  [[ -f "$installed/$file" ]] || fail "the installer did not install $file"
done
unzip -p "$zip" "$folder/zorvadin.exe" | cmp -s - "$installed/zorvadin.exe" ||
  fail "the installed program is not the one in the .zip"
if [[ -f "$shortcut" ]]; then
  tr -d '\000' <"$shortcut" | grep -q 'zorvadin.exe' || fail "the shortcut does not start zorvadin.exe"
else
  fail "no Start-menu shortcut Зорвадин"
fi
if wine reg export "$key" 'Z:'"$(sed 's|/|\\|g' <<<"$work/entry.reg")" /y >/dev/null 2>&1; then
  entry=$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r')
  for line in '"DisplayName"="Зорвадин"' "\"DisplayVersion\"=\"$version\"" \
              "\"Publisher\"=\"$publisher\"" \
              '"DisplayIcon"="C:\\Program Files\\Зорвадин\\zorvadin.exe,0"' \
              '"UninstallString"="\"C:\\Program Files\\Зорвадин\\Uninstall.exe\""'; do
    grep -qxF -- "$line" <<<"$entry" || fail "the uninstall entry lacks $line"
  done
  # Addresses only where the build was given them: none empty, none the
  # placeholder of a reserved name that never opens.
  ! grep -qiE '^"(URLInfoAbout|HelpLink|Contact)"="([^"]*zorvadin\.example[^"]*)?"$' <<<"$entry" ||
    fail "the uninstall entry has an empty or placeholder address:"$'\n'"$(grep -iE '^"(URLInfoAbout|HelpLink|Contact)"' <<<"$entry")"
else
  fail "no entry in the list of installed programs"
fi

# Each file names itself in its version information: the installer and its
# uninstaller (which NSIS would give the installer's).
description() {
  wrestool -x --type=16 --raw "$1" | python3 -c '
import sys
data = sys.stdin.buffer.read()
key = "FileDescription\0".encode("utf-16-le")
at = data.find(key)
if at >= 0:
    at += len(key) + (-(at + len(key))) % 4
    end = at
    while data[end:end + 2] not in (b"", b"\0\0"):
        end += 2
    print(data[at:end].decode("utf-16-le"))'
}
[[ "$(description "$installer")" == "Инсталиране на Зорвадин" ]] ||
  fail "the installer's file description is '$(description "$installer")'"
[[ "$(description "$installed/Uninstall.exe")" == "Премахване на Зорвадин" ]] ||
  fail "the uninstaller's file description is '$(description "$installed/Uninstall.exe")'"

# The uninstaller copies itself away and goes on from there, so this waits
# until it has removed the program and its entry.
wine "$installed/Uninstall.exe" /S || fail "the uninstaller ended with status $?"
gone() { [[ ! -e "$installed" && ! -e "$shortcut" ]] && ! registered "$key"; }
wait_until gone || fail "after a minute the uninstaller had not removed everything"
snapshot >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[[ -z "$left" ]] || fail "the uninstaller left behind:"$'\n'"$left"

echo "zip, install and uninstall checked; $failures problems"
[[ $failures -eq 0 ]]
