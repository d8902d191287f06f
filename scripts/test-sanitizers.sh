#!/usr/bin/env bash
# Builds the suite with AddressSanitizer + UndefinedBehaviorSanitizer (asan) and with
# ThreadSanitizer (tsan) and runs it: both by default, or the variants named.
# The end-to-end scripts, which drive the real binary through its timings, run on asan only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

status=0
for variant in "${@:-asan tsan}"; do
  for one in $variant; do
    echo "=== $one build"
    "$root/scripts/build.sh" "$one"
    selection=()
    [ "$one" = tsan ] && selection=(-LE end-to-end)
    echo "=== $one tests"
    (cd "$root/build/$one" && ctest --output-on-failure -j2 "${selection[@]}") || status=1
  done
done
exit $status
