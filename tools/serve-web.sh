#!/usr/bin/env bash
# Serves build-web/site/ (made by tools/build-web.sh) on 127.0.0.1 for trying the game in a
# browser: open the address it prints. PORT picks the port (default 8080). Ctrl+C stops it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$top/build-web/site/index.html" ] || { echo "Build the site first: bash tools/build-web.sh" >&2; exit 1; }
exec node "$top/tools/lib/serve.mjs" "$top/build-web/site" "${PORT:-8080}"
