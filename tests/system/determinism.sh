#!/usr/bin/env bash
# The same seed must give byte-identical console output and report whatever the build:
# runs gep_seeded of every given build folder with the reference seeds and compares
# both outputs with tests/data; then gep-lab's least-squares run (least-squares.toml, whose
# Levenberg-Marquardt steps must come out the same to the last bit) against its report,
# and the rows gep-lab sample draws for sampled-problem.toml against sampled-problem-*.csv.
#   determinism.sh DATA_DIR BUILD_DIR...
set -euo pipefail
data=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

least_squares_seed=3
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
  run="$work/$(basename "$build")-least-squares"
  status=0
  "$build/gep-lab" run --seed "$least_squares_seed" --report "$run.report" --settings "$data/least-squares.toml" \
    --quiet || status=$?
  if [ "$status" -eq 0 ] && cmp "$run.report" "$data/least-squares-seed-$least_squares_seed.report"; then
    runs=$((runs + 1))
  else
    echo "FAILED: $build, least squares, seed $least_squares_seed (status $status)" >&2
    failures=$((failures + 1))
  fi
  run="$work/$(basename "$build")-sampled"
  status=0
  "$build/gep-lab" sample "$data/sampled-problem.toml" --out "$run-train.csv" --test-out "$run-test.csv" || status=$?
  if [ "$status" -eq 0 ] && cmp "$run-train.csv" "$data/sampled-problem-train.csv" &&
    cmp "$run-test.csv" "$data/sampled-problem-test.csv"; then
    runs=$((runs + 1))
  else
    echo "FAILED: $build, gep-lab sample of sampled-problem.toml (status $status)" >&2
    failures=$((failures + 1))
  fi
done
echo "determinism: $runs passed, $failures failed"
[ "$failures" -eq 0 ]
