#!/usr/bin/env bash
# Checks the Debian package as a player's machine takes it: scripts/package.sh makes it from the
# build, dpkg-deb unpacks it into a temporary root, and then
#   layout   every file in its place (and nothing else), stripped programs, the control fields and
#            dependencies, the menu entry by desktop-file-validate, the manual pages, the unpacked
#            solver and optimiser run, lintian without errors or warnings and without an information
#            tag that this test does not explain;
#   game     the end-to-end suite plays level 1 to its win with the unpacked game in its read-only
#            folder, as every user of the machine but root finds /usr/lib/zorvant.
# Usage: tests/package/check_package.sh SOURCE_DIR BUILD_DIR layout|game
set -euo pipefail

source_dir=$1
build_dir=$2
check=$3

fail() {
  echo "package: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
deb=$("$source_dir/scripts/package.sh" "$build_dir" "$scratch/out" | tail -n 1)
[ -f "$deb" ] || fail "scripts/package.sh made no package"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ "$(basename "$deb")" = "zorvant_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected name $(basename "$deb")"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
game_dir=$root/usr/lib/zorvant

check_layout() {
  # Every path of the package; the optimiser is there when the build has it.
  local expected=(
    usr usr/games usr/games/zorvant
    usr/lib usr/lib/zorvant usr/lib/zorvant/opensees.exe usr/lib/zorvant/zorvant
    usr/share usr/share/applications usr/share/applications/zorvant.desktop
    usr/share/doc usr/share/doc/zorvant usr/share/doc/zorvant/changelog.gz usr/share/doc/zorvant/copyright
    usr/share/icons usr/share/icons/hicolor
    usr/share/icons/hicolor/64x64 usr/share/icons/hicolor/64x64/apps usr/share/icons/hicolor/64x64/apps/zorvant.png
    usr/share/icons/hicolor/scalable usr/share/icons/hicolor/scalable/apps
    usr/share/icons/hicolor/scalable/apps/zorvant.svg
    usr/share/man usr/share/man/man1 usr/share/man/man1/opensees.exe.1.gz
    usr/share/man/man6 usr/share/man/man6/zorvant.6.gz
  )
  local commands=(zorvant)
  if [ -e "$game_dir/zorvant-par" ]; then
    expected+=(usr/lib/zorvant/zorvant-par usr/games/zorvant-par usr/share/man/man6/zorvant-par.6.gz)
    commands+=(zorvant-par)
  fi
  diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find usr | sort) ||
    fail "the package's files differ from the layout (< expected, > packaged)"

  local command
  for command in "${commands[@]}"; do
    [ "$(readlink "$root/usr/games/$command")" = "../lib/zorvant/$command" ] ||
      fail "/usr/games/$command is not a link to /usr/lib/zorvant/$command"
  done
  for program in "$game_dir"/*; do
    [ -x "$program" ] || fail "${program#"$root"} is not executable"
    if readelf -S -W "$program" | grep -qE '\.symtab|\.debug_|\.comment'; then
      fail "${program#"$root"} is not stripped"
    fi
  done

  local field
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = zorvant ] || fail "Package is $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the build's is $version"
  [ "$(field Section)" = games ] || fail "Section is $(field Section)"
  local depends
  depends=$(field Depends)
  local names
  names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
  for needed in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libtcl8.6 fonts-liberation; do
    grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
  done

  # The menu entry: valid, without hints (one main category), starting the installed game.
  local desktop=$root/usr/share/applications/zorvant.desktop
  local notes
  notes=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $notes"
  [ -z "$notes" ] || fail "desktop-file-validate has notes: $notes"
  grep -qx 'Exec=/usr/lib/zorvant/zorvant' "$desktop" || fail "the menu entry does not start /usr/lib/zorvant/zorvant"
  grep -qx 'Categories=Game;LogicGame;' "$desktop" || fail "the menu entry's categories are not Game;LogicGame;"

  # The manual pages format without a warning.
  for page in "$root"/usr/share/man/man*/*.gz; do
    local warnings
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "${page#"$root"}: $warnings"
  done

  # The solver's page is its manual: every command the manual describes has its heading there.
  local page_text
  page_text=$(zcat "$root/usr/share/man/man1/opensees.exe.1.gz" | MANWIDTH=100 man -l - 2>/dev/null)
  while IFS= read -r heading; do
    grep -qxF "   $heading" <<<"$page_text" || fail "opensees.exe(1) lacks the manual's section $heading"
  done < <(sed -n 's/^### //p' "$source_dir/docs/solver.md" | tr -d '`')

  # The unpacked solver runs a script.
  printf 'wipe\n' >"$scratch/wipe.tcl"
  (cd "$scratch" && "$game_dir/opensees.exe" wipe.tcl) || fail "the packaged opensees.exe does not run a one-line script"

  if [ -e "$game_dir/zorvant-par" ]; then
    # The optimiser's page is its manual: every part of the manual has its heading there.
    page_text=$(zcat "$root/usr/share/man/man6/zorvant-par.6.gz" | MANWIDTH=100 man -l - 2>/dev/null)
    while IFS= read -r heading; do
      grep -qxF "$heading" <<<"$page_text" || fail "zorvant-par(6) lacks the manual's section $heading"
    done < <(sed -n 's/^## //p' "$source_dir/docs/zorvant-par.md" | tr -d '`' | tr '[:lower:]' '[:upper:]')
    # Started by its command, the unpacked optimiser finds the unpacked solver and judges a par
    # structure as the game does.
    local judged
    judged=$(cd "$scratch" && "$root/usr/games/zorvant-par" --check "$source_dir/docs/par/level3.txt" 3) ||
      fail "the packaged zorvant-par --check of level 3's par failed: $judged"
    grep -qE '^verdict WIN, YOUR SCORE IS [0-9]+ !!' <<<"$judged" ||
      fail "the packaged zorvant-par --check of level 3's par did not win: $judged"
  fi

  # lintian: no errors and no warnings, and no tag of the information level but these, each
  # accepted for its reason:
  #   hardening-no-bindnow, hardening-no-fortify-functions  the package is made from the developer's
  #       build, with CMake's flags rather than dpkg-buildflags';
  #   spare-manual-page  opensees.exe(1): the game runs the solver from /usr/lib/zorvant, not from the
  #       PATH, but the solver is a program of its own and its manual belongs with the package;
  #   spelling-error-in-binary  "ment" in opensees.exe is no text of the program but the second half
  #       of a word the compiler builds from two immediate values ("Elem" + "ment").
  local report
  report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || fail "lintian reports: $report"
  if grep -qE '^[EW]: ' <<<"$report"; then fail "lintian reports: $report"; fi
  local unexplained
  unexplained=$(sed -n 's/^[IP]: zorvant: \([a-z0-9-]*\).*/\1/p' <<<"$report" | sort -u |
                grep -vxE 'hardening-no-bindnow|hardening-no-fortify-functions|spare-manual-page|spelling-error-in-binary' || true)
  [ -z "$unexplained" ] || fail "lintian tags without a reason in this test: $unexplained"$'\n'"$report"
  echo "package: $(basename "$deb") has the expected layout, and lintian finds no error or warning"
}

