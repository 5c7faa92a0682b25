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
folders='(common|grid|board|solver|fem|optimiser|window|tests|bench)'
source_filter="^$root/$folders/"
jobs=$(nproc)

# A copy of the compile database with our own translation units only.
lint_dir=$build_dir/lint
mkdir -p "$lint_dir"
python3 - "$database" "$lint_dir/compile_commands.json" "$root" <<'PY'
import json, re, sys
source, target, root = sys.argv[1:4]
ours = re.compile("^" + re.escape(root) + "/(common|grid|board|solver|fem|optimiser|window|tests|bench)/")
entries = [e for e in json.load(open(source)) if ours.match(e["file"])]
json.dump(entries, open(target, "w"), indent=1)
PY


echo "== clang-tidy ($jobs jobs)"
tidy_log=$build_dir/clang-tidy.log
run-clang-tidy-14 -p "$lint_dir" -j "$jobs" -quiet -header-filter="$source_filter" >"$tidy_log" 2>&1 || true

echo "== cppcheck"
cppcheck_log=$build_dir/cppcheck.log
# The compile database brings our include paths; system and third-party headers are not read.
# cppcheck 2.10 cannot parse some C++20 forms (lambdas with template parameters): such a file is
# skipped with a syntaxError note, which is not a finding.
cppcheck --project="$lint_dir/compile_commands.json" -j "$jobs" --quiet --inline-suppr \
  --library=googletest --library=qt --library=posix \
  --enable=warning,performance,portability --std=c++20 --language=c++ \
  --suppress=missingIncludeSystem --suppress=syntaxError --suppress='*:/usr/*' \
  --template='{file}:{line}:{column}: {severity}: {message} [{id}]' 2>"$cppcheck_log" || true

# Every finding fails the run unless scripts/lint.baseline lists its file and check: those are
# known findings that their owners are fixing; they are shown, and the list only ever shrinks.
python3 - "$root" "$root/scripts/lint.baseline" "$tidy_log" "$cppcheck_log" <<'PY'
import re, sys
root, baseline_path, *logs = sys.argv[1:]
finding = re.compile(r"^(/[^:]+):(\d+):(\d+): (error|warning|style|performance|portability|information): (.*) \[([A-Za-z0-9.,-]+)\]$")
known = set()
for line in open(baseline_path):
    line = line.split("#", 1)[0].strip()
    if line:
        known.add(tuple(line.split()))
ansi = re.compile(r"\x1b\[[0-9;]*m")
new, tolerated, seen, failures = [], [], set(), []
for log in logs:
    for raw in open(log, errors="replace"):
        text = ansi.sub("", raw.rstrip("\n"))
        m = finding.match(text)
        if not m:
            if re.search(r"\berror: ", text) and "warnings generated" not in text:
                failures.append(text)  # a compile error: clang-tidy could not read the file
            continue
        path, check = m.group(1), m.group(6).replace(",-warnings-as-errors", "")
        rel = path[len(root) + 1:] if path.startswith(root + "/") else path
        entry = f"{rel}:{m.group(2)}:{m.group(3)}: {m.group(5)} [{check}]"
        if (rel, check) in known:
            seen.add((rel, check))
            tolerated.append(entry)
        else:
            new.append(entry)
for entry in sorted(set(tolerated)):
    print("known:", entry)
for rel, check in sorted(known - seen):
    print(f"lint: baseline entry '{rel} {check}' no longer occurs: remove it from scripts/lint.baseline")
for entry in sorted(set(new)):
    print("FINDING:", entry)
for text in failures:
    print("FAILED:", text)
print(f"lint: {len(set(new))} new findings, {len(set(tolerated))} known, {len(failures)} tool errors")
sys.exit(1 if new or failures else 0)
PY
