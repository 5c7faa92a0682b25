#!/usr/bin/env bash
# Configures a build directory with the given CMake options, but only when it is not configured yet
# or was last configured with other options: a second run with the same options costs nothing, and
# a changed option is never silently ignored.
# Usage: scripts/configure.sh BUILD_DIR [cmake options…]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:?usage: scripts/configure.sh BUILD_DIR [cmake options…]}
shift

# The options of the last successful configure, one a line.
stamp=$build_dir/zorvant-configure-options
wanted=$(printf '%s\n' "$@")
if [ -f "$build_dir/CMakeCache.txt" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi
# A -D option of the last configure that is not given now goes back to its default: the cache would
# keep it otherwise (./run-tests' -DZORVANT_WERROR=ON in a later ./play, for instance).
dropped=()
if [ -f "$stamp" ]; then
  while IFS= read -r option; do
    case $option in
      -D*)
        name=${option#-D}
        name=${name%%[:=]*}
        printf '%s\n' "$@" | grep -q -- "^-D$name[:=]" || dropped+=("-U$name")
        ;;
    esac
  done <"$stamp"
fi
rm -f "$stamp"
cmake -S "$root" -B "$build_dir" "${dropped[@]}" "$@"
printf '%s\n' "$wanted" >"$stamp"
