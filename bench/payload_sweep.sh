#!/usr/bin/env bash
# The payload-size sweep: round trips of 16 B, 256 B, 4 KB, 64 KB and 1 MB through the library and
# through raw WebKitGTK in the same run, pipelined (messages per second) and sequential (median
# latency), printed as a table and drawn as a chart. --gtk3 (or ZIVO_BENCH_TOOLKIT=gtk3) sweeps the
# GTK 3 build, as webview_ratio.sh does.
#   bench/payload_sweep.sh [--gtk3] BUILD_DIR [ROUNDS] [CHART.png]    (default chart: BUILD_DIR/payload-sweep.png)
set -uo pipefail
cd "$(dirname "$0")/.."

source bench/bench_toolkit.sh
build=${1:?usage: payload_sweep.sh [--gtk3] BUILD_DIR [ROUNDS] [CHART.png]}
rounds=${2:-3}
chart=${3:-$build/payload-sweep.png}
if ! command -v gnuplot >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gnuplot-nox >/dev/null
  else
    echo "payload_sweep: gnuplot is missing (apt-get install gnuplot-nox as root); the table comes without the chart" >&2
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ZIVO_BENCH_RESULTS="$work/results" bench/webview_ratio.sh "$build" "$rounds" sweep >"$work/table"
status=$?
cat "$work/table"

# One row per size: bytes, raw rate, ZIVO rate, raw latency, ZIVO latency.
awk '
  { split($2, parts, "_"); size = parts[2]; kind = parts[3]; key = $1 " " size " " kind
    values[key] = values[key] " " $3; sizes[size] = 1 }
  function median(list,    n, a, i, j, t) {
    n = split(list, a, " "); if (n == 0) return 0
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function bytes(label,    n) {
    n = label + 0
    if (label ~ /KB$/) return n * 1024
    if (label ~ /MB$/) return n * 1048576
    return n
  }
  END {
    for (s in sizes) printf "%d %s %.1f %.1f %.1f %.1f\n", bytes(s), s, median(values["raw " s " rate"]),
      median(values["zivo " s " rate"]), median(values["raw " s " median"]), median(values["zivo " s " median"])
  }' "$work/results" | sort -n >"$work/rows"

echo
printf "%-8s %14s %14s %7s %14s %14s %7s\n" size "raw msg/s" "ZIVO msg/s" ratio "raw latency" "ZIVO latency" ratio
awk '{ printf "%-8s %14.1f %14.1f %7.2f %11.1f us %11.1f us %7.2f\n", $2, $3, $4, ($3 ? $4 / $3 : 0), $5, $6, ($6 ? $5 / $6 : 0) }' "$work/rows"

if command -v gnuplot >/dev/null && [ -s "$work/rows" ]; then
  gnuplot <<GNUPLOT
set terminal pngcairo size 1000,420 font ",10"
set output "$chart"
set multiplot layout 1,2 title "Host -> page -> host round trips by payload size (median of $rounds rounds)"
set logscale xy
set xlabel "payload (bytes)"
set key bottom left
set grid
set title "pipelined rate (messages per second, higher is better)"
plot "$work/rows" using 1:3 with linespoints title "raw WebKitGTK", "" using 1:4 with linespoints title "ZIVO"
set key top left
set title "sequential latency (microseconds, lower is better)"
plot "$work/rows" using 1:5 with linespoints title "raw WebKitGTK", "" using 1:6 with linespoints title "ZIVO"
unset multiplot
GNUPLOT
  echo "chart: $chart"
fi
exit $status
