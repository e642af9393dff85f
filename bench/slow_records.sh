#!/usr/bin/env bash
# velmora-render on files of 2000 slow records, each timed once: -o in each
# display, and --sheet (all three displays), with BEFORE (an older build)
# timed on the same files in the same run for the before and after.
#
# The files: 2000 copies of one rose of the largest radius and petal
# count; 2000 distinct roses of radii near the largest, every petal count,
# centres on and around the screen and every colour (a fixed sequence);
# 2000 copies of a mirror or doubling (kinds 19 to 22) with extreme
# corners.
#
#   bench/slow_records.sh [BUILD_DIR] [DISPLAYS] [BEFORE]
#
# DISPLAYS is one display or several ("1 2 3", the default); each line
# says the file, the display (or "sheet") and the seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
displays=${2:-1 2 3}
before=${3:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

copies() {  # NAME LINE: 2000 copies of LINE in NAME.ANH
  for ((i = 0; i < 2000; i++)); do printf '%s\r\n' "$2"; done >"$dir/$1.ANH"
}
copies rose '160,100,32767,3,32767,0,"A",13'
for k in 19 20 21 22; do copies "k$k" "-32768,-32768,32767,32767,3,0,\"\",$k"; done
# Distinct roses from a Park-Miller sequence (exact in awk's doubles).
awk 'function next_() { seed = (seed * 16807) % 2147483647; return seed }
     function below(n) { return next_() % n }
     BEGIN {
       seed = 20270101
       for (i = 0; i < 2000; i++) {
         cx = below(400) - 40; cy = below(280) - 40; r = 32767 - below(200)
         printf "%d,%d,%d,%d,%d,0,\"A\",13\r\n", cx, cy, r, below(16), below(65536) - 32768
       }
     }' >"$dir/distinct.ANH"

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  printf '%.2f' "$(echo "scale=3; ($end - $start) / 1000000000" | bc)"
}
run() {  # PROGRAM NAME DISPLAY: the seconds of one render
  local program=$1 name=$2 display=$3
  if [ "$display" = sheet ]; then
    seconds "$program" --sheet "$dir/$name.$RANDOM.png" "$dir/$name.ANH"
  else
    seconds "$program" -d "$display" -o "$dir/$name.$RANDOM.png" "$dir/$name.ANH"
  fi
}
for name in rose distinct k19 k20 k21 k22; do
  for display in $displays sheet; do
    line="$name, display $display: $(run "$build/velmora-render" "$name" "$display") s"
    [ -z "$before" ] || line+=", before $(run "$before" "$name" "$display") s"
    echo "$line"
  done
done
