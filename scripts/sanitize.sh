#!/usr/bin/env bash
# Builds every program and test with AddressSanitizer and UndefinedBehaviorSanitizer (g++) into
# build-asan/ (or $ASAN_BUILD_DIR) and runs the whole test suite there. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir=${ASAN_BUILD_DIR:-build-asan}
BUILD_DIR=$build_dir ./scripts/build.sh -DTALLOWMERE_SANITIZE=ON -DTALLOWMERE_BENCH=OFF

# Leak detection stays on for every test, the window tests included.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
