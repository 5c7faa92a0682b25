#!/usr/bin/env bash
# Static analysis of the whole tree: clang-tidy with the checks of .clang-tidy (every finding is an
# error), then cppcheck for what the compiler and clang-tidy do not see.
# Needs a configured and built tree for its compile_commands.json (Qt's generated files included).
# Usage: scripts/lint.sh [BUILD_DIR]        (default: build/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
database=$build_dir/compile_commands.json
[ -f "$database" ] || { echo "lint: no $database; build the project first" >&2; exit 2; }

# Our own sources only: never the generated moc files or another build directory's copies.
folders='(common|grid|board|solver|fem|window|tests|bench)'
source_filter="^$root/$folders/"
jobs=$(nproc)

status=0

echo "== clang-tidy ($jobs jobs)"
tidy_log=$build_dir/clang-tidy.log
if run-clang-tidy-14 -p "$build_dir" -j "$jobs" -quiet \
    -header-filter="$source_filter" "$source_filter" >"$tidy_log" 2>&1; then
  echo "clang-tidy: clean"
else
  # Only the findings and their context; clang-tidy's "N warnings generated" lines count
  # the suppressed warnings of system headers and say nothing.
  grep -v -E '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter)' \
    "$tidy_log" | sed 's/\x1b\[[0-9;]*m//g'
  echo "clang-tidy: findings above (full log: $tidy_log)"
  status=1
fi

echo "== cppcheck"
cppcheck_log=$build_dir/cppcheck.log
# The compile database brings the include paths; system and third-party headers are not ours.
if cppcheck --project="$database" -j "$jobs" --quiet --error-exitcode=1 --inline-suppr \
    --enable=warning,performance,portability --std=c++20 --language=c++ \
    --file-filter="$root/*" -i"$build_dir" \
    --suppress=missingIncludeSystem --suppress='*:/usr/*' --suppress='*:'"$build_dir"'/*' \
    --template='{file}:{line}:{column}: {severity}: {message} [{id}]' 2>"$cppcheck_log"; then
  echo "cppcheck: clean"
else
  cat "$cppcheck_log"
  echo "cppcheck: findings above"
  status=1
fi

exit "$status"
