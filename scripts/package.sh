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
# The API reference for libzivo-dev; it reports public declarations without a brief as warnings.
cmake --build "$build" --target zivo-api-reference

rm -rf "$build/packages"
(cd "$build" && cpack -B packages)
rm -rf "$build/packages/_CPack_Packages"
lintian --fail-on error "$build"/packages/*.deb
ls -1 "$build"/packages/*.deb
