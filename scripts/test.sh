#!/usr/bin/env bash
# Installs what is needed, builds ZIVO and runs its whole test suite.
# Usage: scripts/test.sh [default|asan|tsan]   (the preset; default is an optimised build with debug info)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"

# The fuzz targets carry their own sanitizers: a short run each, once, of the same inputs every
# time (exploring for new findings is scripts/fuzz.sh SECONDS, by hand).
if [ "$preset" = default ]; then
  bash scripts/fuzz.sh --runs "${ZIVO_FUZZ_RUNS:-20000}"
fi

# The web-view tests need a display; give them a virtual one when there is none. It never resets:
# a server resets when its last client leaves, and a test that connects during the reset finds no
# display.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --preset "$preset"
fi
exec ctest --preset "$preset"
