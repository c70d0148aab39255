#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine: CTest's emulator
# for the Windows tests.  tools/windows.sh prepares the Wine prefix and the
# display and names them in WINEPREFIX and DISPLAY; run the tests through it.
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" || -z "${DISPLAY:-}" || ! -f "${WINEPREFIX:-/nonexistent}/system.reg" ]]; then
  echo "wine-run.sh: no prepared Wine prefix and display; run the Windows tests through tools/windows.sh" >&2
  exit 2
fi
exec wine "$@"
