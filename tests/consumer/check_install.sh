#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds a host against the installed headers only and
# runs it against the installed library.
set -euo pipefail
build_dir="$1"
source_dir="$2"
sanitized="${3:-0}"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" > "$prefix/install.log"
libdir=$(find "$prefix" -name libzivo.so.0 -printf '%h\n' | head -n 1)
[ -n "$libdir" ] || { echo "libzivo.so.0 was not installed"; exit 1; }
[ -f "$prefix/include/zivo/frame/MessageObject.h" ] || { echo "headers were not installed"; exit 1; }
if [ -d "$build_dir/src/zivo-web-extensions" ]; then
  [ -f "$libdir/zivo-0/web-extensions/zivo-web-extension.so" ] || { echo "the web process extension was not installed"; exit 1; }
fi

flags=(-std=c++20 -Wall -Werror)
# A sanitized library can only be loaded by a program that carries the same runtime.
[ "$sanitized" = 1 ] && flags+=(-fsanitize=address,undefined)
c++ "${flags[@]}" -I"$prefix/include/zivo" "$source_dir/tests/consumer/consumer_host.cpp" -ldl -o "$prefix/consumer_host"
"$prefix/consumer_host" "$libdir/libzivo.so.0"
