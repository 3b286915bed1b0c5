#!/usr/bin/env bash
# Two loads in a row under load: COPIES programs at once (default 12), pinned to CORES (default
# 0,1), each making PAIRS views (default 500) that are asked for one URL and at once for another,
# first with WebKitGTK alone, then through the library. Prints, for each, the pairs whose second
# load never ended and the pairs whose overtaken first URL was reported as loaded, summed over
# the copies. Needs a display: without one the script starts itself again under xvfb-run.
#   bench/double_load.sh BUILD_DIR [PAIRS] [COPIES] [CORES]
set -euo pipefail

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
source "$(dirname "$0")/pair_copies.sh"
pair_copies_setup double_load_bench 500 "$@"
for mode in raw library; do
  pair_copies_run "$mode"
  # Lines read "<mode> pairs N lost N overtaken_reported_loaded N".
  cat "$results/$mode".out.* | awk -v mode="$mode" -v failed="$failed" -v seconds=$(($(date +%s) - started)) '
    { pairs += $3; lost += $5; overtaken += $7 }
    END {
      printf "%-8s pairs %6d  lost %4d (%.2f%%)  overtaken reported loaded %4d  copies failed %d  %d s\n",
             mode, pairs, lost, pairs ? 100 * lost / pairs : 0, overtaken, failed, seconds
    }'
  # The first lost pairs, with what the owner was told during each.
  grep -h -A3 '^lost: ' "$results/$mode".err.* | head -n 20 || true
done
