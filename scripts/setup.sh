#!/usr/bin/env bash
# Shared set-up of ./play and ./run-tests: installs the Debian packages that are missing, configures
# the build directory (again whenever the options differ from the ones it was configured with) and
# builds it.
# Usage: scripts/setup.sh [--play] BUILD_DIR [extra cmake -D options…]
#   --play   only what building and running the game needs: the build tools and the libraries, no
#            test, QA or packaging tools; the tests and benchmarks are not configured or built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
play=false
if [ "${1:-}" = --play ]; then
  play=true
  shift
fi
build_dir=${1:-$root/build}
shift || true

# What the game needs to build and run: compiler, CMake, the libraries of the game and its solver,
# and the font the window is laid out in.
game_packages=(
  g++ make cmake pkg-config
  qt6-base-dev tcl-dev libeigen3-dev libspectra-dev libsuitesparse-dev
  fonts-liberation
)
# Everything else ./run-tests uses: test and benchmark libraries, the virtual display and X tools of
# the end-to-end suite, clang for the fuzzers and the lint gate, the Debian packaging tools.
qa_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  locales-all
  xvfb xauth xdotool imagemagick x11-utils
  clang libclang-rt-14-dev clang-tidy cppcheck
  dpkg-dev fakeroot lintian desktop-file-utils
)

packages=("${game_packages[@]}")
$play || packages+=("${qa_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "error: these Debian packages are missing and cannot be installed: ${missing[*]}" >&2
    echo "error: run this script as root, or install sudo, or install the packages by hand." >&2
    exit 1
  fi
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if $play; then
  options=(-DZORVANT_BUILD_TESTS=OFF "$@")
else
  options=(-DZORVANT_BUILD_TESTS=ON "$@")
fi
"$root/scripts/configure.sh" "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
# CMAKE_BUILD_PARALLEL_LEVEL, as CMake reads it, limits the jobs on a shared machine.
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
