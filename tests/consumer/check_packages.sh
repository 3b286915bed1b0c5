#!/usr/bin/env bash
# The install test against the Debian packages of scripts/package.sh, installed with dpkg into private
# roots (each with its own dpkg database and instdir, the dependencies forced off): never into this
# machine, so no later test can pick up a packaged library or web extension. First each package on
# its own, then all of them together, as apt would; dpkg must report no error (no file of one package
# overwrites another's). With libzivo-dev the consumer host is built with pkg-config and with
# find_package and run, and so are the packaged host examples and a page project against the packaged
# page-api folder; without it (libzivo0 and zivo-host only) the same consumers run against libzivo0
# alone, and the packaged zivo-host plays a scenario and shows the demo page through the packaged web
# extension. Where libzivo-gtk3-0 was built, the same for it: its consumers through zivo-gtk3.pc and
# zivo::zivo-gtk3, and zivo-host-gtk3 with libzivo-gtk3-0 and its web extension.
# Usage: tests/consumer/check_packages.sh [PACKAGE_DIR, default build-package/packages]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
packages=$(cd "${1:-$source_dir/build-package/packages}" && pwd)
# shellcheck source=tests/consumer/consumers.sh
source "$source_dir/tests/consumer/consumers.sh"
# shellcheck source=tests/consumer/private_dpkg.sh
source "$source_dir/tests/consumer/private_dpkg.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# install ROOT PACKAGE...: the packages, by name, installed together by one dpkg run into ROOT.
install() {
  local root="$1" name deb debs=()
  shift
  for name in "$@"; do
    deb=$(find "$packages" -maxdepth 1 -name "${name}_*.deb" | head -n 1)
    [ -n "$deb" ] || { echo "no ${name} package in $packages"; return 1; }
    debs+=("$deb")
  done
  dpkg_install_private "$root" "${debs[@]}"
}

zivo_version=$(dpkg-deb -f "$(find "$packages" -maxdepth 1 -name 'libzivo0_*.deb' | head -n 1)" Version)
libraries=(zivo)
runtimes=(libzivo0)
if [ -n "$(find "$packages" -maxdepth 1 -name 'libzivo-gtk3-0_*.deb')" ]; then
  libraries+=(zivo-gtk3)
  runtimes+=(libzivo-gtk3-0)
fi
all=("${runtimes[@]}" libzivo-dev zivo-host)
for name in "${all[@]}"; do
  install "$work/alone-$name" "$name"
  rm -rf "${work:?}/alone-$name"
done
echo "each package on its own: ok"
install "$work/dev" "${all[@]}"
echo "all packages together (${all[*]}): ok"
install "$work/runtime" "${runtimes[@]}" zivo-host
for name in "${libraries[@]}"; do
  check_layout "$work/dev/usr" full "$name"
  check_layout "$work/runtime/usr" runtime "$name"
done

echo "with libzivo-dev:"
for name in "${libraries[@]}"; do
  build_consumers "$work/dev/usr" "$source_dir" "$work" 0 "$name"
  run_consumers "$work" "$(zivo_libdir "$work/dev/usr" "$name")" "$name"
done
for name in "${libraries[@]}"; do
  run_cpp_host "$work/dev/usr" "$work/dev/usr/share/doc/libzivo-dev/examples/cpp-host" "$source_dir" "$work" 0 "$name"
done
bash "$source_dir/tests/consumer/check_page_project.sh" "$work/dev/usr/share/zivo/page-api"
[ -f "$work/dev/usr/share/doc/libzivo-dev/html/index.html" ] || { echo "libzivo-dev has no API reference"; exit 1; }
check_c_manual "$work/dev/usr"
rm -rf "${work:?}/dev"  # nothing of it may serve the pass without it

echo "without libzivo-dev:"
for name in "${libraries[@]}"; do
  run_consumers "$work" "$(zivo_libdir "$work/runtime/usr" "$name")" "$name"
done

# check_host NAME: the packaged host of library NAME (zivo-host for zivo, zivo-host-gtk3 for zivo-gtk3)
# with its version and man page; it finds the library and the examples beside itself (the loader's
# trace shows which library), and its demo shows the bridge at work through the packaged extension.
check_host() {
  local name="$1" program=zivo-host runtime_libdir
  [ "$name" = zivo-gtk3 ] && program=zivo-host-gtk3
  runtime_libdir=$(zivo_libdir "$work/runtime/usr" "$name")
  local host="$work/runtime/usr/bin/$program"
  [ "$("$host" --version)" = "$program $zivo_version" ] || { echo "$program --version: $("$host" --version)"; exit 1; }
  local page="$work/runtime/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || { echo "$program has no man page"; exit 1; }
  local man_warnings
  man_warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$man_warnings" ] || { echo "the man page of $program does not format cleanly: $man_warnings"; exit 1; }
  echo "$program --version and $program(1): ok"

  local examples="$work/runtime/usr/share/zivo/examples"
  (cd "$work" && LD_DEBUG=files "$host" play "$examples/hello.scenario.xml") > "$work/play.out" 2> "$work/play.err" \
    || { cat "$work/play.out" "$work/play.err"; echo "$program play failed"; exit 1; }
  grep -q "file=$runtime_libdir/lib$name.so.0 .*dynamically loaded" "$work/play.err" \
    || { echo "$program did not load the packaged lib$name.so.0"; exit 1; }
  echo "$program play: ok"
  (cd "$work" && "$host" demo --exit --screenshot "$work/demo.png") > "$work/demo.out" 2>&1 \
    || { cat "$work/demo.out"; echo "$program demo failed"; exit 1; }
  grep -q "result: all .* steps passed" "$work/demo.out" || { cat "$work/demo.out"; exit 1; }
  echo "$program demo: ok"
}
for name in "${libraries[@]}"; do check_host "$name"; done
echo "packages: ok"
