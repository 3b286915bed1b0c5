#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds the consumer host against the installed tree only,
# once with pkg-config and once with find_package, and runs both against the installed library; then
# the C header on its own and examples/minimal-host.c, the host guide's example, against the same tree.
set -euo pipefail
build_dir="$1"
source_dir="$2"
sanitized="${3:-0}"
# shellcheck source=tests/consumer/consumers.sh
source "$source_dir/tests/consumer/consumers.sh"
zivo_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix/root" > "$prefix/install.log"
check_layout "$prefix/root" full
build_consumers "$prefix/root" "$source_dir" "$prefix" "$sanitized"
run_consumers "$prefix" "$(zivo_libdir "$prefix/root")"
check_c_header "$prefix/root" "$prefix"
run_minimal_host "$prefix/root" "$source_dir" "$prefix" "$sanitized"
