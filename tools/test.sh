#!/usr/bin/env bash
# Builds Зорвадин and runs every test headless (Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --workflow --preset default
