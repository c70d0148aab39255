#!/usr/bin/env bash
# Gathers the release in build/release, once tools/windows.sh has built the
# Windows program and its packages (it runs this script): the portable .zip,
# the installer and the MSI package, the Debian package, the source archive
# of the commit they are built from (zorvadin-VERSION-src.tar.xz), and
# SHA256SUMS, which `sha256sum -c SHA256SUMS` checks in that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=build/windows-cross
release=build/release

fail() {
  echo "tools/release.sh: $*" >&2
  exit 1
}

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
echo "The release, in $release:"
(cd "$release" && stat -c '  %s  %n' -- *)
