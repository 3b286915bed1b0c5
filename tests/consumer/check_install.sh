#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds the consumer host against the installed tree only,
# once with pkg-config and once with find_package, and runs both against the installed library; then
# the C header on its own and the host guide's examples (examples/minimal-host.c, the installed
# C++ one, built with CMake, and the Python one) against the same tree; and a page project against its page-api folder.
# Where the build has libzivo-gtk3.so, the same for it: its own .pc file, zivo::zivo-gtk3, its extension
# and the example built for GTK 3.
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
libraries=(zivo)
# The build made it, so the install must hold it.
[ -e "$build_dir/src/libzivo-gtk3.so.0" ] && libraries+=(zivo-gtk3)
check_c_header "$prefix/root" "$prefix"
check_c_manual "$prefix/root"
for name in "${libraries[@]}"; do
  echo "$name:"
  check_layout "$prefix/root" full "$name"
  build_consumers "$prefix/root" "$source_dir" "$prefix" "$sanitized" "$name"
  run_consumers "$prefix" "$(zivo_libdir "$prefix/root" "$name")" "$name"
  run_minimal_host "$prefix/root" "$source_dir" "$prefix" "$sanitized" "$name"
  run_python_host "$prefix/root" "$source_dir" "$sanitized" "$name"
  run_cpp_host "$prefix/root" "$prefix/root/share/doc/libzivo-dev/examples/cpp-host" "$source_dir" "$prefix" \
    "$sanitized" "$name"
done
bash "$source_dir/tests/consumer/check_page_project.sh" "$prefix/root/share/zivo/page-api"
