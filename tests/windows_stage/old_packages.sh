#!/usr/bin/env bash
# Makes the installer and the MSI package of an earlier version from the
# build's own CPack settings, with one more file than the current version
# has, for the upgrade checks:
#   old_packages.sh CPACK_CONFIG OUTPUT_FOLDER VERSION
set -euo pipefail
config=$1 output=$2 version=$3
rm -rf "$output"
cpack --config "$config" -G "NSIS;External" -B "$output" \
  -D CPACK_PACKAGE_VERSION="$version" -D CPACK_PACKAGE_FILE_NAME="zorvadin-$version-win64" \
  -D CPACK_INSTALL_SCRIPTS="$(cd "$(dirname "$0")" && pwd)/obsolete_file.cmake" >"$output.log" 2>&1 ||
  { tail -n 20 "$output.log"; echo "FAIL: could not make the packages of version $version"; exit 1; }
for kind in exe msi; do
  [[ -f "$output/zorvadin-$version-win64.$kind" ]] || { echo "FAIL: no zorvadin-$version-win64.$kind"; exit 1; }
done
echo "made the packages of version $version in $output"
