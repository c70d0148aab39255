#!/usr/bin/env bash
# The release as tools/release.sh gathers it, checked for what a publisher
# must be able to show:
# - SHA256SUMS names every file of the release folder and nothing else, and
#   `sha256sum -c` accepts it;
# - the source archive made again from the sources, later, is the same
#   bytes;
# - unpacked in an empty folder elsewhere, without git, it builds the same
#   program file and, through tools/release.sh there, the same release,
#   byte for byte: the Windows .zip, installer and MSI package with the same
#   cached Qt, the Debian package, the source archive (made again from the
#   unpacked files) and SHA256SUMS.  A difference names the file and its
#   first differing offset;
# - there, a SOURCE_DATE_EPOCH in the environment that is not the archive's
#   own time is refused;
# - made a git checkout of its own (the file SOURCE_DATE_EPOCH taken away,
#   committed at the archive's time), a fixed SOURCE_DATE_EPOCH from the
#   environment is the time every package carries (package_times.py), not
#   the commit's; and with a throwaway OpenPGP key in a GNUPGHOME of the
#   test's own, SHA256SUMS.asc is a signature that gpg accepts, and refuses
#   once SHA256SUMS is changed; a change that is not committed is refused.
#   release.sh CHECKOUT RELEASE_FOLDER PROGRAM VERSION SOURCE_ARCHIVE_SCRIPT
set -euo pipefail
checkout=$1 release=$2 program=$3 version=$4 archive_script=$5
checks=$(cd "$(dirname "$0")" && pwd)
source "$checks/failures.sh"
[[ -n "${ZORVADIN_WINDOWS_QT:-}" && -d "$ZORVADIN_WINDOWS_QT" ]] ||
  { echo "FAIL: no Windows Qt in ZORVADIN_WINDOWS_QT: run through tools/windows.sh"; exit 1; }
[[ -d "$release" ]] || { echo "FAIL: no release folder $release: tools/release.sh makes it"; exit 1; }
work=$(mktemp -d)
trap 'GNUPGHOME="$work/gnupg" gpgconf --kill all 2>/dev/null; rm -rf "$work"' EXIT
export TZ=UTC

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
packages=("$name-src.tar.xz" "$name-win64.exe" "$name-win64.msi" "$name-win64.zip" "zorvadin_${version}_amd64.deb")
expected_files=$(printf '%s\n' "${packages[@]}" SHA256SUMS | LC_ALL=C sort)
present=$(cd "$release" && LC_ALL=C ls -1)
[[ "$present" == "$expected_files" ]] ||
  fail "the release folder holds"$'\n'"$present"$'\n'"instead of"$'\n'"$expected_files"
summed=$(sed -E 's/^[0-9a-f]{64}  //' "$release/SHA256SUMS" | LC_ALL=C sort)
[[ "$summed" == "$(grep -vx SHA256SUMS <<<"$expected_files")" ]] ||
  fail "SHA256SUMS covers"$'\n'"$summed"$'\n'"instead of every package and the source archive"
