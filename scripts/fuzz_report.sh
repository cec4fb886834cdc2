#!/usr/bin/env bash
# Measures the fuzzers: builds them as fuzz.sh does, runs each alone for SECONDS from the generated
# seeds and the kept corpus (fuzz/corpus/<fuzzer>/, where there is one) into a fresh corpus, and
# prints its executions, executions a second of the clock and of the processor time it had (which
# tells more on a machine that others load too), and libFuzzer's coverage (cov: edges, ft:
# features) when the inputs given were loaded and at the end, with the load average before and
# after.
#
# usage: scripts/fuzz_report.sh [--seeds-only] SECONDS [FUZZER...]   (all fuzzers when none is named)
# --seeds-only leaves the kept corpus out, so that a run starts where a tree without one starts.
# The logs stay in build-fuzz/report/ (or $FUZZ_BUILD_DIR/report/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz_common.sh

usage() {
  echo "usage: scripts/fuzz_report.sh [--seeds-only] SECONDS [FUZZER...]" >&2
  exit 2
}
kept=1
if [[ ${1:-} == --seeds-only ]]; then
  kept=0
  shift
fi
seconds=${1:-}
[[ $seconds =~ ^[0-9]+$ ]] && ((seconds > 0)) || usage
shift
fuzzers=("$@")
((${#fuzzers[@]} > 0)) || mapfile -t fuzzers < <(fuzz_all_fuzzers)

fuzz_build >/dev/null
report=$fuzz_build_dir/report
rm -rf "$report"
mkdir -p "$report"

echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo '?'), ${seconds} s each," \
  "$( ((kept)) && echo 'generated seeds and kept corpus' || echo 'generated seeds only')"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
printf '%-24s %11s %8s %10s  %-20s %-20s %s\n' fuzzer executions exec/s "exec/cpu-s" "start" \
  "end" status
for fuzzer in "${fuzzers[@]}"; do
  corpus=$report/corpus/$fuzzer
  log=$report/$fuzzer.log
  mkdir -p "$corpus"
  mkdir -p "$fuzz_build_dir/seeds/$fuzzer"
  inputs=("$fuzz_build_dir/seeds/$fuzzer")
  ((kept)) && [[ -d fuzz/corpus/$fuzzer ]] && inputs+=("fuzz/corpus/$fuzzer")
  status=0
  TIMEFORMAT='%U %S'
  { time fuzz_run "$fuzzer" "$log" -max_total_time="$seconds" "$corpus" "${inputs[@]}" ||
    status=$?; } 2>"$report/$fuzzer.time"
  executions=$(fuzz_stat "$log" number_of_executed_units)
  per_cpu=$(awk -v n="${executions:-0}" '{ t = $1 + $2; print (t > 0 ? int(n / t) : "?") }' \
    "$report/$fuzzer.time")
  printf '%-24s %11s %8s %10s  %-20s %-20s %s\n' "$fuzzer" "$executions" \
    "$(fuzz_stat "$log" average_exec_per_sec)" "$per_cpu" "$(fuzz_coverage "$log" INITED)" \
    "$(fuzz_coverage "$log" DONE)" "$( ((status == 0)) && echo ok || echo "FAILED ($status), see $log")"
done
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
