#!/usr/bin/env bash
# Gathers the release in build/release, once tools/windows.sh has built the
# Windows program and its packages (it runs this script): the portable .zip,
# the installer and the MSI package, the Debian package, the source archive
# of the sources they are built from (zorvadin-VERSION-src.tar.xz), and
# SHA256SUMS, which `sha256sum -c SHA256SUMS` checks in that folder.
#
# It works in a git checkout and in an unpacked source archive alike; the
# source archive made in an unpacked one is the archive it came from.  A
# copy of the sources with neither git nor the file SOURCE_DATE_EPOCH needs
# the time in the environment.  A
# checkout with changes that are not committed is refused: the packages
# would hold what the source archive lacks.  So is a SOURCE_DATE_EPOCH in
# the environment that is not an unpacked source archive's own time.
#
# With an OpenPGP key named in ZORVADIN_SIGN_GPG_KEY (a fingerprint, key id
# or address that `gpg --local-user` takes, from the keyring gpg uses, or
# GNUPGHOME's), SHA256SUMS is signed as well, as SHA256SUMS.asc
# (`gpg --detach-sign --armor`), and the signature is checked.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=build/windows-cross
release=build/release

fail() {
  echo "tools/release.sh: $*" >&2
  exit 1
}

if [[ -e .git ]]; then
  changed=$(git status --porcelain 2>&1) || fail "git cannot read the checkout: $changed"
  [[ -z "$changed" ]] ||
    fail "the checkout has changes that are not committed; commit them, or put them away (git stash -u), first:"$'\n'"$changed"
elif [[ -f SOURCE_DATE_EPOCH ]]; then
  archive_epoch=$(sed -n 1p SOURCE_DATE_EPOCH)
  if [[ -n "${SOURCE_DATE_EPOCH:-}" && "$SOURCE_DATE_EPOCH" != "$archive_epoch" ]]; then
    fail "SOURCE_DATE_EPOCH in the environment ($SOURCE_DATE_EPOCH) is not the source archive's own time ($archive_epoch, in its file SOURCE_DATE_EPOCH): unset it"
  fi
elif [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  fail "$PWD is neither a git checkout nor an unpacked source archive (with its file SOURCE_DATE_EPOCH): give the sources' time as SOURCE_DATE_EPOCH (seconds since 1970) in the environment"
fi
if [[ -n "${ZORVADIN_SIGN_GPG_KEY:-}" ]]; then
  command -v gpg >/dev/null || fail "ZORVADIN_SIGN_GPG_KEY is set, but gpg is missing (tools/deps.sh windows installs it)"
fi

echo "The Debian package (preset package)"
cmake --workflow --preset package >build/package.log 2>&1 ||
  { tail -n 20 build/package.log >&2; fail "the Debian package could not be built (build/package.log)"; }
cmake --build "$windows" --target zorvadin_source_archive

rm -rf "$release"
mkdir -p "$release"
shopt -s nullglob
for pattern in "$windows/package/zorvadin-*-win64.zip" "$windows/package/zorvadin-*-win64.exe" \
  "$windows/package/zorvadin-*-win64.msi" "$windows/package/zorvadin-*-src.tar.xz" \
  "build/package/zorvadin_*_amd64.deb"; do
  # shellcheck disable=SC2206
  found=($pattern)
  [[ ${#found[@]} -eq 1 ]] || fail "${#found[@]} files match $pattern, not one"
  cp -p "${found[0]}" "$release/"
done
(cd "$release" && LC_ALL=C sha256sum -- * >SHA256SUMS.partial && mv SHA256SUMS.partial SHA256SUMS)
if [[ -n "${ZORVADIN_SIGN_GPG_KEY:-}" ]]; then
  gpg --batch --yes --quiet --local-user "$ZORVADIN_SIGN_GPG_KEY" --detach-sign --armor \
    --output "$release/SHA256SUMS.asc" "$release/SHA256SUMS" ||
    fail "gpg could not sign SHA256SUMS with the key $ZORVADIN_SIGN_GPG_KEY"
  gpg --batch --quiet --verify "$release/SHA256SUMS.asc" "$release/SHA256SUMS" 2>/dev/null ||
    fail "gpg does not accept its own signature of SHA256SUMS"
  echo "SHA256SUMS is signed with the OpenPGP key $ZORVADIN_SIGN_GPG_KEY: SHA256SUMS.asc"
else
  echo "SHA256SUMS is not signed: no OpenPGP key in ZORVADIN_SIGN_GPG_KEY"
fi
echo "The release, in $release:"
(cd "$release" && stat -c '  %s  %n' -- *)
