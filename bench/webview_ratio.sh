#!/usr/bin/env bash
# Runs webview_roundtrip_bench (through the library) and raw_webkit_baseline (WebKitGTK alone) in
# turns, several rounds, and prints the median of each figure and the library's ratio to the raw
# engine. Both need a display: without one the script starts itself again under xvfb-run. A round
# that fails is reported with its reason; the table is printed from the rounds that worked, and the
# script then exits with status 1. --gtk3 (or ZIVO_BENCH_TOOLKIT=gtk3) measures the GTK 3 build,
# libzivo-gtk3.so against raw webkit2gtk-4.1 (the programs in BUILD_DIR/bench/gtk3/).
#   bench/webview_ratio.sh [--gtk3] BUILD_DIR [ROUNDS] [MODE]    (MODE "sweep": the size sweep's payloads)
set -uo pipefail

source "$(dirname "$0")/bench_toolkit.sh"
build=${1:?usage: webview_ratio.sh [--gtk3] BUILD_DIR [ROUNDS] [MODE]}
rounds=${2:-5}
mode=${3:-}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
programs="$build/$bench_programs_folder"
for program in raw_webkit_baseline webview_roundtrip_bench; do
  if [ ! -x "$programs/$program" ]; then
    echo "webview_ratio: $programs/$program is missing: build the default preset first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results="$work/results"
: >"$results"
failed=0
for ((round = 1; round <= rounds; ++round)); do
  for program in raw_webkit_baseline webview_roundtrip_bench; do
    if ! "$programs/$program" $mode >>"$results" 2>"$work/stderr"; then
      failed=1
      reason=$(grep -m1 '^failed:' "$work/stderr" || tail -n 3 "$work/stderr")
      echo "webview_ratio: round $round of $program failed: ${reason:-no reason given (exit status $?)}" >&2
    fi
  done
done

# Lines read "<program> <measure> <value> <unit>". Rates: higher is better; times: lower is better.
printf "%-36s %17s %17s %8s\n" "measure (median of $rounds rounds)" "raw WebKit" "ZIVO" "ratio"
awk '
  { values[$1 " " $2] = values[$1 " " $2] " " $3; units[$2] = $4; measures[$2] = 1 }
  function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    if (n == 0) return 0
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    for (m in measures) {
      raw = median(values["raw " m]); zivo = median(values["zivo " m])
      ratio = (raw == 0 || zivo == 0) ? 0 : (units[m] == "msg/s" ? zivo / raw : raw / zivo)
      printf "%-36s %11.1f %-5s %11.1f %-5s %8.2f\n", m, raw, units[m], zivo, units[m], ratio
    }
  }' "$results" | sort
echo "ratio: ZIVO's speed as a share of the raw engine's (rates zivo/raw, times raw/zivo; 1.00 = as fast)"
if [ -n "${ZIVO_BENCH_RESULTS:-}" ]; then cp "$results" "$ZIVO_BENCH_RESULTS"; fi
exit $failed
