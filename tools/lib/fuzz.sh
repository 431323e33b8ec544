#!/usr/bin/env bash
# Builds the model loader's fuzz target with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs it for $1 seconds (default 60) from the
# seed models: tests/fuzz/corpus/, the test fixtures and the game's own models. Fails when it finds an input that crashes, hangs or eats
# memory; the input is left in build-fuzz/artifacts/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
out=$top/build-fuzz
mkdir -p "$out/corpus" "$out/artifacts"
sources=("$top/tests/fuzz/mqo_fuzz.cpp" "$top/platform/mqo_loader.cpp" "$top/platform/model_store.cpp"
  "$top/platform/face_triangulation.cpp" "$top/platform/linux/text_encoding.cpp"
  "$top/platform/linux/iconv_text.cpp")
if [ ! -x "$out/mqo_fuzz" ] || [ -n "$(find "${sources[@]}" "$top"/platform/*.h -newer "$out/mqo_fuzz")" ]; then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -fno-omit-frame-pointer -I"$top" "${sources[@]}" -o "$out/mqo_fuzz"
fi
# New inputs found go to build-fuzz/corpus/ (not committed); the seeds stay as they are.
"$out/mqo_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/artifacts/" "$out/corpus" "$top/tests/fuzz/corpus" \
  "$top/tests/data/models" "$top/data/model" 2>"$out/fuzz.log" || {
  tail -n 60 "$out/fuzz.log" >&2
  echo "fuzzing found a fault; the input is in $out/artifacts/" >&2
  exit 1
}
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$out/fuzz.log"
echo "fuzzing: no fault in $seconds s"
