# Sanitizer settings for running the sanitized build (build-sanitize/); source it.
#   ASan: halt on the first report; leak detection stays on.
#   LSan: system libraries' own leaks are ignored (tests/support/lsan.supp).
#   UBSan: halt on the first report, with a stack.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
