#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, test, benchmark and fuzz ZIVO.
# Idempotent: packages already present are left alone; the package lists are refreshed once.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev git
  clang-format-14 clang-tidy-14
  # libraries the code links against
  libpugixml-dev librapidxml-dev rapidjson-dev libboost-regex-dev zlib1g-dev libxml2-dev
  libplist-dev libutf8proc-dev uuid-dev libsystemd-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev
  # the GTK 3 build (libzivo-gtk3.so)
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth tinyproxy node-typescript
  # the MIME database the reference host's page server reads content types from
  shared-mime-info
  # the Python example host (ctypes and PyGObject)
  python3-gi gir1.2-gtk-4.0
  # a session bus and the accessibility bus for the live tests, as on a desktop
  dbus dbus-daemon at-spi2-core
  # real Mach-O libraries for the version reader's cross-check (ld64.lld-14, llvm-lipo-14)
  lld-14 llvm-14
  # the man page; the Debian packages, their symbols files and the API reference (scripts/package.sh)
  help2man file lintian doxygen dpkg-dev
  # the live tests under Wayland (weston's headless backend); the accessibility check of the GTK 3
  # build walks the window's tree over the accessibility bus
  weston python3-pyatspi gir1.2-atspi-2.0 libatk-adaptor
  # the check of zivo-host run's JUnit report reads it back
  python3-junitparser
)
# npm installs the page-api folder into the page project of the package test. Debian's npm, unless
# another Node.js installation already brings its own (Debian's would conflict with it).
command -v npm > /dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run this script as root" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
