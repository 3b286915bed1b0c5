#!/usr/bin/env bash
# Installs what is needed, builds ZIVO and runs the demo: the demo page in a live view, the trace of
# everything that crosses the library's boundary, and a screenshot of the view (build/zivo-demo.png).
# Without a display zivo-host starts Xvfb itself. Extra arguments go to zivo-host (--json, --size...).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target zivo zivo-host
exec ./build/host/zivo-host demo --screenshot build/zivo-demo.png "$@"
