#!/usr/bin/env bash
# The dense kernels compiled for AVX2 and FMA must define no symbol that the linker could merge with
# one compiled for every processor: each global symbol of that object must name Eigen under its
# renamed namespace or the wide kernels' own namespace. Otherwise a template instantiated there
# could replace the portable one program-wide and stop the program on an older processor.
# Usage: check_wide_kernels_apart.sh LIBRARY   (the fem_core static library)
set -euo pipefail
library=$1
symbols=$(nm -C --defined-only "$library" | awk '
  /^[^ ]+\.o:$/ { member = ($0 ~ /^dense_kernels_wide\.cpp\.o:$/); seen = seen || member; next }
  member && NF >= 3 && $2 ~ /^[A-Zuvw]$/ { $1 = ""; $2 = ""; print substr($0, 3) }
  END { if (!seen) print "NO-WIDE-KERNELS-OBJECT" }')
if [[ $symbols == *NO-WIDE-KERNELS-OBJECT* ]]; then
  echo "no dense_kernels_wide.cpp.o in $library" >&2
  exit 1
fi
# Names nm cannot demangle (a sanitizer's __odr_asan. markers) are matched in their mangled form.
strays=$(grep -v -e 'fem_wide_eigen' -e 'fem::dense::wide::' -e '3fem5dense4wide' -e '^DW\.ref\.__gxx_personality_v0$' <<<"$symbols" || true)
if [[ -n $strays ]]; then
  echo "symbols of the wide kernels that other objects may define too:" >&2
  echo "$strays" >&2
  exit 1
fi
echo "$(wc -l <<<"$symbols") global symbols of the wide kernels, all their own"
