#!/usr/bin/env bash
# The same seed must give byte-identical console output and report whatever the build:
# runs gep_seeded of every given build folder with the reference seeds and compares
# both outputs with tests/data.
#   determinism.sh DATA_DIR BUILD_DIR...
set -euo pipefail
data=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=0 failures=0
for build in "$@"; do
  for seed in 1 15 42 225; do
    run="$work/$(basename "$build")-$seed"
    status=0
    echo "$run.report" | "$build/gep_seeded" "$seed" >"$run.console" || status=$?
    if [ "$status" -eq 0 ] && cmp "$run.console" "$data/seed-$seed.console" && cmp "$run.report" "$data/seed-$seed.report"; then
      runs=$((runs + 1))
    else
      echo "FAILED: $build, seed $seed (status $status)" >&2
      failures=$((failures + 1))
    fi
  done
done
echo "determinism: $runs passed, $failures failed"
[ "$failures" -eq 0 ]
