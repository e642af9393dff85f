#!/usr/bin/env bash
# velmora-render -o as a whole process against processes that only start
# and exit: /bin/true, and velmora-render itself asked for its help (the
# same program loaded, its libraries linked, its options read). ROUNDS
# rounds of RUNS runs each, interleaved; the medians of the rounds.
#
#   bench/process_time.sh [BUILD_DIR] [ROUNDS] [RUNS] [DESIGN.ANH] [BEFORE]
#
# BEFORE, another velmora-render (an older build), has its -o timed in the
# same rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
runs=${3:-50}
design=${4:-tests/render/designs/mixed.ANH}
before=${5:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Milliseconds per run of the command.
per_run() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000 / $runs" | bc
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

t=() h=() o=() b=()
for ((r = 0; r < rounds; r++)); do
  t+=("$(per_run /bin/true)")
  h+=("$(per_run "$build/velmora-render" --help)")
  o+=("$(per_run "$build/velmora-render" -o "$out/p.png" "$design")")
  [ -z "$before" ] || b+=("$(per_run "$before" -o "$out/b.png" "$design")")
done
tm=$(printf '%s\n' "${t[@]}" | median)
hm=$(printf '%s\n' "${h[@]}" | median)
om=$(printf '%s\n' "${o[@]}" | median)
printf 'true %.3f ms, velmora-render --help %.3f ms, -o %.3f ms: -o / true %.2f, -o / --help %.2f\n' \
  "$tm" "$hm" "$om" "$(echo "$om / $tm" | bc -l)" "$(echo "$om / $hm" | bc -l)"
if [ -n "$before" ]; then
  bm=$(printf '%s\n' "${b[@]}" | median)
  printf 'before -o %.3f ms: -o / true %.2f, -o / --help %.2f\n' "$bm" "$(echo "$bm / $tm" | bc -l)" \
    "$(echo "$bm / $hm" | bc -l)"
fi
