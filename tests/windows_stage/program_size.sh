#!/usr/bin/env bash
# The Windows program file stays small: a school computer gets it on a USB
# stick or by download, and everything in it is loaded at every start.
# Fails when the file is larger than LIMIT bytes.
#   program_size.sh PROGRAM LIMIT
set -euo pipefail
program=$1 limit=$2
[[ "$limit" =~ ^[0-9]+$ ]] || { echo "FAIL: the limit \"$limit\" is not a number of bytes"; exit 1; }
size=$(stat -c %s "$program")
[[ "$size" =~ ^[0-9]+$ && "$size" -gt 0 ]] || { echo "FAIL: no size read for $program"; exit 1; }
if ((size > limit)); then
  echo "FAIL: $(basename "$program") is $size bytes, $((size - limit)) bytes over its limit of $limit"
  exit 1
fi
echo "$(basename "$program"): $size bytes, $((limit - size)) bytes under its limit of $limit"
