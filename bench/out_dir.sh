#!/usr/bin/env bash
# velmora-render --out-dir: designs rendered a second on 1, 2 and all cores
# (nproc), per core, and the scaling from one core (the rate on N cores
# against N times the rate on one), with the processor's time a design
# (against one thread's: what the threads cost each other, whatever else
# runs on the machine); then the peak memory of a run of 10,000 files on
# all cores. The files are copies of DESIGN under names of
# their own; each run writes into a fresh folder under OUT_BASE (default:
# the temporary folder; /dev/shm takes the disk's syncs out of it). Each
# rate is the median of ROUNDS runs.
#
# With OTHER_BUILD_DIR (another build's folder: an older commit's, say),
# its velmora-render runs too, round for round in turn with the first, so
# that both meet the same machine; each gets its own lines.
#
#   bench/out_dir.sh [BUILD_DIR] [DESIGN.ANH] [FILES] [ROUNDS] [OTHER_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
design=${2:-tests/render/designs/lines.ANH}
files=${3:-2000}
rounds=${4:-3}
renders=("$(realpath "$build/velmora-render")")
[ -z "${5:-}" ] || renders+=("$(realpath "$5/velmora-render")")
work=$(mktemp -d)
out_base=${OUT_BASE:-$work}
# Every run's outputs stay until the end. Removed after each run, they made
# the next one slower by as much as half on a file system without a journal
# (ext4 so mounted skips inodes freed in the last minutes one by one, with
# the folder locked, at every file it makes), which measured the removal,
# not the run.
kept=$(mktemp -d "$out_base/velmora-out.XXXXXX")
trap 'rm -rf "$work" "$kept"' EXIT

mkdir "$work/in"
for ((i = 1; i <= (files > 10000 ? files : 10000); i++)); do
  cp "$design" "$work/in/d$i.ANH"
done
# The first FILES of them, in the order given.
inputs=()
for ((i = 1; i <= files; i++)); do inputs+=("$work/in/d$i.ANH"); done

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# The machine's busy processor time so far, in ticks (all cores: user,
# nice, system, interrupts, steal).
busy() { awk '/^cpu / {print $2 + $3 + $4 + $7 + $8 + $9; exit}' /proc/stat; }

# One run of $1 on $2 threads into a fresh folder: designs a second (wall
# clock), the processor's milliseconds a design (user and system), and the
# cores that the rest of the machine kept busy meanwhile: other processes,
# and the kernel's own threads writing the run's files out.
run() {
  local out times start before
  out=$(mktemp -d "$kept/run.XXXXXX")
  before=$(busy)
  start=$(date +%s.%N)
  times=$(/usr/bin/time -f '%U %S' "$1" --out-dir "$out" -j "$2" "${inputs[@]}" 2>&1 >/dev/null |
    tail -1)
  wall=$(echo "$(date +%s.%N) - $start" | bc -l)
  read -r user system <<<"$times"
  echo "$files / $wall" | bc -l
  echo "1000 * ($user + $system) / $files" | bc -l
  echo "(($(busy) - $before) / $(getconf CLK_TCK) - $user - $system) / $wall" | bc -l
}

cores=$(nproc)
echo "$files copies of $design, outputs under $out_base, median of $rounds runs"
echo "(the processor's time a design rising with the threads is what stops the"
echo " scaling; the rest is cores taken by other processes (\"the rest\": the cores"
echo " busy outside the run), or the disk's syncs)"
declare -A rates cpus others
for jobs in 1 2 "$cores"; do
  for ((k = 0; k < rounds; k++)); do
    for b in "${!renders[@]}"; do
      { read -r r; read -r c; read -r o; } < <(run "${renders[$b]}" "$jobs")
      rates[$b,$jobs]+="$r " cpus[$b,$jobs]+="$c " others[$b,$jobs]+="$o "
    done
  done
done
for b in "${!renders[@]}"; do
  echo "${renders[$b]}"
  one="" one_cpu=""
  for jobs in 1 2 "$cores"; do
    m=$(printf '%s\n' ${rates[$b,$jobs]} | median)
    c=$(printf '%s\n' ${cpus[$b,$jobs]} | median)
    o=$(printf '%s\n' ${others[$b,$jobs]} | median)
    [ -n "$one" ] || { one=$m; one_cpu=$c; }
    printf -- '-j %-3s %7.0f designs/s, %5.0f per core, scaling %3.0f %%; %.2f ms of processor a design (%3.0f %%); the rest %.1f cores\n' \
      "$jobs" "$m" "$(echo "$m / $jobs" | bc -l)" "$(echo "100 * $m / ($jobs * $one)" | bc -l)" \
      "$c" "$(echo "100 * $one_cpu / $c" | bc -l)" "$o"
  done
done
echo "load average now: $(cut -d' ' -f1-3 /proc/loadavg)"

# Peak memory: 10,000 files on all cores.
all=("$work"/in/d{1..10000}.ANH)
for render in "${renders[@]}"; do
  out=$(mktemp -d "$kept/run.XXXXXX")
  rss=$(/usr/bin/time -f '%M' "$render" --out-dir "$out" "${all[@]}" 2>&1 >/dev/null | tail -1)
  echo "$render: 10000 files on $cores threads: peak RSS $((rss / 1024)) MB"
done
