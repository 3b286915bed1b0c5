# shellcheck shell=bash
# Shared by the install test and the package test (sourced): checks an installed tree and builds and
# runs the consumer host against it. A tree is a prefix such as /usr or an unpacked package root's usr.
# The caller sets zivo_version to the version the tree must carry (the SONAME stays lib<name>.so.0).
# Each function takes the library's name last: zivo (GTK 4, the default) or zivo-gtk3 (GTK 3); the
# .pc file and the CMake target zivo::<name> carry the same name.

# The folder of lib<name>.so.0 under prefix, or nothing.
zivo_libdir() {
  find "$1" -name "lib${2:-zivo}.so.0" -printf '%h\n' | head -n 1
}

# check_layout PREFIX full|runtime [NAME]: the runtime files always, and the development files exactly
# when they belong (the runtime package has no headers, no .pc, no unversioned link, no page
# declarations, no guides). The web process extension must be in <libdir>/<name>-0/web-extensions, where the
# library looks for it.
check_layout() {
  local prefix="$1" kind="$2" name="${3:-zivo}" libdir status=0
  libdir=$(zivo_libdir "$prefix" "$name")
  [ -n "$libdir" ] || { echo "lib$name.so.0 is not installed under $prefix"; return 1; }
  local soname="lib$name.so.0" real="lib$name.so.${zivo_version:?}"
  if [ "$(readlink "$libdir/$soname")" != "$real" ]; then
    echo "$soname does not link to $real"; status=1
  fi
  if ! readelf -d "$libdir/$real" | grep -qF "[$soname]"; then
    echo "the SONAME of $real is not $soname"; status=1
  fi
  if [ ! -f "$libdir/$name-0/web-extensions/zivo-web-extension.so" ]; then
    echo "the web process extension of $soname is not installed"; status=1
  fi
  local dev_files=("$libdir/lib$name.so" "$libdir/pkgconfig/$name.pc" "$libdir/cmake/zivo/zivoConfig.cmake"
                   "$prefix/include/zivo/frame/MessageObject.h" "$prefix/include/zivo/zivo.h"
                   "$prefix/share/zivo/page-api/zivo-page.d.ts" "$prefix/share/zivo/page-api/package.json"
                   "$prefix/share/doc/libzivo-dev/docs/hosts.md" "$prefix/share/doc/libzivo-dev/examples/minimal-host.c"
                   "$prefix/share/doc/libzivo-dev/examples/cpp-host/CMakeLists.txt")
  for file in "${dev_files[@]}"; do
    if [ "$kind" = full ] && [ ! -e "$file" ]; then echo "missing: ${file#"$prefix"/}"; status=1; fi
    if [ "$kind" = runtime ] && [ -e "$file" ]; then echo "not a runtime file: ${file#"$prefix"/}"; status=1; fi
  done
  return $status
}

# build_consumers PREFIX SOURCE_DIR OUT SANITIZED (0, 1 for ASan, thread) [NAME]: OUT/consumer_pkgconfig_NAME
# and OUT/consumer_cmake_NAME, built against the tree under PREFIX only, through NAME.pc and zivo::NAME,
# without a run path: at run time the loader's path finds the library.
build_consumers() {
  local prefix="$1" source_dir="$2" out="$3" sanitized="$4" name="${5:-zivo}" libdir sanitize
  libdir=$(zivo_libdir "$prefix" "$name")
  sanitize=$(sanitize_flags "$sanitized")
  local pc version
  pc=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs "$name") || return 1
  version=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --modversion "$name")
  [ "$version" = "${zivo_version:?}" ] || { echo "$name.pc gives version '$version', not $zivo_version"; return 1; }
  # shellcheck disable=SC2086
  c++ -std=c++20 -Wall -Werror $sanitize "$source_dir/tests/consumer/consumer_host.cpp" $pc -ldl \
      -o "$out/consumer_pkgconfig_$name" || return 1

  local build="$out/cmake-build-$name"
  cmake -S "$source_dir/tests/consumer" -B "$build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DZIVO_CONSUMER_TARGET="zivo::$name" -DCMAKE_SKIP_RPATH=ON -DCMAKE_CXX_FLAGS="$sanitize" \
        > "$out/cmake-configure.log" 2>&1 || { cat "$out/cmake-configure.log"; return 1; }
  cmake --build "$build" > "$out/cmake-build.log" 2>&1 || { cat "$out/cmake-build.log"; return 1; }
  cp "$build/consumer_host" "$out/consumer_cmake_$name"
}

# run_consumers OUT LIBDIR [NAME]: both consumers, each finding lib<name>.so.0 in LIBDIR by its SONAME.
run_consumers() {
  local out="$1" libdir="$2" name="${3:-zivo}" consumer
  for consumer in "consumer_pkgconfig_$name" "consumer_cmake_$name"; do
    if ! readelf -d "$out/$consumer" | grep NEEDED | grep -qF "[lib$name.so.0]"; then
      echo "$consumer is not linked to lib$name.so.0"; return 1
    fi
    echo "$consumer:"
    LD_LIBRARY_PATH="$libdir" "$out/$consumer" "lib$name.so.0" || return 1
  done
}

