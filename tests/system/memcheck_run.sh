#!/usr/bin/env bash
# Runs gep_seeded under valgrind memcheck: a full reference run (seed 1, 100 generations)
# that must reproduce the reference console and report, and a run that runs out of memory
# in its first selection, whose unwinding must release everything. Any memory error or
# definite or indirect leak makes valgrind end with status 99.
#   memcheck_run.sh VALGRIND GEP_SEEDED DATA_DIR
set -euo pipefail
valgrind=$1 seeded=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

memcheck() {
  "$valgrind" --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --show-leak-kinds=definite,indirect "$seeded" "$@"
}

status=0
echo "$work/full.report" | memcheck 1 >"$work/full.console" || status=$?
[ "$status" -eq 0 ] || { echo "full run: status $status, expected 0" >&2; exit 1; }
cmp "$work/full.console" "$data/seed-1.console"
cmp "$work/full.report" "$data/seed-1.report"

status=0
echo "$work/failed.report" | memcheck 1 --fail-allocation pCromossomaSorteado >"$work/failed.console" || status=$?
[ "$status" -eq 1 ] || { echo "allocation failure: status $status, expected 1" >&2; exit 1; }
printf 'Enter file name: Gen. N: 0\nError! No memory for pCromossomaSorteado!!' >"$work/expected.console"
cmp "$work/failed.console" "$work/expected.console"

echo "memcheck: 2 runs clean"
