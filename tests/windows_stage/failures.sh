# The checks' failures (sourced): fail names one and counts it; a check ends
# with [[ $failures -eq 0 ]].
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
