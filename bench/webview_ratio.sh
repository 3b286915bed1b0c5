#!/usr/bin/env bash
# Runs webview_roundtrip_bench (through the library) and raw_webkit_baseline (WebKitGTK alone) in
# turns, several rounds, and prints the median of each figure, the library's ratio to the raw
# engine and the median of the rounds' own ratios. Both need a display: without one the script
# starts itself again under xvfb-run. A round that fails is reported with its reason; the table is
# printed from the rounds that worked, and the script then exits with status 1. --gtk3 (or
# ZIVO_BENCH_TOOLKIT=gtk3) measures the GTK 3 build, libzivo-gtk3.so against raw webkit2gtk-4.1 (the
# programs in BUILD_DIR/bench/gtk3/).
#   bench/webview_ratio.sh [--gtk3] BUILD_DIR [ROUNDS] [MODE]    (MODE "sweep": the size sweep's payloads)
set -uo pipefail

source "$(dirname "$0")/bench_toolkit.sh"
build=${1:?usage: webview_ratio.sh [--gtk3] BUILD_DIR [ROUNDS] [MODE]}
rounds=${2:-5}
mode=${3:-}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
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
: >"$work/rounds"
failed=0
for ((round = 1; round <= rounds; ++round)); do
  for program in raw_webkit_baseline webview_roundtrip_bench; do
    if ! "$programs/$program" $mode >"$work/out" 2>"$work/stderr"; then
      failed=1
      reason=$(grep -m1 '^failed:' "$work/stderr" || tail -n 3 "$work/stderr")
      echo "webview_ratio: round $round of $program failed: ${reason:-no reason given (exit status $?)}" >&2
    fi
    cat "$work/out" >>"$results"
    sed "s/^/$round /" "$work/out" >>"$work/rounds"
  done
done

# Lines read "<program> <measure> <value> <unit>". Rates: higher is better; times: lower is better.
# "per round": the median of each round's own ratio, which the machine's drift between rounds moves
# less than the ratio of the two medians.
printf "%-36s %17s %17s %8s %10s\n" "measure (median of $rounds rounds)" "raw WebKit" "ZIVO" "ratio" "per round"
awk '
  FNR == NR { own[$1 " " $2 " " $3] = $4; next }
  { values[$1 " " $2] = values[$1 " " $2] " " $3; units[$2] = $4; measures[$2] = 1 }
  function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    if (n == 0) return 0
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function share(raw, zivo, unit) { return (raw == 0 || zivo == 0) ? 0 : (unit == "msg/s" ? zivo / raw : raw / zivo) }
  END {
    for (m in measures) {
      raw = median(values["raw " m]); zivo = median(values["zivo " m])
      rounds = ""
      for (key in own) {
        split(key, part, " ")
        if (part[2] == "raw" && part[3] == m && (part[1] " zivo " m) in own)
          rounds = rounds " " share(own[key], own[part[1] " zivo " m], units[m])
      }
      printf "%-36s %11.1f %-5s %11.1f %-5s %8.2f %10.2f\n", m, raw, units[m], zivo, units[m], share(raw, zivo, units[m]),
        median(rounds)
    }
  }' "$work/rounds" "$results" | sort
echo "ratio: ZIVO's speed as a share of the raw engine's (rates zivo/raw, times raw/zivo; 1.00 = as fast);"
echo "per round: the median of the ratios of each round's own pair of runs"
if [ -n "${ZIVO_BENCH_RESULTS:-}" ]; then cp "$results" "$ZIVO_BENCH_RESULTS"; fi
exit $failed
