#!/usr/bin/env bash
# Runs a fuzzing campaign: scripts/fuzz.sh TARGET MINUTES [libFuzzer args...]
#
# TARGET is one of tests/fuzz/*_fuzz.cpp without the suffix (program,
# movie_reader, script_parser). Builds the fuzz targets with clang into
# build-fuzz/ when needed, then fuzzes from the committed seed corpus
# (tests/fuzz/corpus/TARGET/) and the campaign's own corpus
# (build-fuzz/corpus/TARGET/, where new inputs go). Inputs that crash or
# break an invariant are written to build-fuzz/findings/TARGET/. Prints the
# inputs run and the coverage reached at the end.
#
# FUZZ_JOBS=N runs N fuzzing processes that share the corpus (default 1).
# MINUTES may be a fraction ("0.5").
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES [libFuzzer args...]" >&2
  exit 2
fi
target=$1
minutes=$2
shift 2
if [ ! -f "tests/fuzz/${target}_fuzz.cpp" ]; then
  echo "fuzz.sh: no target $target (tests/fuzz/${target}_fuzz.cpp)" >&2
  exit 2
fi

find_clang() {
  for c in clang++-14 clang++; do
    if command -v "$c" >/dev/null 2>&1; then
      command -v "$c"
      return 0
    fi
  done
  return 1
}
cxx=$(find_clang || true)
if [ -z "$cxx" ]; then
  bash scripts/setup.sh fuzz >&2 || true
  cxx=$(find_clang || true)
fi
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ is needed for libFuzzer (bash scripts/setup.sh fuzz)" >&2
  exit 2
fi

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX="$cxx" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_FUZZ=ON \
    -DVELMORA_BUILD_SDL=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "fuzz_$target" >/dev/null

seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60 + 0.5); print (s < 1 ? 1 : s) }')
corpus="$PWD/$build/corpus/$target"
findings="$PWD/$build/findings/$target"
log="$build/logs/$target.log"
mkdir -p "$corpus" "$findings" "$(dirname "$log")"

args=(-max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1)
case $target in
  program) args+=(-max_len=2048 -timeout=30) ;;
  movie_reader) args+=(-max_len=12000) ;;
esac
[ -f "tests/fuzz/$target.dict" ] && args+=(-dict="tests/fuzz/$target.dict")
jobs=${FUZZ_JOBS:-1}
[ "$jobs" -gt 1 ] && args+=(-fork="$jobs" -ignore_crashes=1)

started="$findings/.started"
touch "$started"
echo "fuzz.sh: $target for $seconds s, $jobs process(es); log in $log"
status=0
"./$build/fuzz_$target" "${args[@]}" "$@" "$corpus" "$PWD/tests/fuzz/corpus/$target" >"$log" 2>&1 ||
  status=$?

# The last status line has the inputs run (#N) and the coverage (cov, ft).
last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -n 1)
[ -n "$runs" ] || runs=$(echo "$last" | sed -nE 's/^#([0-9]+).*/\1/p')
cov=$(echo "$last" | sed -nE 's/.* cov: ([0-9]+).*/\1/p')
ft=$(echo "$last" | sed -nE 's/.* ft: ([0-9]+).*/\1/p')
found=$(find "$findings" -type f -newer "$started" | wc -l)
echo "fuzz.sh: $target: ${runs:-?} inputs run, cov ${cov:-?}, ft ${ft:-?}, $found new finding(s) in $findings"
if [ "$status" -ne 0 ]; then
  echo "fuzz.sh: $target stopped with status $status; the end of $log:" >&2
  tail -n 40 "$log" >&2
fi
exit "$status"
