#!/usr/bin/env bash
# An http page, then an https URL whose certificate nobody trusts, under load: COPIES programs at
# once (default 12), pinned to CORES (default 0,1), each making PAIRS views (default 200), first
# with WebKitGTK alone, then through the library. Prints, for each, how the https navigations ended
# (refused as untrusted, cancelled, another error, or nothing at all), summed over the copies, and
# the first pairs that did not end in the refusal. Needs a display: without one the script starts
# itself again under xvfb-run.
#   bench/untrusted_tls.sh BUILD_DIR [PAIRS] [COPIES] [CORES]
set -euo pipefail

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
source "$(dirname "$0")/pair_copies.sh"
pair_copies_setup untrusted_tls_bench 200 "$@"
for mode in raw library; do
  pair_copies_run "$mode"
  # Lines read "<mode> pairs N refused N cancelled N other N lost N first_unloaded N retried N retries N".
  cat "$results/$mode".out.* | awk -v mode="$mode" -v failed="$failed" -v seconds=$(($(date +%s) - started)) '
    function share(n) { return pairs ? 100 * n / pairs : 0 }
    { pairs += $3; refused += $5; cancelled += $7; other += $9; lost += $11; unloaded += $13; retried += $15; retries += $17 }
    END {
      printf "%-8s pairs %6d  refused %6d (%.2f%%)  cancelled %4d (%.2f%%)  other %4d (%.2f%%)  lost %4d (%.2f%%)",
             mode, pairs, refused, share(refused), cancelled, share(cancelled), other, share(other), lost, share(lost)
      printf "  http page unloaded %d  asked again %d (%d times)  copies failed %d  %d s\n", unloaded, retried, retries,
             failed, seconds
    }'
  # The first pairs that did not end in the refusal, with what the owner was told during each.
  grep -h --no-group-separator -A8 -E '^(cancelled|other|lost|first unloaded): ' "$results/$mode".err.* | head -n 12 || true
done
