#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test in each build: the normal one, one with
# AddressSanitizer + UndefinedBehaviorSanitizer (asan) and one with ThreadSanitizer (tsan).
# Name builds to run only those: scripts/test.sh asan
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

status=0
for variant in ${@:-release asan tsan}; do
  echo "=== $variant: build"
  "$root/scripts/build.sh" "$variant"
  echo "=== $variant: tests"
  (cd "$root/build/$variant" && ctest --output-on-failure -j2) || status=1
done
exit $status
