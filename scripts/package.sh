#!/usr/bin/env bash
# Builds the Debian packages libzivo0, libzivo-dev (with the API reference) and zivo-host into
# build-package/packages/ and checks them with lintian (any error fails). The build is its own, for
# /usr, with Debian's build flags.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-package"

bash scripts/install-deps.sh
# glibc's fortified declarations warn on results the code discards on purpose with (void).
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -Wno-unused-result"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DZIVO_BUILD_TESTS=OFF -DZIVO_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
      -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build"
# The API reference for libzivo-dev; a public declaration without a brief fails it.
cmake --build "$build" --target zivo-api-reference

# The ABI guard, and the symbols file each library package carries.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
source scripts/abi-baseline.sh
for entry in "${zivo_abi_libraries[@]}"; do
  read -r name package <<< "$entry"
  [ -f "$build/src/lib$name.so.$version" ] || continue
  bash tests/check_abi.sh "$build/src/lib$name.so.$version" "$package" "$version" "$build/packaging/$package/symbols"
done

rm -rf "$build/packages"
(cd "$build" && cpack -B packages)
rm -rf "$build/packages/_CPack_Packages"
# CPack gives a package with a library in /usr/lib a postinst and a postrm that run ldconfig; the
# ldconfig trigger (packaging/triggers) does that, and without maintainer scripts a package installs
# into any root. Each package is rebuilt without them, everything else as CPack made it.
for deb in "$build"/packages/*.deb; do
  tree="$build/packages/tree"
  rm -rf "$tree"
  dpkg-deb -R "$deb" "$tree"
  for script in postinst postrm; do
    [ -f "$tree/DEBIAN/$script" ] || continue
    if [ "$(grep -vE '^(#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|[[:space:]]*ldconfig|fi|)$' \
            "$tree/DEBIAN/$script")" != "" ]; then
      echo "$deb: its $script does more than run ldconfig"; exit 1
    fi
    rm "$tree/DEBIAN/$script"
  done
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" > /dev/null
  rm -rf "$tree"
done
lintian --fail-on error "$build"/packages/*.deb
ls -1 "$build"/packages/*.deb
