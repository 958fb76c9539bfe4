#!/usr/bin/env bash
# Runs one fuzz target, built by the fuzz build, over its seeds in
# corpus/NAME/ (with dictionaries/NAME.dict where there is one).
#
#   run-target.sh regression BINARY NAME WORKDIR
#       the seeds, then a bounded number of new inputs ($VELTRANE_FUZZ_RUNS
#       executions in all, 20000 by default) from a fixed seed, so that a
#       failure comes back on the next run too; the seeds are left as they are
#   run-target.sh campaign BINARY NAME WORKDIR SECONDS
#       new inputs for SECONDS, then those that reach new coverage merged
#       into the seeds; prints "NAME executions seconds edges findings", the
#       findings being the inputs that failed in this run
#
# Inputs that fail are kept in WORKDIR/findings/. No input may take more
# than 64 MiB in one allocation or 10 seconds.
set -euo pipefail
mode=$1 binary=$2 name=$3 workdir=$4
here=$(cd "$(dirname "$0")" && pwd)
corpus=$here/corpus/$name
flags=(-malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10)
[[ -f $here/dictionaries/$name.dict ]] && flags+=("-dict=$here/dictionaries/$name.dict")

rm -rf "$workdir/new"
mkdir -p "$workdir/new" "$workdir/findings"
flags+=("-artifact_prefix=$workdir/findings/")

case $mode in
regression)
    exec "$binary" "${flags[@]}" -seed=1 -runs="${VELTRANE_FUZZ_RUNS:-20000}" \
        -print_final_stats=1 "$workdir/new" "$corpus"
    ;;
campaign)
    seconds=$5
    log=$workdir/campaign.log
    status=0
    before=$(find "$workdir/findings" -type f | wc -l)
    start=$SECONDS
    "$binary" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        "$workdir/new" "$corpus" >"$log" 2>&1 || status=$?
    elapsed=$((SECONDS - start))
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    findings=$(($(find "$workdir/findings" -type f | wc -l) - before))
    # Only inputs that add coverage join the seeds.
    "$binary" "${flags[@]}" -merge=1 "$corpus" "$workdir/new" >>"$log" 2>&1
    echo "$name ${executions:-0} $elapsed ${edges:-0} $findings"
    if [[ $status -ne 0 ]]; then
        echo "$name: a finding, see $log and $workdir/findings/" >&2
        exit "$status"
    fi
    ;;
*)
    echo "run-target.sh: unknown mode '$mode'" >&2
    exit 2
    ;;
esac
