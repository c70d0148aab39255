#!/usr/bin/env bash
# Installs the build tree into a temporary DESTDIR and checks that it holds
# exactly the expected files, that the program is an executable and that every
# icon has the size its hicolor folder names.
#   install_tree.sh <cmake> <build dir> <expected file list> <application id>
# shellcheck source=packaging/tests/common.sh
source "$(dirname "$0")/common.sh"
cmake="$1" build="$2" expected="$3" id="$4"
need file file

root="$scratch/root"
install_into "$cmake" "$build" "$root"

top="$(cd "$root" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')"
[[ "$top" == "./usr " ]] || fail "the installation reaches outside /usr: $top"

(cd "$root/usr" && find . ! -type d | sed 's|^\./||' | sort) >"$scratch/actual.txt"
sort "$expected" >"$scratch/expected.txt"
if ! diff -u "$scratch/expected.txt" "$scratch/actual.txt"; then
  fail "the installed files differ from the expected list (- expected, + installed)"
fi
empty="$(cd "$root/usr" && find . -type d -empty)"
[[ -z "$empty" ]] || fail "empty folders installed: $empty"

program="$root/usr/bin/zorvadin"
[[ -x "$program" ]] || fail "usr/bin/zorvadin is not executable"
file -b "$program" | grep -q '^ELF ' || fail "usr/bin/zorvadin is not an ELF program: $(file -b "$program")"

icons="$root/usr/share/icons/hicolor"
for size in 32 48 64 128 256; do
  icon="$icons/${size}x${size}/apps/$id.png"
  kind="$(file -b "$icon")"
  [[ "$kind" == "PNG image data, $size x $size,"* ]] || fail "$icon is not a $size x $size PNG: $kind"
done
svg="$icons/scalable/apps/$id.svg"
file -b "$svg" | grep -q 'SVG' || fail "$svg is not an SVG picture: $(file -b "$svg")"
grep -q '<svg ' "$svg" || fail "$svg has no <svg> element"

for f in "$root"/usr/share/applications/* "$root"/usr/share/metainfo/* "$svg"; do
  mode="$(stat -c %a "$f")"
  [[ "$mode" == 644 ]] || fail "$f has mode $mode, not 644"
done

echo "the installed tree holds exactly the $(wc -l <"$scratch/expected.txt") expected files"
