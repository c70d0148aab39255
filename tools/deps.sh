#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Зорвадин needs.
#   tools/deps.sh run    what building and starting the program needs
#   tools/deps.sh test   that, and what every test needs
#   tools/deps.sh windows   what the Windows cross-build and its tests under
#                           Wine need (tools/windows.sh)
# Installs through apt-get as root, or through sudo; where neither is possible
# it prints the exact install line and fails.  (sudo is among the Windows
# stage's packages: a user who is not root makes and enters Debian 13's Wine
# root through it, tools/wine10-chroot.sh.)
set -euo pipefail

run_packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n fonts-liberation2)
test_packages=(libgtest-dev libbenchmark-dev desktop-file-utils appstream lintian dpkg-dev file
  clang-14 libclang-rt-14-dev
  python3 python3-pyatspi xvfb xauth xdotool x11-utils openbox dbus-daemon dbus-bin at-spi2-core locales
  orca speech-dispatcher python3-louis espeak-ng)
windows_packages=(cmake ninja-build qt6-base-dev qt6-translations-l10n fonts-liberation2 googletest
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev xz-utils
  wine wine64 fonts-wine nsis xvfb xauth icoutils wixl msitools faketime osslsigncode openssl
  g++ python3 debootstrap sudo 7zip gnupg)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  *) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
# sudo is asked once, up front (for its password where it needs one and a
# terminal can give it), so that a refusal is told as one.
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null && { sudo -n true 2>/dev/null || { [[ -t 0 ]] && sudo -v; }; }; then
  as_root=(sudo)
else
  echo "Missing packages: ${missing[*]}." >&2
  echo "Installing them needs root, or sudo (which is not there or refused $(id -un))." >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && $install_line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get update -q; then
  echo "apt-get could not read the package lists (is the network there?); nothing was installed." >&2
  exit 1
fi
# shellcheck disable=SC2086
if ! "${as_root[@]}" $install_line; then
  echo "Installing ${missing[*]} failed; apt-get left the system as it was before." >&2
  exit 1
fi