check_game() {
  [ -x "$build_dir/tests/test_e2e" ] || fail "the end-to-end suite is not built"
  # The player's own private run-time folder, where the game works when its folder is not writable.
  local runtime=$scratch/runtime
  mkdir -m 0700 "$runtime"
  local log=$scratch/e2e.log
  local play=(env XDG_RUNTIME_DIR="$runtime" ZORVANT_E2E_BIN_DIR="$game_dir" ZORVANT_E2E_IN_PLACE=1
              xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build_dir/tests/test_e2e"
              --gtest_filter='AllLevels/WinningLevel.FixtureWinsThroughTheWindow/Level1')
  if [ "$(id -u)" -eq 0 ]; then
    # Root may write into any folder, so the game's folder is made read-only the way a file system
    # is: a read-only bind mount over it, in a mount namespace of this test alone.
    unshare --mount --propagation private -- sh -c '
      mount --bind -o ro "$1" "$1" || exit 90
      if touch "$1/probe" 2>/dev/null; then exit 91; fi
      shift
      exec "$@"' sh "$game_dir" "${play[@]}" >"$log" 2>&1 || {
      status=$?
      cat "$log"
      [ "$status" -ne 90 ] || fail "cannot mount the game's folder read-only (needs CAP_SYS_ADMIN)"
      [ "$status" -ne 91 ] || fail "the read-only game folder is still writable"
      fail "the unpacked game did not win level 1 from its read-only folder"
    }
  else
    chmod -R a-w "$game_dir"
    if touch "$game_dir/probe" 2>/dev/null; then fail "the read-only game folder is still writable"; fi
    "${play[@]}" >"$log" 2>&1 || { cat "$log"; chmod -R u+w "$game_dir"; fail "the unpacked game did not win level 1 from its read-only folder"; }
    chmod -R u+w "$game_dir"
  fi
  cat "$log"
  # The one test ran and passed: a filter that selects nothing, or a skip, also ends with status 0.
  grep -q '^\[  PASSED  \] 1 test\.$' "$log" || fail "the end-to-end suite did not pass its one test of level 1"
  if grep -q '^\[  SKIPPED \]' "$log"; then fail "the end-to-end test of level 1 was skipped"; fi
  # The game worked in the player's folder; its own folder holds only the programs.
  [ -d "$runtime/zorvant" ] || fail "the game did not work in \$XDG_RUNTIME_DIR/zorvant"
  local left
  left=$(cd "$game_dir" && ls -A | grep -vxE 'zorvant|opensees\.exe|zorvant-par' || true)
  [ -z "$left" ] || fail "the game left files in its read-only folder: $left"
  echo "package: the unpacked game won level 1 from its read-only folder"
}

case $check in
  layout) check_layout ;;
  game) check_game ;;
  *) fail "unknown check $check (layout or game)" ;;
esac
