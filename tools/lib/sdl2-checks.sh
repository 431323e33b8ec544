#!/usr/bin/env bash
# SDL2's CMake configure asks the compiler several hundred questions (headers, functions, flags),
# each a compile and link of its own: under emscripten that is 5-6 minutes. The answers depend on
# the compiler alone, so they are kept per emscripten version as a `cmake -C` file that sets the
# answers before SDL2's checks run, which then find them and skip the compile.
#   sdl2-checks.sh find VERSION CACHE     prints the file for that emscripten version: the one
#                                         recorded in CACHE, else the one in this folder when it
#                                         was made with the same version; fails when there is none
#   sdl2-checks.sh record VERSION FILE    prints such a file from FILE, the CMakeCache.txt of a
#                                         configure that ran every check
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
header() { echo "# SDL2's configure checks as answered by emscripten $1"; }
case "${1:-}" in
  find)
    version=$2
    for file in "$3/sdl2-checks-emscripten-${version//[^A-Za-z0-9.+~-]/_}.cmake" \
      "$here/sdl2-checks-emscripten.cmake"; do
      if [ -s "$file" ] && [ "$(head -n 1 "$file")" = "$(header "$version")" ]; then
        echo "$file"
        exit 0
      fi
    done
    exit 1 ;;
  record)
    header "$2"
    # The results of check_include_file, check_function_exists, check_symbol_exists,
    # check_library_exists, check_c_source_compiles and check_c_compiler_flag: internal cache
    # entries whose description CMake writes as "Have ..." or "Test ...".
    awk '
      /^\/\/(Have|Test) / { help = substr($0, 3); next }
      help != "" && /^[A-Za-z0-9_]+:INTERNAL=/ {
        name = $0; sub(/:INTERNAL=.*/, "", name)
        value = $0; sub(/^[^=]*=/, "", value)
        gsub(/"/, "\\\"", help)
        printf "set(%s \"%s\" CACHE INTERNAL \"%s\")\n", name, value, help
      }
      { help = "" }' "$3" ;;
  *)
    echo "usage: sdl2-checks.sh find VERSION CACHE | record VERSION CMakeCache.txt" >&2
    exit 2 ;;
esac
