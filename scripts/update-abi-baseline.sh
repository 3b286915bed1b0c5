#!/usr/bin/env bash
# Writes the ABI baseline, the Debian symbols files packaging/libzivo0.symbols and
# packaging/libzivo-gtk3-0.symbols, from the libraries of a build (default build/, the default
# preset): every exported symbol with the version that added it. Symbols the baseline already holds
# keep their version; new ones get the project's version. Run it after adding to the interface on
# purpose, and commit the result with the change. A symbol the build no longer exports is dropped from
# the baseline with a note: a removal breaks every program that uses it, so it also needs a new SONAME.
# tests/check_abi.sh compares a build with the baseline.
# Usage: scripts/update-abi-baseline.sh [BUILD_DIR]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
# shellcheck source=scripts/abi-baseline.sh
source "$source_dir/scripts/abi-baseline.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for entry in "${zivo_abi_libraries[@]}"; do
  read -r name package <<< "$entry"
  library="$build/src/lib$name.so.$version"
  [ -f "$library" ] || { echo "no $library: build it first (cmake --build --preset default)"; exit 1; }
  baseline="$source_dir/packaging/$package.symbols"
  previous=()
  [ -f "$baseline" ] && previous=("-I$baseline")
  (cd "$work" && dpkg-gensymbols -q -p"$package" -v"$version" -e"$library" "${previous[@]}" -O"$work/$package.symbols")
  missing=$(grep '#MISSING' "$work/$package.symbols" || true)
  if [ -n "$missing" ]; then
    echo "$package: dropped from the baseline (a removal: change the SONAME too):"
    echo "$missing" | sed 's/ *#MISSING: [^#]*# */ /' | c++filt
  fi
  zivo_abi_write_baseline "$package" < "$work/$package.symbols" > "$baseline"
  echo "$baseline: $(grep -c '^ ' "$baseline") symbols"
done
