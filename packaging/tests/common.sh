# shellcheck shell=bash
# Helpers shared by the packaging tests.  Sourced, not run.
set -euo pipefail
export LC_ALL=C.UTF-8

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() { # need <command> <Debian package>
  command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (apt-get install $2, or run tools/deps.sh test)"
}

# install_into <cmake> <build dir> <root>: the build tree installed with prefix
# /usr under the directory <root>, as a package would put it.
install_into() {
  DESTDIR="$3" "$1" --install "$2" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
}
