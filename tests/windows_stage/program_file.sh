#!/usr/bin/env bash
# The Windows program file: a window program (no console) that imports only
# DLLs that come with Windows, and carries the hamburger icon, its version and
# an application manifest: for Windows 10 and 11, run with the rights of
# whoever starts it (asInvoker), and no DPI awareness of its own, which Qt
# sets at start-up (per monitor, version 2).
#   program_file.sh OBJDUMP WRESTOOL PROGRAM ICON VERSION PUBLISHER
set -euo pipefail
objdump=$1 wrestool=$2 program=$3 icon=$4 version=$5 publisher=$6
source "$(dirname "$0")/failures.sh"

headers=$("$objdump" -p "$program")
grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' <<<"$headers" ||
  fail "not a window program: $(grep -E '^Subsystem' <<<"$headers")"

# Every DLL that Windows 10 and 11 bring themselves; anything else (Qt's,
# libstdc++'s, libgcc's, winpthread's) would have to ship beside the file.
system_dlls=(advapi32 authz comdlg32 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32
  msvcrt netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme
  version winmm ws2_32 wtsapi32)
imports=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' <<<"$headers")
[[ -n "$imports" ]] || fail "no import table read"
count=0
while read -r dll; do
  [[ -n "$dll" ]] || continue
  count=$((count + 1))
  name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.[dD][lL][lL]}")
  if [[ "$name" == api-ms-win-* ]]; then
    continue  # API sets, which every Windows 10 resolves itself
  fi
  [[ " ${system_dlls[*]} " == *" $name "* ]] || fail "imports $dll, which does not come with Windows"
done <<<"$imports"

resources=$("$wrestool" -l "$program")
grep -q 'type=group_icon' <<<"$resources" || fail "no icon in the program file"
extracted=$(mktemp)
trap 'rm -f "$extracted"' EXIT
"$wrestool" -x --type=14 "$program" >"$extracted"
# The icon comes back as the .ico it was made from (resources are padded).
cmp -s -n "$(stat -c %s "$icon")" "$extracted" "$icon" ||
  fail "the program file's icon is not $(basename "$icon")"
info=$("$wrestool" -x --type=16 --raw "$program" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\000' || true)
for text in "ProductName" "Зорвадин" "FileVersion" "$version" "OriginalFilename" "zorvadin.exe" \
            "CompanyName" "$publisher"; do
  [[ "$info" == *"$text"* ]] || fail "the version information lacks \"$text\""
done

manifest=$("$wrestool" -x --type=24 --name=1 --raw "$program" | tr -d '\r' || true)
[[ -n "$manifest" ]] || fail "no application manifest (RT_MANIFEST 1) in the program file"
for text in 'level="asInvoker"' 'uiAccess="false"' 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
  [[ "$manifest" == *"$text"* ]] || fail "the manifest lacks $text:"$'\n'"$manifest"
done
! grep -qiE '<(dpiAware|dpiAwareness)' <<<"$manifest" ||
  fail "the manifest declares a DPI awareness, which would take Qt's own setting away"

echo "$count imported DLLs; $failures problems"
[[ $failures -eq 0 ]]
