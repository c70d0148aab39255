#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine: CTest's emulator
# for the Windows tests.  tools/windows.sh prepares the Wine prefix and the
# display and names them in WINEPREFIX and DISPLAY; run the tests through it.
#
# Wine now and then ends a start with a failure status before the program
# has run at all (seen once in CI: a logic test failing at once, with no
# output).  A test program that runs always writes something (GoogleTest its
# banner, Qt Test its log), so a start that ends with a failure and nothing
# written is said and made once more; any other result stands.
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" || -z "${DISPLAY:-}" || ! -f "${WINEPREFIX:-/nonexistent}/system.reg" ]]; then
  echo "wine-run.sh: no prepared Wine prefix and display; run the Windows tests through tools/windows.sh" >&2
  exit 2
fi
written=$(mktemp)
trap 'rm -f "$written"' EXIT

# Qt Test under Windows writes its results to the debugger, not to the
# output, when no console is attached; a test that names a log file in
# ZORVADIN_QTEST_LOG has its results written there and shown here.
run_once() {
  local status=0
  if [[ -n "${ZORVADIN_QTEST_LOG:-}" ]]; then
    rm -f "$ZORVADIN_QTEST_LOG"
    wine "$@" -o "$(winepath -w "$ZORVADIN_QTEST_LOG"),txt" 2>&1 | tee "$written" || status=$?
    [[ ! -f "$ZORVADIN_QTEST_LOG" ]] || tr -d '\r' <"$ZORVADIN_QTEST_LOG" | tee -a "$written"
  else
    wine "$@" 2>&1 | tee "$written" || status=$?
  fi
  return "$status"
}

status=0
run_once "$@" || status=$?
if [[ $status -ne 0 && ! -s "$written" ]]; then
  echo "wine-run.sh: Wine ended with status $status before $1 wrote anything; starting it once more" >&2
  status=0
  run_once "$@" || status=$?
fi
exit "$status"
