#!/usr/bin/env bash
# Shared set-up of ./play and ./run-tests: installs the Debian packages that are missing,
# then configures (once) and builds the project into the given build directory.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake -D options…]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
shift || true

packages=(
  g++ make cmake pkg-config
  qt6-base-dev tcl-dev libeigen3-dev libsuitesparse-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation locales-all
  xvfb xauth xdotool imagemagick x11-utils
  clang libclang-rt-14-dev clang-tidy cppcheck
)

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

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$build_dir" --parallel "$(nproc)"
