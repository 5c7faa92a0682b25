#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ (clang, AddressSanitizer + UBSan) and runs them.
#
#   scripts/fuzz.sh                      every target for 10 minutes, corpus kept between runs
#   scripts/fuzz.sh -t 3600 result_files one target for an hour
#   scripts/fuzz.sh --ci                 every target for a short fixed time from the seed corpus
#                                        only (what ./run-tests does); nothing is kept
#
# Options: -t SECONDS per target, -j JOBS parallel fuzzing processes per target (long runs),
#          -b BUILD_DIR (default build-fuzz/), -n to run the programs as built (no build step,
#          for a second run beside one that is still going).
# Targets: result_files board_sampling solver_intake (default: all that the build has).
#
# New inputs of a long run gather in BUILD_DIR/fuzz-corpus/<target>/ (seeded from the checked-in
# tests/fuzz/corpus/<target>/). A crash is written to BUILD_DIR/fuzz-artifacts/<target>/ and the
# script fails; copy the input into tests/fuzz/regressions/<target>/ (test_fuzz replays it there)
# and add a named test for the fault next to the code it concerns.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$root/build-fuzz
seconds=600
jobs=1
ci=false
build=true
targets=()
while (($#)); do
  case $1 in
    -t) seconds=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -b) build_dir=$2; shift 2 ;;
    -n) build=false; shift ;;
    --ci) ci=true; seconds=${ZORVANT_FUZZ_SECONDS:-20}; shift ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if $build; then
  "$root/scripts/configure.sh" "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DZORVANT_FUZZ=ON >/dev/null
  cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzzers
fi

if ((${#targets[@]} == 0)); then
  for program in "$build_dir"/fuzz/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi

# Leaks and undefined behaviour are crashes too; a run may not grow without bound.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
common_flags=(-timeout=10 -rss_limit_mb=2048 -max_len=32768 -print_final_stats=1)

status=0
for target in "${targets[@]}"; do
  program=$build_dir/fuzz/fuzz_$target
  seeds=$root/tests/fuzz/corpus/$target
  [ -x "$program" ] || { echo "fuzz: no target $target in $build_dir/fuzz" >&2; exit 2; }
  flags=("${common_flags[@]}" -max_total_time="$seconds")
  [ -f "$root/tests/fuzz/$target.dict" ] && flags+=(-dict="$root/tests/fuzz/$target.dict")
  artifacts=$build_dir/fuzz-artifacts/$target
  mkdir -p "$artifacts"
  if $ci; then
    corpus=$(mktemp -d)
  else
    corpus=$build_dir/fuzz-corpus/$target
    mkdir -p "$corpus"
    ((jobs > 1)) && flags+=(-fork="$jobs")
  fi
  # The targets make their scratch files under TMPDIR; every run gets its own.
  scratch=$(mktemp -d)
  echo "== fuzz $target for ${seconds}s"
  log=$build_dir/fuzz-$target.log
  if (cd "$artifacts" && TMPDIR=$scratch "$program" "${flags[@]}" -artifact_prefix="$artifacts/" \
        "$corpus" "$seeds" >"$log" 2>&1); then
    # One process reports its stats; a forked run (-j) its last progress line.
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || grep -E '^#[0-9]+: cov' "$log" | tail -n 1 || true
    echo "fuzz $target: no crash"
  else
    tail -n 60 "$log"
    echo "fuzz $target: CRASH, input saved in $artifacts/ (full log: $log)" >&2
    status=1
  fi
  rm -rf "$scratch"
  if $ci; then rm -rf "$corpus"; fi
done
exit "$status"