(cd "$release" && sha256sum --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS does not accept the release"

echo "== the source archive, made again"
(unset SOURCE_DATE_EPOCH; cmake "-DSOURCE_DIR=$checkout" "-DVERSION=$version" "-DOUTPUT=$work/$name-src.tar.xz" \
  -P "$archive_script" >/dev/null)
same "$name-src.tar.xz" "$release/$name-src.tar.xz" "$work/$name-src.tar.xz"

echo "== built from the source archive in an empty folder, released there"
start=$SECONDS
mkdir "$work/elsewhere"
tar -xJf "$release/$name-src.tar.xz" -C "$work/elsewhere"
source="$work/elsewhere/$name"
[[ ! -e "$source/.git" ]] || fail "the source archive holds git's own files"
# Builds the Windows program and its packages in $source and gathers the
# release there, with the environment given.
release_there() {
  (
    cd "$source"
    env "$@" cmake --preset windows-cross -DBUILD_TESTING=OFF &&
      env "$@" cmake --build --preset windows-cross --parallel "$(nproc)" &&
      env "$@" cpack --preset windows-cross &&
      env "$@" tools/release.sh
  ) >"$work/windows.log" 2>&1 || { tail -n 20 "$work/windows.log"; return 1; }
}
# The time comes from the archive's own SOURCE_DATE_EPOCH, not from here.
release_there -u SOURCE_DATE_EPOCH || fail "the release was not made from the source archive"
same zorvadin.exe "$program" "$source/build/windows-cross/app/zorvadin.exe"
for file in "${packages[@]}" SHA256SUMS; do
  same "$file" "$release/$file" "$source/build/release/$file"
done
echo "the second build and release took $((SECONDS - start)) s"

echo "== a time in the environment that is not the archive's own"
epoch=1700000000
archive_epoch=$(cat "$source/SOURCE_DATE_EPOCH")
[[ "$archive_epoch" != "$epoch" ]] || fail "the archive's own time is the test's"
if (cd "$source" && SOURCE_DATE_EPOCH=$epoch tools/release.sh) >"$work/refused.log" 2>&1; then
  fail "tools/release.sh made a release with SOURCE_DATE_EPOCH=$epoch in a source archive of the time $archive_epoch"
elif ! grep -q "not the source archive's own time" "$work/refused.log"; then
  fail "tools/release.sh refused SOURCE_DATE_EPOCH=$epoch, but not for its time: $(tail -n 3 "$work/refused.log")"
fi
if (cd "$source" && SOURCE_DATE_EPOCH=$epoch cmake --preset windows-cross -DBUILD_TESTING=OFF &&
  SOURCE_DATE_EPOCH=$epoch cpack --preset windows-cross -G ZIP) >"$work/refused.log" 2>&1; then
  fail "cpack made a package with SOURCE_DATE_EPOCH=$epoch in a source archive of the time $archive_epoch"
elif ! grep -q "not the source archive's" "$work/refused.log"; then
  fail "cpack refused SOURCE_DATE_EPOCH=$epoch, but not for its time: $(tail -n 3 "$work/refused.log")"
fi

echo "== a checkout committed at $archive_epoch, released at SOURCE_DATE_EPOCH=$epoch, with SHA256SUMS signed"
rm "$source/SOURCE_DATE_EPOCH"
(
  cd "$source"
  git init -q && git add -A &&
    GIT_AUTHOR_DATE="@$archive_epoch" GIT_COMMITTER_DATE="@$archive_epoch" \
      git -c user.name=Test -c user.email=test@zorvadin.example -c commit.gpgsign=false commit -q -m release
) || fail "the unpacked sources could not be committed"
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --pinentry-mode loopback --passphrase '' --quick-generate-key "Зорвадин test <release@zorvadin.example>" ed25519 sign never \
  2>"$work/gpg.log" || { cat "$work/gpg.log"; fail "gpg made no throwaway key"; }
release_there SOURCE_DATE_EPOCH=$epoch ZORVADIN_SIGN_GPG_KEY=release@zorvadin.example ||
  fail "no release at SOURCE_DATE_EPOCH=$epoch from a checkout of another time"
python3 "$checks/package_times.py" "$source/build/release" "$epoch" || fail "a package carries another time than $epoch"
signed="$source/build/release"
if [[ ! -f "$signed/SHA256SUMS.asc" ]]; then
  fail "a release with ZORVADIN_SIGN_GPG_KEY has no SHA256SUMS.asc"
else
  gpg --batch --verify "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS" 2>"$work/verify.log" ||
    fail "gpg does not accept SHA256SUMS.asc: $(cat "$work/verify.log")"
  grep -q '^-----BEGIN PGP SIGNATURE-----' "$signed/SHA256SUMS.asc" || fail "SHA256SUMS.asc is not an armored signature"
  echo "$(printf '0%.0s' {1..64})  $name-win64.exe" >>"$signed/SHA256SUMS"
  if gpg --batch --verify "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS" 2>/dev/null; then
    fail "gpg accepts SHA256SUMS.asc for a changed SHA256SUMS"
  fi
fi

echo "== a change that is not committed"
echo "# changed" >>"$source/README.md"
if (cd "$source" && SOURCE_DATE_EPOCH=$epoch tools/release.sh) >"$work/dirty.log" 2>&1; then
  fail "tools/release.sh made a release from a checkout with a change that is not committed"
elif ! grep -q "not committed" "$work/dirty.log"; then
  fail "tools/release.sh refused a changed checkout, but not for its change: $(tail -n 3 "$work/dirty.log")"
fi

echo "release checked; $failures problems"
[[ $failures -eq 0 ]]
