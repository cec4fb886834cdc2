# Shared by fuzz.sh and fuzz_report.sh (sourced from the repository's top folder): the fuzzers'
# names, their build, their seeds and one run of one fuzzer under the limits that every run uses.

fuzz_build_dir=${FUZZ_BUILD_DIR:-build-fuzz}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The fuzzers that fuzz/CMakeLists.txt builds, one a line, in its order.
fuzz_all_fuzzers() {
  sed -n '/^set(TALLOWMERE_FUZZERS/,/)/s/^ *\([a-z0-9_]*_fuzzer\) *$/\1/p' fuzz/CMakeLists.txt
}

# Builds the fuzzers with clang and writes the generated seeds into $fuzz_build_dir/seeds/.
fuzz_build() {
  ./scripts/setup.sh fuzz
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALLOWMERE_FUZZ=ON >/dev/null
  cmake --build "$fuzz_build_dir" -j "$(nproc)"
  rm -rf "$fuzz_build_dir/seeds"
  "$fuzz_build_dir/fuzz/make_fuzz_seeds" "$fuzz_build_dir/seeds"
  mkdir -p "$fuzz_build_dir/artifacts" "$fuzz_build_dir/logs"
}

# fuzz_run FUZZER LOG ARG...: runs the fuzzer with its dictionary, a 10 s limit for one input and
# 1 GiB of memory, its output into LOG; a failing input is saved in $fuzz_build_dir/artifacts/.
# Returns the fuzzer's exit status.
fuzz_run() {
  local fuzzer=$1 log=$2
  shift 2
  local dict=() name=${fuzzer%_fuzzer}
  [[ -f fuzz/$name.dict ]] && dict=(-dict="fuzz/$name.dict")
  "$fuzz_build_dir/fuzz/$fuzzer" -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$fuzz_build_dir/artifacts/$fuzzer-" "${dict[@]}" "$@" >"$log" 2>&1
}

# fuzz_stat LOG NAME: a figure of libFuzzer's final statistics (number_of_executed_units, ...).
fuzz_stat() {
  sed -n "s/^stat::$2: *//p" "$1" | tail -n 1
}

# fuzz_coverage LOG WHEN: "cov: N ft: M" of the INITED (start) or DONE (end) report.
fuzz_coverage() {
  grep -E "^#[0-9]+[[:space:]]+$2 " "$1" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo '?'
}
