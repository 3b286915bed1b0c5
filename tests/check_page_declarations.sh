#!/usr/bin/env bash
# The page declarations (examples/zivo-page.d.ts) are valid under strict TypeScript, and the demo
# page's script, which checks itself against them (@ts-check), type-checks: neither can drift.
# Usage: check_page_declarations.sh EXAMPLES_DIR
set -euo pipefail
examples="$1"
tsc=$(command -v tsc) || { echo "tsc is missing: install node-typescript (scripts/install-deps.sh)"; exit 1; }

for pragma in '// @ts-check' '/// <reference path="../zivo-page.d.ts" />'; do
  grep -qF "$pragma" "$examples/demo/demo.js" || { echo "demo.js lacks: $pragma"; exit 1; }
done
"$tsc" --noEmit --strict "$examples/zivo-page.d.ts"
"$tsc" --noEmit --allowJs --target es2020 "$examples/demo/demo.js"
echo "page declarations: ok"
