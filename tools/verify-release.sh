#!/usr/bin/env bash
# Rebuilds a published release from its source archive alone, as anyone
# checking it would, and compares it with the release's SHA256SUMS:
#
#   tools/verify-release.sh zorvadin-VERSION-src.tar.xz SHA256SUMS
#
# It unpacks the archive in a new temporary folder, under a new temporary
# home (so that nothing cached by an earlier build is used: Qt is fetched
# and built anew), and there runs the README's command for the release,
# tools/windows.sh --no-tests (the tests under Wine are not what is
# checked).  Then, for each file SHA256SUMS names, it prints "same" or
# "differs" (with the first differing offset where the published file lies
# beside SHA256SUMS).  It ends with status 0 only if every file is the same.
# ZORVADIN_JOBS limits the jobs the builds run at once.  The temporary
# folder is removed, unless something differs or the build fails.
set -euo pipefail
[[ $# -eq 2 && -f "$1" && -f "$2" ]] || {
  echo "usage: tools/verify-release.sh zorvadin-VERSION-src.tar.xz SHA256SUMS" >&2
  exit 2
}
archive=$(realpath "$1")
sums=$(realpath "$2")
published=$(dirname "$sums")

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvadin-verify.XXXXXX")
mkdir "$work/home" "$work/source"
tar -xJf "$archive" -C "$work/source"
top=$(find "$work/source" -mindepth 1 -maxdepth 1)
[[ -d "$top" && $(wc -l <<<"$top") -eq 1 ]] || { echo "$archive holds more than one folder" >&2; exit 1; }
echo "Building $(basename "$top") in $top, with HOME=$work/home ($(date -u '+%F %T') UTC, ${ZORVADIN_JOBS:-$(nproc)} jobs)"
start=$SECONDS
status=0
(
  export HOME="$work/home"
  unset XDG_CACHE_HOME SOURCE_DATE_EPOCH ZORVADIN_WINDOWS_QT ZORVADIN_SIGN_PFX ZORVADIN_SIGN_GPG_KEY
  cd "$top"
  tools/windows.sh --no-tests
) >"$work/build.log" 2>&1 || status=$?
seconds=$((SECONDS - start))
grep -E '^Qt .* built in' "$work/build.log" || true
echo "The build took $((seconds / 60)) min $((seconds % 60)) s"
if [[ $status -ne 0 ]]; then
  tail -n 30 "$work/build.log"
  echo "The build failed (status $status); its log: $work/build.log"
  exit 1
fi

rebuilt="$top/build/release"
differs=0
while read -r sum name; do
  name=${name#\*}
  file="$rebuilt/$name"
  if [[ ! -f "$file" ]]; then
    echo "$name: missing (the rebuild made no such file)"
    differs=$((differs + 1))
  elif [[ $(sha256sum <"$file" | cut -c 1-64) == "$sum" ]]; then
    echo "$name: same"
  elif [[ -f "$published/$name" ]] && difference=$(cmp -- "$published/$name" "$file" 2>&1 || true) &&
    [[ "$difference" =~ (differ:\ (char|byte)\ ([0-9]+)|EOF\ on\ ([^ ]+)) ]]; then
    if [[ -n "${BASH_REMATCH[3]}" ]]; then
      echo "$name: differs at offset $((BASH_REMATCH[3] - 1)) ($(stat -c %s "$published/$name") bytes published, $(stat -c %s "$file") rebuilt)"
    else
      echo "$name: differs: one is the other's start (${BASH_REMATCH[4]} ends first)"
    fi
    differs=$((differs + 1))
  else
    echo "$name: differs (SHA-256 $(sha256sum <"$file" | cut -c 1-64), not $sum)"
    differs=$((differs + 1))
  fi
done <"$sums"
if [[ $differs -eq 0 ]]; then
  echo "Every file is the same."
  rm -rf "$work"
else
  echo "$differs files differ; the rebuild is in $rebuilt"
  exit 1
fi
