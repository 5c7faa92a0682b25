#!/usr/bin/env bash
# Takes the picture of the game window after start-up (level 1) for docs/start-screen.png:
# the real game under a virtual X display, found by its caption, cut out of the screen.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT_PNG]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
output=${2:-$root/docs/start-screen.png}
caption='ZORVANT(by Tessmar)'

if [ "${ZORVANT_SCREENSHOT_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "error: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  done
  [ -x "$build_dir/bin/zorvant" ] || { echo "error: $build_dir/bin/zorvant is not built" >&2; exit 1; }
  mkdir -p "$(dirname "$output")"
  output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
  exec env ZORVANT_SCREENSHOT_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build_dir" "$output"
fi

# The game starts from its own folder, as a player starts it, at scale factor 1 whatever the
# environment says.
cd "$build_dir/bin"
env -u QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1 ./zorvant &
game=$!
trap 'kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name "^ZORVANT\(by Tessmar\)$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$game" 2>/dev/null || { echo "error: the game ended before its window appeared" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "error: no window captioned \"$caption\" appeared" >&2; exit 1; }

# Let the first frame reach the screen.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "wrote $output (${WIDTH}x${HEIGHT} at ${X},${Y})"
