#!/usr/bin/env bash
# A page project built the way the docs tell a page author: `npm install` of the installed page-api
# folder (no registry: the folder is the package) and tsc with the project's tsconfig.json, which takes
# the declarations from that package. The folder's helper script must be there too.
# Usage: check_page_project.sh PAGE_API_DIR (an installed share/zivo/page-api)
set -euo pipefail
api=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tsc=$(command -v tsc) || { echo "tsc is missing: install node-typescript (scripts/install-deps.sh)"; exit 1; }
command -v npm > /dev/null || { echo "npm is missing: install npm (scripts/install-deps.sh)"; exit 1; }
for file in package.json zivo-page.d.ts zivo-host-script.js; do
  [ -f "$api/$file" ] || { echo "page-api has no $file"; exit 1; }
done
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cp "$source_dir"/tests/consumer/page-project/* "$project/"
(cd "$project" && npm install --offline --no-audit --no-fund --no-save --loglevel=error "$api" > npm.log 2>&1) \
  || { cat "$project/npm.log"; echo "npm install of $api failed"; exit 1; }
[ -f "$project/node_modules/zivo-page/zivo-page.d.ts" ] || { echo "npm install gave no zivo-page package"; exit 1; }
"$tsc" -p "$project"
echo "page project against $api: ok"
