#!/usr/bin/env bash
# The install test against the Debian packages of scripts/package.sh, unpacked with dpkg-deb -x into
# temporary roots: never installed on this machine, so no later test can pick up a packaged library
# or web extension. With libzivo-dev the consumer host is built with pkg-config and with find_package
# and run; without it (libzivo0 and zivo-host only) the same consumers run against libzivo0 alone, and
# the packaged zivo-host plays a scenario and shows the demo page through the packaged web extension.
# Usage: tests/consumer/check_packages.sh [PACKAGE_DIR, default build-package/packages]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
packages=$(cd "${1:-$source_dir/build-package/packages}" && pwd)
# shellcheck source=tests/consumer/consumers.sh
source "$source_dir/tests/consumer/consumers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unpack() {
  local root="$1" name deb
  shift
  mkdir -p "$root"
  for name in "$@"; do
    deb=$(find "$packages" -maxdepth 1 -name "${name}_*.deb" | head -n 1)
    [ -n "$deb" ] || { echo "no ${name} package in $packages"; return 1; }
    dpkg-deb -x "$deb" "$root"
  done
}

zivo_version=$(dpkg-deb -f "$(find "$packages" -maxdepth 1 -name 'libzivo0_*.deb' | head -n 1)" Version)
unpack "$work/dev" libzivo0 libzivo-dev zivo-host
unpack "$work/runtime" libzivo0 zivo-host
check_layout "$work/dev/usr" full
check_layout "$work/runtime/usr" runtime

echo "with libzivo-dev:"
build_consumers "$work/dev/usr" "$source_dir" "$work" 0
run_consumers "$work" "$(zivo_libdir "$work/dev/usr")"
bash "$source_dir/tests/check_page_declarations.sh" "$work/dev/usr/share/zivo/examples"
[ -f "$work/dev/usr/share/doc/libzivo-dev/html/index.html" ] || { echo "libzivo-dev has no API reference"; exit 1; }
rm -rf "${work:?}/dev"  # nothing of it may serve the pass without it

echo "without libzivo-dev:"
runtime_libdir=$(zivo_libdir "$work/runtime/usr")
run_consumers "$work" "$runtime_libdir"

# zivo-host with its version and man page.
host="$work/runtime/usr/bin/zivo-host"
[ "$("$host" --version)" = "zivo-host $zivo_version" ] || { echo "zivo-host --version: $("$host" --version)"; exit 1; }
page="$work/runtime/usr/share/man/man1/zivo-host.1.gz"
[ -f "$page" ] || { echo "zivo-host has no man page"; exit 1; }
man_warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || { echo "the man page does not format cleanly: $man_warnings"; exit 1; }
echo "zivo-host --version and zivo-host(1): ok"

# zivo-host finds the library and the examples beside itself; the loader's trace shows which library.
examples="$work/runtime/usr/share/zivo/examples"
(cd "$work" && LD_DEBUG=files "$host" play "$examples/hello.scenario.xml") > "$work/play.out" 2> "$work/play.err" \
  || { cat "$work/play.out" "$work/play.err"; echo "zivo-host play failed"; exit 1; }
grep -q "file=$runtime_libdir/libzivo.so.0 .*dynamically loaded" "$work/play.err" \
  || { echo "zivo-host did not load the packaged libzivo.so.0"; exit 1; }
echo "zivo-host play: ok"
(cd "$work" && "$host" demo --exit --screenshot "$work/demo.png") > "$work/demo.out" 2>&1 \
  || { cat "$work/demo.out"; echo "zivo-host demo failed"; exit 1; }
grep -q "result: all .* steps passed" "$work/demo.out" || { cat "$work/demo.out"; exit 1; }
echo "zivo-host demo: ok"
echo "packages: ok"
