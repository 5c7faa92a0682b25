#!/usr/bin/env bash
# Measures, through the real window under Xvfb, the time from the ANALYSIS click to the verdict on
# the screen and the game's resident memory (VmRSS) over twenty analyses of level 1.
# Usage: scripts/e2e-figures.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec "$root/scripts/e2e.sh" "${1:-$root/build}" --gtest_also_run_disabled_tests \
  --gtest_filter='Figures.*'
