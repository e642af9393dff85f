#!/usr/bin/env bash
# velmora-render -o on files of 2000 copies of one slow record (a rose of
# the largest radius and petal count, mirrors and doublings with extreme
# corners), in a display, each timed once; with BEFORE (an older build)
# timed on the same files for the before and after.
#
#   bench/slow_records.sh [BUILD_DIR] [DISPLAY] [BEFORE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
display=${2:-1}
before=${3:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

copies() {  # NAME LINE: 2000 copies of LINE in NAME.ANH
  for ((i = 0; i < 2000; i++)); do printf '%s\r\n' "$2"; done >"$dir/$1.ANH"
}
copies rose '160,100,32767,3,32767,0,"A",13'
for k in 19 20 21 22; do copies "k$k" "-32768,-32768,32767,32767,3,0,\"\",$k"; done

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo "scale=2; ($end - $start) / 1000000000" | bc
}
for name in rose k19 k20 k21 k22; do
  line="$name (display $display): $(seconds "$build/velmora-render" -d "$display" -o "$dir/$name.png" "$dir/$name.ANH") s"
  [ -z "$before" ] ||
    line+=", before $(seconds "$before" -d "$display" -o "$dir/$name.b.png" "$dir/$name.ANH") s"
  echo "$line"
done
