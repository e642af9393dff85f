#!/usr/bin/env bash
# velmora-render --bench against libgd drawing the same records
# (bench_libgd), on one core, interleaved: for each 2000-record design of
# the kept designs (lines, shapes, fills, mixed) in displays 1 and 3, ROUNDS
# rounds of both, and the ratio of the medians of their medians.
#
#   bench/compare_libgd.sh [BUILD_DIR] [ROUNDS] [RENDERS] [BEFORE]
#
# BEFORE, another velmora-render (an older build), is run in the same rounds
# too, for the before and after in one run. Needs bench_libgd (built when
# libgd is installed: apt-get install libgd-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
renders=${3:-40}
before=${4:-}
core=${CORE:-1}
designs=tests/render/designs
[ -x "$build/bench_libgd" ] || { echo "no $build/bench_libgd: install libgd-dev and build" >&2; exit 77; }

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
ms() { sed -n 's/.*median \([0-9.]*\) ms.*/\1/p'; }

if [ -n "$before" ]; then
  printf '%-12s %-2s %10s %10s %7s %10s %7s\n' design d velmora_ms libgd_ms ratio before_ms ratio
else
  printf '%-12s %-2s %10s %10s %7s\n' design d velmora_ms libgd_ms ratio
fi
for display in 1 3; do
  for name in lines shapes fills mixed; do
    file=$designs/$name.ANH
    [ "$display" = 3 ] && [ -f "$designs/${name}_ega.ANH" ] && file=$designs/${name}_ega.ANH
    v=() g=() b=()
    for ((i = 0; i < rounds; i++)); do
      v+=("$(taskset -c "$core" "$build/velmora-render" --bench "$renders" -d "$display" "$file" | ms)")
      g+=("$(taskset -c "$core" "$build/bench_libgd" "$renders" "$display" "$file" | ms)")
      [ -z "$before" ] || b+=("$(taskset -c "$core" "$before" --bench "$renders" -d "$display" "$file" | ms)")
    done
    vm=$(printf '%s\n' "${v[@]}" | median)
    gm=$(printf '%s\n' "${g[@]}" | median)
    line=$(printf '%-12s %-2s %10.3f %10.3f %7.2f' "$(basename "$file" .ANH)" "$display" "$vm" "$gm" \
      "$(echo "$gm / $vm" | bc -l)")
    if [ -n "$before" ]; then
      bm=$(printf '%s\n' "${b[@]}" | median)
      line+=$(printf ' %10.3f %7.2f' "$bm" "$(echo "$gm / $bm" | bc -l)")
    fi
    echo "$line"
  done
done
