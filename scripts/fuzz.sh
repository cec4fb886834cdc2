#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ (or $FUZZ_BUILD_DIR) and runs each for SECONDS_EACH seconds (default 30) from the kept
# corpus (fuzz/corpus/<fuzzer>/) and the seeds that make_fuzz_seeds generates. Prints the
# executions of each target; fails on any crash, sanitizer report, oracle mismatch, leak, timeout
# (10 s for one input) or out-of-memory (1 GiB).
#
# usage: scripts/fuzz.sh [--merge] [--jobs N] [SECONDS_EACH] [FUZZER...]   (all when none is named)
# --jobs N   runs N fuzzers at a time (default 1).
# --merge    then folds what the runs found into fuzz/corpus/<fuzzer>/, minimized with libFuzzer's
#            merge: the fewest, smallest inputs that reach every feature the kept corpus, the
#            generated seeds and the new inputs reach. Commit the result; all fuzzers together
#            must stay within 2 MB.
# The inputs a run finds are kept in build-fuzz/corpus/<fuzzer>/ and used again by the next run;
# an input that fails is saved as build-fuzz/artifacts/<fuzzer>-crash-... and named in the output.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz_common.sh

usage() {
  echo "usage: scripts/fuzz.sh [--merge] [--jobs N] [SECONDS_EACH] [FUZZER...]" >&2
  exit 2
}
merge=0
jobs=1
while (($# > 0)); do
  case $1 in
    --merge) merge=1 ;;
    --jobs)
      [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage
      jobs=$2
      shift
      ;;
    -*) usage ;;
    *) break ;;
  esac
  shift
done
seconds=30
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
((seconds > 0)) || usage
fuzzers=("$@")
((${#fuzzers[@]} > 0)) || mapfile -t fuzzers < <(fuzz_all_fuzzers)
kept_limit=$((2 * 1024 * 1024))

fuzz_build

# bytes_in FOLDER: the bytes of the files in it.
bytes_in() {
  find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}

# run_one FUZZER: one run; its summary goes to logs/FUZZER.summary and its exit status to
# logs/FUZZER.status.
run_one() {
  local fuzzer=$1
  local corpus=$fuzz_build_dir/corpus/$fuzzer log=$fuzz_build_dir/logs/$fuzzer.log
  local summary=$fuzz_build_dir/logs/$fuzzer.summary
  mkdir -p "$corpus" "$fuzz_build_dir/seeds/$fuzzer"
  local inputs=("$fuzz_build_dir/seeds/$fuzzer")
  [[ -d fuzz/corpus/$fuzzer ]] && inputs+=("fuzz/corpus/$fuzzer")
  local status=0
  fuzz_run "$fuzzer" "$log" -max_total_time="$seconds" "$corpus" "${inputs[@]}" || status=$?
  if ((status == 0)); then
    printf '%-24s %10s executions in %ss (%s a second), %s, corpus %s inputs\n' "$fuzzer" \
      "$(fuzz_stat "$log" number_of_executed_units)" "$seconds" \
      "$(fuzz_stat "$log" average_exec_per_sec)" "$(fuzz_coverage "$log" DONE)" \
      "$(find "$corpus" -type f | wc -l)" >"$summary"
  else
    {
      printf '%-24s FAILED (exit status %s); the end of %s:\n' "$fuzzer" "$status" "$log"
      grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|.*_fuzzer: |.* oracle: |artifact_prefix|Test unit written)' "$log" | head -n 20 || true
      tail -n 30 "$log"
    } >"$summary"
  fi
  echo "$status" >"$fuzz_build_dir/logs/$fuzzer.status"
}

for fuzzer in "${fuzzers[@]}"; do
  rm -f "$fuzz_build_dir/logs/$fuzzer.status"
  while (($(jobs -rp | wc -l) >= jobs)); do
    wait -n || true
  done
  run_one "$fuzzer" &
done
wait
failed=()
for fuzzer in "${fuzzers[@]}"; do
  cat "$fuzz_build_dir/logs/$fuzzer.summary"
  [[ $(cat "$fuzz_build_dir/logs/$fuzzer.status" 2>/dev/null) == 0 ]] || failed+=("$fuzzer")
done
if ((${#failed[@]} > 0)); then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: ${#fuzzers[@]} fuzzers ran ${seconds}s each without a finding"

((merge)) || exit 0
for fuzzer in "${fuzzers[@]}"; do
  kept=fuzz/corpus/$fuzzer
  merged=$fuzz_build_dir/merged/$fuzzer
  rm -rf "$merged"
  mkdir -p "$merged" "$kept"
  fuzz_run "$fuzzer" "$fuzz_build_dir/logs/$fuzzer.merge.log" -merge=1 "$merged" "$kept" \
    "$fuzz_build_dir/corpus/$fuzzer" "$fuzz_build_dir/seeds/$fuzzer" || {
    echo "fuzz.sh: merging $fuzzer failed, see $fuzz_build_dir/logs/$fuzzer.merge.log" >&2
    exit 1
  }
  rm -rf "$kept"
  mv "$merged" "$kept"
  printf '%-24s kept corpus: %s inputs, %s bytes\n' "$fuzzer" "$(find "$kept" -type f | wc -l)" \
    "$(bytes_in "$kept")"
done
total=$(bytes_in fuzz/corpus)
echo "fuzz.sh: the kept corpus holds $total bytes in all"
if ((total > kept_limit)); then
  echo "fuzz.sh: the kept corpus is larger than $kept_limit bytes; do not commit it so" >&2
  exit 1
fi
