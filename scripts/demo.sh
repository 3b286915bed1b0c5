#!/usr/bin/env bash
# Installs what is needed, builds ZIVO and runs the reference host on the example scenario.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target zivo zivo-host
exec ./build/host/zivo-host examples/hello.scenario.xml
