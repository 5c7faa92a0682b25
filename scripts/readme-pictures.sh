#!/usr/bin/env bash
# Takes the README's pictures by playing the game through the end-to-end suite (real window under
# Xvfb, real input, real solver) and cutting the shots it saves:
#   docs/painted-structure.png   level 2's truss, painted, before its analysis
#   docs/deformed-result.png     the same truss after ANALYSIS: deformed drawing and the win
#   docs/game-over.png           level 1's single row of blocks: "GAME OVER !"
#   docs/error-box.png           level 1 with nothing painted: the error box
#   docs/level1.png ... level5.png   each level's winning structure, the board at half size
#   docs/deformed-result-scale2.png   level 2's result again, the game at scale factor 2
# docs/start-screen.png comes from scripts/screenshot.sh.
# Usage: scripts/readme-pictures.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
docs=$root/docs
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT

# The pictures show what the game did, also when a check of the suite failed (it says so).
ZORVANT_E2E_PICTURES=$shots "$root/scripts/e2e.sh" "$build_dir" \
  --gtest_filter='AllLevels/*:Verdicts.VisiblyTooWeak*:Verdicts.UnsupportedStructure*' ||
  echo "warning: the end-to-end suite reported failures; the pictures show the game as it is" >&2

# Level 2 once more on a dense desktop: the whole window at scale factor 2.
mkdir "$shots/scale2"
ZORVANT_E2E_PICTURES=$shots/scale2 ZORVANT_E2E_SCALE=2 "$root/scripts/e2e.sh" "$build_dir" \
  --gtest_filter='AllLevels/*.FixtureWinsThroughTheWindow/Level2' ||
  echo "warning: the end-to-end suite at scale factor 2 reported failures; the picture shows the game as it is" >&2

# PNGs without time stamps, so that a picture that did not change gives no change in git.
# Usage: png INPUT [OPTIONS...] OUTPUT
png() {
  local output=${*: -1}
  convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "$output"
}
shot() {
  [ -f "$shots/$1.ppm" ] || { echo "error: the suite saved no shot $1" >&2; exit 1; }
  echo "$shots/$1.ppm"
}

mkdir -p "$docs"
png "$(shot level2-2-structure)" "$docs/painted-structure.png"
png "$(shot level2-2-result)" "$docs/deformed-result.png"
png "$(shot level1-too-weak-1-result)" "$docs/game-over.png"
png "$(shot error-box)" "$docs/error-box.png"
png "$(shot scale2/level2-2-result)" "$docs/deformed-result-scale2.png"
for level in 1 2 3 4 5; do
  # The level's winning structure is the one of its last analysis.
  last=$(find "$shots" -maxdepth 1 -name "level$level-[0-9]*-structure.ppm" | sort -V | tail -n 1)
  [ -n "$last" ] || { echo "error: no structure shot of level $level" >&2; exit 1; }
  # Image1 lies at (17, 57) in the window's client area.
  png "$last" -crop 802x641+17+57 +repage -scale 50% "$docs/level$level.png"
done
echo "pictures written to $docs"
