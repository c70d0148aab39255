#!/usr/bin/env bash
# Builds Зорвадин and runs every test headless (Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --workflow --preset default
# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --workflow --preset asan
# The libFuzzer targets, 30 seconds each on their corpus (clang 14).
cmake --workflow --preset fuzz
