#!/usr/bin/env bash
# velmora-render --gif as a whole process, at the screen's size and at 4:3
# (--aspect), interleaved: for each 2000-record design of the
# kept designs (lines, shapes, fills, mixed, roses; in display 2 and 3 the
# design in that display's colours where one is kept) in displays 1 to 3,
# ROUNDS rounds of RUNS runs of each, the medians of the rounds in
# milliseconds a run, the 4:3 time against the native one's (ratio) and the
# files' sizes in bytes.
#
#   bench/gif_time.sh [BUILD_DIR] [ROUNDS] [RUNS] [BEFORE]
#
# BEFORE, another velmora-render (an older build), is run in the same rounds
# too, for the before and after in one run: its times (b_), its ratio, and
# how many times faster the build is (n_gain native, a_gain 4:3).
#
# The processes run on every core the script may use (the GIF is coded on
# one thread a core), or with CORE=N on core N alone (taskset); CORE=both
# gives the table on every core, then on core ONE (default 1).
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
runs=${3:-3}
before=${4:-}
core=${CORE:-all}
if [ "$core" = both ]; then
  echo "== every core"
  CORE=all "$self" "$@"
  echo "== core ${ONE:-1} alone"
  CORE=${ONE:-1} exec "$self" "$@"
fi
pin=()
[ "$core" = all ] || pin=(taskset -c "$core")
designs=tests/render/designs
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
# Milliseconds a run of the command, over RUNS runs.
ms() {
  local start end
  start=$(date +%s%N)
  for ((r = 0; r < runs; r++)); do "${pin[@]}" "$@" >/dev/null; done
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000 / $runs" | bc
}
size() { stat -c %s "$1"; }

if [ -n "$before" ]; then
  printf '%-11s %s %9s %9s %6s %9s %9s %6s %6s %6s %11s %11s %11s %11s\n' design d native 4:3 \
    ratio b_native b_4:3 b_rat n_gain a_gain native_B 4:3_B b_native_B b_4:3_B
else
  printf '%-11s %s %9s %9s %6s %11s %11s\n' design d native 4:3 ratio native_B 4:3_B
fi
for display in 1 2 3; do
  for name in lines shapes fills mixed roses; do
    file=$designs/$name.ANH
    [ "$display" = 2 ] && [ -f "$designs/${name}_mono.ANH" ] && file=$designs/${name}_mono.ANH
    [ "$display" = 3 ] && [ -f "$designs/${name}_ega.ANH" ] && file=$designs/${name}_ega.ANH
    n=() a=() bn=() ba=()
    for ((i = 0; i < rounds; i++)); do
      n+=("$(ms "$build/velmora-render" -d "$display" --gif "$out/n.gif" "$file")")
      a+=("$(ms "$build/velmora-render" -d "$display" --aspect --gif "$out/a.gif" "$file")")
      if [ -n "$before" ]; then
        bn+=("$(ms "$before" -d "$display" --gif "$out/bn.gif" "$file")")
        ba+=("$(ms "$before" -d "$display" --aspect --gif "$out/ba.gif" "$file")")
      fi
    done
    nm=$(printf '%s\n' "${n[@]}" | median)
    am=$(printf '%s\n' "${a[@]}" | median)
    line=$(printf '%-11s %s %9.2f %9.2f %6.2f' "$(basename "$file" .ANH)" "$display" "$nm" "$am" \
      "$(echo "$am / $nm" | bc -l)")
    if [ -n "$before" ]; then
      bnm=$(printf '%s\n' "${bn[@]}" | median)
      bam=$(printf '%s\n' "${ba[@]}" | median)
      line+=$(printf ' %9.2f %9.2f %6.2f %6.2f %6.2f' "$bnm" "$bam" "$(echo "$bam / $bnm" | bc -l)" \
        "$(echo "$bnm / $nm" | bc -l)" "$(echo "$bam / $am" | bc -l)")
    fi
    line+=$(printf ' %11s %11s' "$(size "$out/n.gif")" "$(size "$out/a.gif")")
    [ -z "$before" ] || line+=$(printf ' %11s %11s' "$(size "$out/bn.gif")" "$(size "$out/ba.gif")")
    echo "$line"
  done
done