# check_c_header PREFIX OUT: the installed zivo.h on its own, as C11 and as C++20, warnings as errors.
check_c_header() {
  local prefix="$1" out="$2"
  printf '#include <zivo/zivo.h>\nint main(void) { return sizeof(MessageStruct) == 104 ? 0 : 1; }\n' > "$out/c_header.c"
  cc -std=c11 -Wall -Wextra -pedantic -Werror -I"$prefix/include" "$out/c_header.c" -o "$out/c_header_c" || return 1
  c++ -std=c++20 -x c++ -Wall -Wextra -pedantic -Werror -I"$prefix/include" "$out/c_header.c" -o "$out/c_header_cxx" \
    || return 1
  "$out/c_header_c" && "$out/c_header_cxx"
}

# sanitize_flags SANITIZED: the compiler flags of a program that loads a library built that way (0, 1
# for ASan, thread): a sanitized library can only be loaded by a program that carries the same runtime.
sanitize_flags() {
  case "$1" in
    1) echo "-fsanitize=address,undefined" ;;
    thread) echo "-fsanitize=thread" ;;
  esac
}

# run_gtk_program SOURCE_DIR COMMAND...: a GTK host program, under Xvfb when there is no display. As for
# zivo-host: GL off, and no leak check at exit, where LeakSanitizer's own tracer crashes inside the
# toolkit's teardown of a whole GTK program; the sanitizers' checks of memory accesses stay on. Under
# ThreadSanitizer, the toolkits' races among their own threads are suppressed as in the tests.
run_gtk_program() {
  local source_dir="$1"
  shift
  local run=("$@")
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}"); fi
  GDK_DEBUG=gl-disable ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$source_dir/tests/tsan.supp" "${run[@]}"
}

# run_minimal_host PREFIX SOURCE_DIR OUT SANITIZED [NAME]: examples/minimal-host.c built against the
# installed headers and the toolkit of the library (GTK 4 for zivo, GTK 3 for zivo-gtk3) and run on
# the installed library.
run_minimal_host() {
  local prefix="$1" source_dir="$2" out="$3" sanitized="$4" name="${5:-zivo}" libdir sanitize pc gtk=gtk4
  [ "$name" = zivo-gtk3 ] && gtk=gtk+-3.0
  libdir=$(zivo_libdir "$prefix" "$name")
  sanitize=$(sanitize_flags "$sanitized")
  pc=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags "$name") || return 1
  # shellcheck disable=SC2086
  cc -std=c11 -Wall -Wextra -Werror $sanitize "$source_dir/examples/minimal-host.c" $pc \
     $(pkg-config --cflags --libs "$gtk") -ldl -o "$out/minimal-host-$name" || return 1
  run_gtk_program "$source_dir" "$out/minimal-host-$name" "$libdir/lib$name.so.0"
}

# run_python_host PREFIX SOURCE_DIR SANITIZED [NAME]: the installed examples/python-host.py (ctypes and
# PyGObject, GTK 4) on the installed libzivo.so. Debian's own Python, which has PyGObject; not for a
# sanitized library, whose runtime an uninstrumented interpreter does not load first.
run_python_host() {
  local prefix="$1" source_dir="$2" sanitized="$3" name="${4:-zivo}"
  [ "$name" = zivo ] && [ "$sanitized" = 0 ] || return 0
  run_gtk_program "$source_dir" /usr/bin/python3 "$prefix/share/doc/libzivo-dev/examples/python-host.py" \
    "$(zivo_libdir "$prefix" "$name")/lib$name.so.0"
}

# run_cpp_host PREFIX EXAMPLE_DIR SOURCE_DIR OUT SANITIZED [NAME]: the C++ host example of EXAMPLE_DIR
# (examples/cpp-host, or the copy a package installed) built with its CMakeLists.txt through
# find_package(zivo) against the tree under PREFIX, for the toolkit of NAME, and run on the library
# of that tree.
run_cpp_host() {
  local prefix="$1" example="$2" source_dir="$3" out="$4" sanitized="$5" name="${6:-zivo}" toolkit=4
  [ "$name" = zivo-gtk3 ] && toolkit=3
  local build="$out/cpp-host-build-$name"
  cmake -S "$example" -B "$build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DZIVO_HOST_TOOLKIT=$toolkit \
        -DCMAKE_CXX_FLAGS="$(sanitize_flags "$sanitized")" > "$out/cpp-host-configure.log" 2>&1 \
    || { cat "$out/cpp-host-configure.log"; return 1; }
  cmake --build "$build" > "$out/cpp-host-build.log" 2>&1 || { cat "$out/cpp-host-build.log"; return 1; }
  if ! readelf -d "$build/cpp-host" | grep NEEDED | grep -qF "[lib$name.so.0]"; then
    echo "cpp-host is not linked to lib$name.so.0"; return 1
  fi
  LD_LIBRARY_PATH="$(zivo_libdir "$prefix" "$name")" run_gtk_program "$source_dir" "$build/cpp-host"
}

# check_c_manual PREFIX: zivo(3) is installed and formats without a warning.
check_c_manual() {
  local page="$1/share/man/man3/zivo.3.gz" warnings
  [ -f "$page" ] || { echo "no zivo(3) under $1"; return 1; }
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "zivo(3) does not format cleanly: $warnings"; return 1; }
  echo "zivo(3): ok"
}
