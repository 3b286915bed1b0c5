#!/usr/bin/env bash
# The ABI guard: the symbols a built library exports against its baseline, the Debian symbols file in
# packaging/ (scripts/update-abi-baseline.sh writes it). A symbol of the baseline that the library no
# longer exports fails, and so does a changed C++ signature (its mangled name is then gone); a new symbol
# passes, with a note to record it. With OUT, the symbols file for the package is written there.
# Usage: check_abi.sh LIBRARY PACKAGE VERSION [OUT]
set -euo pipefail
library=$(realpath "$1")
package="$2"
version="$3"
out="${4:+$(realpath -m "$4")}"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
baseline="$source_dir/packaging/$package.symbols"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$baseline" ] || { echo "no baseline $baseline: run scripts/update-abi-baseline.sh"; exit 1; }

status=0
# Level 1: only a symbol that disappeared (or a library that did) is a failure. dpkg-gensymbols forgives
# the loss of a symbol that the version being built added, so the comparison runs as a later version.
(cd "$work" && dpkg-gensymbols -c1 -p"$package" -v"$version+abi.check" -e"$library" -I"$baseline" -O"$work/check") \
  > "$work/diff" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  cat "$work/diff"
  echo "$package: $(basename "$library") no longer exports these symbols of $baseline:"
  sed -n 's/^-  *\([^ ]*\)@Base.*/\1/p' "$work/diff" | c++filt | sed 's/^/  /'
  echo "If that is on purpose, change the SONAME and run scripts/update-abi-baseline.sh (docs/hosts.md, \"The ABI\")."
  exit 1
fi
added=$(grep -c '^+ ' "$work/diff" || true)
if [ "$added" -gt 0 ]; then
  echo "$package: $added new symbols, not in the baseline yet; record them with scripts/update-abi-baseline.sh:"
  sed -n 's/^+  *\([^ ]*\)@Base.*/\1/p' "$work/diff" | c++filt | sed 's/^/  /'
fi
if [ -n "$out" ]; then
  mkdir -p "$(dirname "$out")"
  (cd "$work" && dpkg-gensymbols -q -p"$package" -v"$version" -e"$library" -I"$baseline" -O"$out")
fi
echo "$package: the exported interface of $(basename "$library") holds every symbol of the baseline"
