#!/usr/bin/env bash
# make fuzz: runs every fuzz target of a QUINTRIX_FUZZ build for SECONDS, JOBS targets at a
# time, each on a working copy of its committed corpus (fuzz/corpus/NAME/ stays as it is), and
# prints per target its executions, coverage and findings. Fails when anything was found; the
# inputs that found it are in BUILD/fuzz-runs/NAME/findings/, its log beside them.
#
# usage: fuzz/run.sh BUILD SECONDS JOBS [TARGET...]   (no TARGET: every one)
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2 jobs=$3
shift 3
corpus=$(cd "$(dirname "$0")" && pwd)/corpus
runs=$build/fuzz-runs
rm -rf "$runs"
targets=${*:-$(cd "$build/fuzz" && ls fuzz-* | sed 's/^fuzz-//')}
for t in $targets; do
  [ -x "$build/fuzz/fuzz-$t" ] || { echo "no fuzz target $t in $build/fuzz" >&2; exit 2; }
done
# Each target's own temporary folder lies in its run folder: one that a crashing input leaves
# behind goes with the next run instead of staying in the system's temporary folder.
for t in $targets; do mkdir -p "$runs/$t/corpus" "$runs/$t/findings" "$runs/$t/tmp"; done

echo "Fuzzing $(echo $targets | wc -w) targets for $seconds s each, $jobs at a time"
printf '%s\n' $targets | xargs -P "$jobs" -I{} sh -c '
  TMPDIR="$3/$1/tmp" "$0/fuzz/fuzz-$1" -max_total_time="$2" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$3/$1/findings/" "$3/$1/corpus" "$4/$1" > "$3/$1/log" 2>&1 || true
  echo "  $1 done"' "$build" {} "$seconds" "$runs" "$corpus"

status=0
printf '\n%-12s %12s %10s %10s %9s\n' target executions coverage features findings
for t in $targets; do
  log=$runs/$t/log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  findings=$(find "$runs/$t/findings" -type f | wc -l)
  # A target that died without leaving an input (a crash of the harness itself) is a finding too.
  if [ -z "$executions" ] && [ "$findings" = 0 ]; then findings=1; fi
  printf '%-12s %12s %10s %10s %9s\n' "$t" "${executions:-?}" "${coverage:-?}" "${features:-?}" \
    "$findings"
  if [ "$findings" != 0 ]; then
    status=1
    grep -m1 -E 'ERROR|runtime error|Timeout|out-of-memory' "$log" | sed 's/^/    /' || true
  fi
done
[ $status = 0 ] && echo "No findings." || echo "Findings: see $runs/NAME/log and findings/."
exit $status
