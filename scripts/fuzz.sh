#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ (or $FUZZ_BUILD_DIR) and runs each for SECONDS_EACH seconds (default 30), one after
# the other. Prints the executions of each target; fails on any crash, sanitizer report, leak,
# timeout (10 s for one input) or out-of-memory (1 GiB).
#
# usage: scripts/fuzz.sh [SECONDS_EACH] [FUZZER...]   (all fuzzers when none is named)
# The inputs a run finds are kept in build-fuzz/corpus/<fuzzer>/ and used again by the next run;
# an input that fails is saved as build-fuzz/artifacts/<fuzzer>-crash-... and named in the output.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: scripts/fuzz.sh [SECONDS_EACH] [FUZZER...]" >&2
  exit 2
fi
fuzzers=("$@")
if ((${#fuzzers[@]} == 0)); then
  fuzzers=(mat_fuzzer material_fuzzer gob2_fuzzer colormap_fuzzer wild_card_mask_fuzzer
    compound_name_fuzzer picture_fuzzer)
fi

./scripts/setup.sh fuzz
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALLOWMERE_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

seeds=$build_dir/seeds
rm -rf "$seeds"
"$build_dir/fuzz/make_fuzz_seeds" "$seeds"
mkdir -p "$build_dir/artifacts" "$build_dir/logs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for fuzzer in "${fuzzers[@]}"; do
  corpus=$build_dir/corpus/$fuzzer
  log=$build_dir/logs/$fuzzer.log
  mkdir -p "$corpus"
  dict=()
  name=${fuzzer%_fuzzer}
  [[ -f fuzz/$name.dict ]] && dict=(-dict="fuzz/$name.dict")
  status=0
  "$build_dir/fuzz/$fuzzer" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/$fuzzer-" "${dict[@]}" \
    "$corpus" "$seeds/$fuzzer" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  units=$(find "$corpus" -type f | wc -l)
  if ((status == 0)); then
    printf '%-24s %10s executions in %ss, corpus %s inputs\n' "$fuzzer" "${runs:-?}" "$seconds" "$units"
  else
    printf '%-24s FAILED (exit status %s); the end of %s:\n' "$fuzzer" "$status" "$log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|.*_fuzzer: |artifact_prefix|Test unit written)' "$log" | head -n 20 || true
    tail -n 30 "$log"
    failed+=("$fuzzer")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: ${#fuzzers[@]} fuzzers ran ${seconds}s each without a finding"
