#!/usr/bin/env bash
# Builds Зорвадин and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/app/zorvadin
