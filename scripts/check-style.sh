#!/usr/bin/env bash
# The style gates: every C++ file of the project formatted as .clang-format says, and no finding of
# the .clang-tidy checks in project code (dependencies' headers do not count). Needs a configured
# build folder for the compile commands.
#   scripts/check-style.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-style: $build/compile_commands.json is missing: configure the build first" >&2
  exit 1
fi

mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
  echo "check-style: files differ from .clang-format (clang-format-14 -i FILE formats them)" >&2
  exit 1
fi

# The project's own translation units only; findings in its headers count through them. The build
# is gcc's: two of clang's own warnings flag what gcc accepts in the toolkits' macros and in
# RapidJSON's iterator comparisons, not faults of ours, and gcc's own warning options are unknown to
# clang. Its precompiled headers too: clang would read a .gch as its own, so the units are checked
# without them, as they are written.
database="$build/clang-tidy-database"
mkdir -p "$database"
sed -E 's# -Winvalid-pch -include [^ "]*/cmake_pch\.hxx##g' "$build/compile_commands.json" >"$database/compile_commands.json"
if ! run-clang-tidy-14 -p "$database" -quiet -j "$(nproc)" -extra-arg=-Wno-c99-extensions \
     -extra-arg=-Wno-ambiguous-reversed-operator -extra-arg=-Wno-unknown-warning-option \
     "$(pwd)/(src|host|tests|bench)/" >"$build/clang-tidy.log" 2>&1; then
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u >&2 || true
  echo "check-style: clang-tidy found the above (fix them, or suppress with NOLINT and a reason)" >&2
  exit 1
fi
echo "check-style: formatting and clang-tidy clean"
