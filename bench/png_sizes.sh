#!/usr/bin/env bash
# The PNG files velmora-render -o writes for every kept design in every
# display, against those of another velmora-render (an older build): the
# sizes, how much larger or smaller, and the largest growth.
#
#   bench/png_sizes.sh [BUILD_DIR] BEFORE
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
before=${2:?usage: bench/png_sizes.sh [BUILD_DIR] BEFORE}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
worst=-100
for design in tests/render/designs/*.ANH; do
  for display in 1 2 3; do
    "$before" -d "$display" -o "$out/b.png" "$design"
    "$build/velmora-render" -d "$display" -o "$out/a.png" "$design"
    b=$(stat -c %s "$out/b.png") a=$(stat -c %s "$out/a.png")
    change=$(echo "scale=2; ($a - $b) * 100 / $b" | bc)
    printf '%-20s d%s  before %7d  now %7d  %+6.2f %%\n' "$(basename "$design")" "$display" "$b" "$a" "$change"
    worst=$(echo "if ($change > $worst) $change else $worst" | bc)
  done
done
printf 'largest growth %+.2f %%\n' "$worst"
