#!/usr/bin/env bash
# Builds Зорвадин and runs every test headless (Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
# The gui tests give each run a PID namespace of its own, which a user who
# is not root makes inside a user namespace of their own.
if [[ $(id -u) -ne 0 ]] && ! unshare --user --map-root-user --pid --fork true 2>/dev/null; then
  echo "tools/test.sh: this system does not let $(id -un) make a user namespace (unshare --user), which the" >&2
  echo "gui tests need for a user who is not root; allow them (sysctl kernel.unprivileged_userns_clone=1) or run as root." >&2
  exit 1
fi
cmake --workflow --preset default
# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --workflow --preset asan
# The libFuzzer targets, 30 seconds each on their corpus (clang 14).
cmake --workflow --preset fuzz
