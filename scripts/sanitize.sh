#!/usr/bin/env bash
# Builds every test program under AddressSanitizer + UndefinedBehaviorSanitizer in its own build
# directory and runs the unit, window, fuzz-replay and soak suites there (not the end-to-end suite or the package;
# add --label-exclude 'e2e|package|soak' to leave out the soak test as well). Any sanitizer
# report fails the run, also one from a child process such as opensees.exe started by a test:
# all reports go to files, and any file left there is a failure.
# Usage: scripts/sanitize.sh [BUILD_DIR [ctest options…]]   (default: build-asan/, --label-exclude 'e2e|package')
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build-asan}
shift || true
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# -O1 keeps the sanitizer build quick to compile and still fast enough to run the solver.
"$root/scripts/configure.sh" "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DZORVANT_SANITIZE=ON >/dev/null

# Only the test programs and what they start: no benchmarks here.
mapfile -t test_targets < <(cmake --build "$build_dir" --target help | sed -n 's/^\.\.\. \(test_[A-Za-z0-9_]*\)$/\1/p')
cmake --build "$build_dir" --parallel "$jobs" --target "${test_targets[@]}" opensees.exe zorvant

reports=$build_dir/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.lsan.supp:print_suppressions=0"

status=0
if (($#)); then
  ctest_filter=("$@")
else
  ctest_filter=(--label-exclude 'e2e|package')
fi
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs" "${ctest_filter[@]}") || status=1

if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "==== sanitizer report $report"
    cat "$report"
  done
  echo "sanitize: sanitizer reports above" >&2
  status=1
fi
exit "$status"
