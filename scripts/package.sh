#!/usr/bin/env bash
# Makes the Debian package of the game from a build directory:
#   OUTPUT_DIR/zorvant_<version>_<arch>.deb   (OUTPUT_DIR defaults to BUILD_DIR)
# holding the stripped programs in /usr/lib/zorvant/, the links /usr/games/zorvant and
# /usr/games/zorvant-par, the menu entry, the icons, the manual pages zorvant(6), zorvant-par(6) and
# opensees.exe(1), the copyright file and the changelog.
# The dependencies are worked out by dpkg-shlibdeps from the programs' shared libraries.
# Usage: scripts/package.sh [BUILD_DIR [OUTPUT_DIR]]          (default: build/)
# Needs dpkg-dev (scripts/setup.sh installs it); install the result with  apt install ./zorvant_….deb
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
output_dir=$(mkdir -p "${2:-$build_dir}" && cd "${2:-$build_dir}" && pwd)
for tool in dpkg-deb dpkg-shlibdeps gzip; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/setup.sh installs dpkg-dev)" >&2; exit 1; }
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no project version in $build_dir/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb=$output_dir/zorvant_${version}_${arch}.deb

# The programs and the manual pages, then a staged installation: what the package holds, under /usr.
programs=(zorvant opensees.exe)
targets=$(cmake --build "$build_dir" --target help)
if grep -q '^\.\.\. zorvant-par$' <<<"$targets"; then programs+=(zorvant-par); fi
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  --target "${programs[@]}" manual_pages >/dev/null

# The staging tree lies where dpkg-shlibdeps expects a package's files: debian/<package>/.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/src/debian/zorvant
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr --strip >/dev/null

# As Debian strips programs: no comment and note sections either (cmake --install --strip keeps them).
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage"/usr/lib/zorvant/*

# Debian's places: a game's commands in /usr/games, compressed manual pages, the documentation.
mkdir -p "$stage/usr/games"
mv "$stage"/usr/bin/* "$stage/usr/games/"
rmdir "$stage/usr/bin"
gzip -9n "$stage"/usr/share/man/man*/*
doc=$stage/usr/share/doc/zorvant
mkdir -p "$doc"
cp "$root/packaging/copyright" "$doc/copyright"
# A native package's changelog, dated by the last commit so that the same tree gives the same package.
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
date=$(date -R -u -d "@$epoch")
printf 'zorvant (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
  "$version" "$version" "ZORVANT developers <zorvant@users.noreply.github.com>" "$date" | gzip -9n >"$doc/changelog.gz"

# Files rw-r--r--, programs and folders rwxr-xr-x, whatever the umask.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/usr/lib/zorvant/*

# The shared libraries' packages, as dpkg-shlibdeps finds them (it reads debian/control and knows
# the package's tree by its DEBIAN folder).
mkdir -p "$stage/DEBIAN"
printf 'Source: zorvant\n\nPackage: zorvant\nArchitecture: any\n' >"$work/src/debian/control"
shlibdeps_args=()
for program in "$stage"/usr/lib/zorvant/*; do shlibdeps_args+=(-e "debian/zorvant/usr/lib/zorvant/${program##*/}"); done
shlibs=$(cd "$work/src" && dpkg-shlibdeps -O "${shlibdeps_args[@]}" 2>"$work/shlibdeps.log" |
         sed -n 's/^shlibs:Depends=//p')
# Its note that a staged binary is not yet where its package installs it is expected here.
grep -v "should already be installed in their package's directory" "$work/shlibdeps.log" >&2 || true
[ -n "$shlibs" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_kib=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
Package: zorvant
Version: $version
Architecture: $arch
Maintainer: ZORVANT developers <zorvant@users.noreply.github.com>
Installed-Size: $installed_kib
Depends: $shlibs, fonts-liberation
Section: games
Priority: optional
Description: puzzle game about structures, with its own structural solver
 Each of five levels puts support cells and loaded cells on a board of
 50 x 40 cells. Paint blocks with the mouse to carry the load into the
 supports, with as few blocks as possible. The analysis turns the picture
 into a finite-element model of shell elements, solves it with the bundled
 solver opensees.exe, draws the deformed structure and judges it by its
 largest vertical displacement.
 .
 The solver opensees.exe runs analysis scripts in the Tcl command language
 of OpenSees on its own as well.
EOF
(cd "$stage" && find usr -type f -exec md5sum {} + | sort -k2) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

find "$stage" -exec touch -h -d "@$epoch" {} +
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
