#!/usr/bin/env bash
# Runs the end-to-end suite on its own virtual X display: the real game, real X input, real
# screenshots, the real solver. Extra arguments go to the test program (--gtest_filter=..., say).
# Usage: scripts/e2e.sh [BUILD_DIR] [test_e2e arguments...]
# ZORVANT_E2E_BIN_DIR=DIR plays the programs in DIR instead (an installed game folder, say).
# ZORVANT_E2E_SCALE=N plays the game at the whole scale factor N on a screen N times 1280 x 1024.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$root/build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build_dir=$1
  shift
fi

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "error: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
cmake --build "$build_dir" --target test_e2e zorvant opensees.exe \
  --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
scale=${ZORVANT_E2E_SCALE:-1}
case "$scale" in
  1 | 2 | 3 | 4) ;;
  *) echo "error: ZORVANT_E2E_SCALE must be a whole number from 1 to 4" >&2; exit 1 ;;
esac
screen=$((1280 * scale))x$((1024 * scale))x24
# -noreset: the suite starts one game after another, and a server that resets when its last client
# leaves refuses the next game while it does.
exec xvfb-run -a -s "-screen 0 $screen -noreset" "$build_dir/tests/test_e2e" "$@"
