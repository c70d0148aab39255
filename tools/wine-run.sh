#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine: CTest's emulator
# for the Windows tests.  tools/windows.sh prepares the Wine prefix and the
# display and names them in WINEPREFIX and DISPLAY; run the tests through it.
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" || -z "${DISPLAY:-}" || ! -f "${WINEPREFIX:-/nonexistent}/system.reg" ]]; then
  echo "wine-run.sh: no prepared Wine prefix and display; run the Windows tests through tools/windows.sh" >&2
  exit 2
fi
# Qt Test under Windows writes its results to the debugger, not to the
# output, when no console is attached; a test that names a log file in
# ZORVADIN_QTEST_LOG has its results written there and shown here.
if [[ -n "${ZORVADIN_QTEST_LOG:-}" ]]; then
  rm -f "$ZORVADIN_QTEST_LOG"
  status=0
  wine "$@" -o "$(winepath -w "$ZORVADIN_QTEST_LOG"),txt" || status=$?
  [[ ! -f "$ZORVADIN_QTEST_LOG" ]] || tr -d '\r' <"$ZORVADIN_QTEST_LOG"
  exit "$status"
fi
exec wine "$@"
