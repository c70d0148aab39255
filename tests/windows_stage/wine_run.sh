#!/usr/bin/env bash
# tools/wine-run.sh, CTest's emulator, with a stand-in for Wine that fails
# as told: a start that ends with a failure before the program wrote
# anything is made once more, and nothing else is: a failure with output, a
# success, a failure twice over.
#   wine_run.sh WINE_RUN
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/system.reg"
# The stand-in takes its results, one a start, from the file "plan": "quiet
# STATUS" ends with STATUS and no output, "says STATUS" writes a line first.
cat >"$work/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
read -r kind status <"$PLAN" && sed -i 1d "$PLAN"
echo "start $*" >>"$STARTS"
[[ $kind == quiet ]] || echo "the program ran: $*"
exit "$status"
STANDIN
chmod +x "$work/bin/wine"

failed=0
check() {  # check WHAT EXPECTED_STATUS EXPECTED_STARTS PLAN_LINE...
  local what=$1 want_status=$2 want_starts=$3 status=0
  shift 3
  printf '%s\n' "$@" >"$work/plan"
  : >"$work/starts"
  PATH="$work/bin:$PATH" WINEPREFIX="$work/prefix" DISPLAY=:99 PLAN="$work/plan" STARTS="$work/starts" \
    bash "$wine_run" test.exe --gtest_filter=A.B >"$work/out" 2>&1 || status=$?
  local starts
  starts=$(wc -l <"$work/starts")
  if [[ $status -ne $want_status || $starts -ne $want_starts ]]; then
    echo "FAIL: $what: status $status after $starts starts, wanted $want_status after $want_starts"
    sed 's/^/  | /' "$work/out"
    failed=1
  else
    echo "ok: $what"
  fi
}
check "a start that fails with nothing written, then runs" 0 2 "quiet 1" "says 0"
check "a start that fails with nothing written, twice" 3 2 "quiet 1" "quiet 3"
check "a program that ran and failed" 1 1 "says 1" "says 0"
check "a program that passed" 0 1 "says 0" "says 0"
check "a quiet success" 0 1 "quiet 0" "says 0"
# Every start goes to the log: the second is said.
check "the second start said" 0 2 "quiet 1" "says 0"
grep -q "ended with status 1 before test.exe wrote anything; starting it once more" "$work/out" ||
  { echo "FAIL: the second start is not said"; failed=1; }
exit "$failed"
