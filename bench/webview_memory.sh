#!/usr/bin/env bash
# What N web views cost in memory, N = 1, 10 and 20, all on the same small page: the PSS of the
# program and of every process under it (network and web processes, their sandbox), for WebKitGTK
# alone (each view in a process of its own, or each related to the first) and for the library (each
# view of an owner of its own, or all of one owner). Each figure is the median of ROUNDS runs, each
# run in a fresh program. LAYOUT "row" puts the views side by side in one 800x600 window, as
# zivo-host does; "full" makes each view fill the whole window. Needs a display: without one the
# script starts itself again under xvfb-run. --gtk3 (or ZIVO_BENCH_TOOLKIT=gtk3) measures the GTK 3 build.
#   bench/webview_memory.sh [--gtk3] BUILD_DIR [ROUNDS] [row|full]
set -euo pipefail

source "$(dirname "$0")/bench_toolkit.sh"
build=${1:?usage: webview_memory.sh [--gtk3] BUILD_DIR [ROUNDS] [row|full]}
rounds=${2:-3}
layout=${3:-row}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  for views in 1 10 20; do
    for run in "raw_webkit_baseline separate" "raw_webkit_baseline related" \
               "webview_roundtrip_bench own-owners" "webview_roundtrip_bench one-owner"; do
      set -- $run
      if ! "$build/$bench_programs_folder/$1" memory "$views" "$2" "$layout" 2>/dev/null >>"$results"; then
        echo "$1 memory $views $2 $layout failed" >&2
      fi
    done
  done
done

# Lines read "<program> pss_<layout>_<mode>_<views> <value> MB".
awk -v rounds="$rounds" -v layout="$layout" '
  {
    n = split($2, part, "_")
    mode = part[3]; for (i = 4; i < n; ++i) mode = mode "_" part[i]
    values[$1 " " mode " " part[n]] = values[$1 " " mode " " part[n]] " " $3
  }
  function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    if (n == 0) return -1
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function cell(value) { return value < 0 ? sprintf("%12s", "-") : sprintf("%9.1f MB", value) }
  END {
    split("raw separate|raw related|zivo own_owners|zivo one_owner", column, "|")
    printf "PSS of the program and its processes, median of %d rounds, layout %s\n", rounds, layout
    printf "%-22s %16s %16s %16s %16s\n", "views", "raw, own process", "raw, related", "ZIVO, own owner",
           "ZIVO, one owner"
    split("1 10 20", counts, " ")
    for (c = 1; c <= 3; ++c) {
      printf "%-22s", counts[c]
      for (k = 1; k <= 4; ++k) {
        figure[k, counts[c]] = median(values[column[k] " " counts[c]])
        printf " %16s", cell(figure[k, counts[c]])
      }
      printf "\n"
    }
    printf "%-22s", "per extra view (1->20)"
    for (k = 1; k <= 4; ++k) {
      perView[k] = figure[k, 1] < 0 || figure[k, 20] < 0 ? -1 : (figure[k, 20] - figure[k, 1]) / 19
      printf " %16s", cell(perView[k])
    }
    printf "\n"
    if (perView[2] > 0 && perView[4] > 0)
      printf "ratio, per extra view: ZIVO one owner / raw related = %.2f\n", perView[4] / perView[2]
    if (perView[3] > 0 && perView[4] > 0)
      printf "ratio, per extra view: ZIVO one owner / ZIVO own owner = %.2f\n", perView[4] / perView[3]
  }' "$results"
