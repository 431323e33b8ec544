#!/usr/bin/env bash
# Runs the tests that watch the game as a player would (the real-window tests of every desktop
# build, the Windows zip under Wine, the page in headless Chromium) several times in a row while
# stress-ng keeps every processor busy at normal priority, and says which of them failed in
# which run. Those tests wait for what they check, so a loaded machine must only make them take
# longer. Needs the suite built once (tools/test.sh); the builds themselves are not run again.
# Usage: tools/load-test.sh [RUNS] [CTEST_REGEX]  (5 runs of every such test when none)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
pattern=${2:-'window\.|^windows\.(zip_start|zip_no_display|planted_dll)$|^web\.page$'}
bash "$top/tools/lib/install-deps.sh" load
build=$top/build-test
[ -f "$build/CTestTestfile.cmake" ] || { echo "load-test.sh: no suite in $build (run tools/test.sh once)" >&2; exit 2; }
logs=$(mktemp -d)

stress-ng --cpu "$(nproc)" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null || true' EXIT

failures=0
for run in $(seq "$runs"); do
  echo "== run $run of $runs, with stress-ng --cpu $(nproc) beside it"
  # The builds the tests need are fixtures' setup steps; they are left out (-FS), so the tests
  # use what the suite built.
  (cd "$build" && ctest -R "$pattern" -FS 'build' -j 2 --output-on-failure) >"$logs/run-$run.log" 2>&1 || true
  summary=$(grep -E 'tests passed|tests failed' "$logs/run-$run.log" | tail -n 1)
  echo "   $summary"
  failed=$(sed -n '/The following tests FAILED/,$p' "$logs/run-$run.log" | grep -E '^\s+[0-9]+ - ' || true)
  if [ -n "$failed" ]; then
    failures=$((failures + $(printf '%s\n' "$failed" | wc -l)))
    printf '%s\n' "$failed" | sed 's/^/   failed:/'
  fi
done
echo "load test: $failures failures in $runs runs (logs in $logs)"
[ "$failures" -eq 0 ]
