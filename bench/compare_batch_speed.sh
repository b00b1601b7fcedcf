#!/usr/bin/env bash
# Seeds per second per core of `gep-lab batch`, this tree against an earlier commit,
# measured side by side: both are built in Release, then run alternately on the same
# seeds with one job each, so that both see the same load of the machine.
#
#   bash bench/compare_batch_speed.sh COMMIT [SEEDS] [ROUNDS]     e.g. 50a22d7 1..2000 5
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:?usage: compare_batch_speed.sh COMMIT [SEEDS] [ROUNDS]}
seeds=${2:-1..2000}
rounds=${3:-5}
old_tree=$(mktemp -d)/old
trap 'git worktree remove --force "$old_tree" >/dev/null 2>&1 || true' EXIT

git worktree add --detach "$old_tree" "$commit" >/dev/null
cmake -S "$old_tree" -B "$old_tree/build" -DCMAKE_BUILD_TYPE=Release -DGEP_BUILD_TESTS=OFF \
  -DGEP_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$old_tree/build" --target gep-lab -j"$(nproc)" >/dev/null
cmake -S . -B build-compare -DCMAKE_BUILD_TYPE=Release -DGEP_BUILD_TESTS=OFF -DGEP_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-compare --target gep-lab -j"$(nproc)" >/dev/null

first=${seeds%..*}
last=${seeds#*..}
count=$((last - first + 1))
# User and system CPU seconds of one batch with one job.
cpu_seconds() {
  /usr/bin/time -f '%U %S' "$1" batch --seeds "$seeds" --jobs 1 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}'
}
old_total=0
new_total=0
for round in $(seq "$rounds"); do
  old=$(cpu_seconds "$old_tree/build/gep-lab")
  new=$(cpu_seconds build-compare/gep-lab)
  awk -v r="$round" -v c="$commit" -v n="$count" -v o="$old" -v t="$new" \
    'BEGIN { printf "round %d: %s %.0f seeds/s, this tree %.0f seeds/s\n", r, c, n / o, n / t }'
  old_total=$(awk -v a="$old_total" -v b="$old" 'BEGIN { print a + b }')
  new_total=$(awk -v a="$new_total" -v b="$new" 'BEGIN { print a + b }')
done
awk -v c="$commit" -v n="$((count * rounds))" -v o="$old_total" -v t="$new_total" \
  'BEGIN { printf "all rounds: %s %.0f seeds/s per core, this tree %.0f seeds/s per core, ratio %.2f\n", c, n / o, n / t, o / t }'
