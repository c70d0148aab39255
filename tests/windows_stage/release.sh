#!/usr/bin/env bash
# The release as tools/release.sh gathers it, checked for what a publisher
# must be able to show:
# - SHA256SUMS names every file of the release folder and nothing else, and
#   `sha256sum -c` accepts it;
# - the source archive made again from the checkout, later, is the same
#   bytes;
# - unpacked in an empty folder elsewhere, without git, it builds the same
#   program file and the same packages, byte for byte: the Windows .zip,
#   installer and MSI package with the same cached Qt, and the Debian
#   package.  A difference names the file and its first differing offset.
#   release.sh CHECKOUT RELEASE_FOLDER PROGRAM VERSION SOURCE_ARCHIVE_SCRIPT
set -euo pipefail
checkout=$1 release=$2 program=$3 version=$4 archive_script=$5
source "$(dirname "$0")/failures.sh"
[[ -n "${ZORVADIN_WINDOWS_QT:-}" && -d "$ZORVADIN_WINDOWS_QT" ]] ||
  { echo "FAIL: no Windows Qt in ZORVADIN_WINDOWS_QT: run through tools/windows.sh"; exit 1; }
[[ -d "$release" ]] || { echo "FAIL: no release folder $release: tools/release.sh makes it"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compares two files byte for byte and names the first difference.
same() {
  local what=$1 expected=$2 built=$3 difference
  [[ -f "$built" ]] || { fail "the second build made no $what ($built)"; return; }
  if difference=$(cmp -- "$expected" "$built" 2>&1); then
    echo "same: $what ($(stat -c %s "$expected") bytes)"
  elif [[ "$difference" =~ differ:\ (char|byte)\ ([0-9]+) ]]; then
    local offset=$((BASH_REMATCH[2] - 1))
    fail "$what differs between the two builds, first at offset $offset (0x$(printf %x "$offset"))"
  else
    fail "$what: $difference"
  fi
}

name=zorvadin-$version
expected_files=$(printf '%s\n' "$name-src.tar.xz" "$name-win64.exe" "$name-win64.msi" "$name-win64.zip" \
  "zorvadin_${version}_amd64.deb" SHA256SUMS | LC_ALL=C sort)
present=$(cd "$release" && LC_ALL=C ls -1)
[[ "$present" == "$expected_files" ]] ||
  fail "the release folder holds"$'\n'"$present"$'\n'"instead of"$'\n'"$expected_files"
summed=$(sed -E 's/^[0-9a-f]{64}  //' "$release/SHA256SUMS" | LC_ALL=C sort)
[[ "$summed" == "$(grep -vx SHA256SUMS <<<"$expected_files")" ]] ||
  fail "SHA256SUMS covers"$'\n'"$summed"$'\n'"instead of every package and the source archive"
(cd "$release" && sha256sum --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS does not accept the release"

echo "== the source archive, made again"
cmake "-DSOURCE_DIR=$checkout" "-DVERSION=$version" "-DOUTPUT=$work/$name-src.tar.xz" -P "$archive_script" >/dev/null
same "$name-src.tar.xz" "$release/$name-src.tar.xz" "$work/$name-src.tar.xz"

echo "== built from the source archive in an empty folder"
if [[ -n "$(git -C "$checkout" status --porcelain --untracked-files=no 2>/dev/null)" ]]; then
  echo "note: $checkout has changes that are not committed; the source archive holds the last commit,"
  echo "      so what is built from it differs from this build wherever those changes reach"
fi
start=$SECONDS
mkdir "$work/elsewhere"
tar -xJf "$release/$name-src.tar.xz" -C "$work/elsewhere"
source="$work/elsewhere/$name"
[[ ! -e "$source/.git" ]] || fail "the source archive holds git's own files"
(
  # The time comes from the archive's own SOURCE_DATE_EPOCH, not from here.
  unset SOURCE_DATE_EPOCH
  cd "$source"
  cmake --preset windows-cross -DBUILD_TESTING=OFF >"$work/windows.log" 2>&1 &&
    cmake --build --preset windows-cross --parallel "$(nproc)" >>"$work/windows.log" 2>&1 &&
    cpack --preset windows-cross >>"$work/windows.log" 2>&1
) || { tail -n 20 "$work/windows.log"; fail "the Windows program did not build from the source archive"; }
same zorvadin.exe "$program" "$source/build/windows-cross/app/zorvadin.exe"
for package in "$name-win64.zip" "$name-win64.exe" "$name-win64.msi"; do
  same "$package" "$release/$package" "$source/build/windows-cross/package/$package"
done
(
  unset SOURCE_DATE_EPOCH
  cd "$source"
  cmake --workflow --preset package >"$work/debian.log" 2>&1
) || { tail -n 20 "$work/debian.log"; fail "the Debian package did not build from the source archive"; }
same "zorvadin_${version}_amd64.deb" "$release/zorvadin_${version}_amd64.deb" \
  "$source/build/package/zorvadin_${version}_amd64.deb"
echo "the second build took $((SECONDS - start)) s"

echo "release checked; $failures problems"
[[ $failures -eq 0 ]]
