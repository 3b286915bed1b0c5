#!/usr/bin/env bash
# Runs webview_roundtrip_bench (through the library) and raw_webkit_baseline (WebKitGTK alone) in
# turns, several rounds, and prints the median of each figure and the library's ratio to the raw
# engine. Both need a display: without one the script starts itself again under xvfb-run.
#   bench/webview_ratio.sh BUILD_DIR [ROUNDS]
set -euo pipefail

build=${1:?usage: webview_ratio.sh BUILD_DIR [ROUNDS]}
rounds=${2:-5}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  "$build/bench/raw_webkit_baseline" 2>/dev/null >>"$results"
  "$build/bench/webview_roundtrip_bench" 2>/dev/null >>"$results"
done

# Lines read "<program> <measure> <value> <unit>". Rates: higher is better; times: lower is better.
printf "%-36s %17s %17s %8s\n" "measure (median of $rounds rounds)" "raw WebKit" "ZIVO" "ratio"
awk '
  { values[$1 " " $2] = values[$1 " " $2] " " $3; units[$2] = $4; measures[$2] = 1 }
  function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    for (m in measures) {
      raw = median(values["raw " m]); zivo = median(values["zivo " m])
      ratio = units[m] == "msg/s" ? zivo / raw : raw / zivo
      printf "%-36s %11.1f %-5s %11.1f %-5s %8.2f\n", m, raw, units[m], zivo, units[m], ratio
    }
  }' "$results" | sort
echo "ratio: ZIVO's speed as a share of the raw engine's (rates zivo/raw, times raw/zivo; 1.00 = as fast)"
