#!/usr/bin/env bash
# Builds the suite with ThreadSanitizer and runs it, but for the end-to-end scripts, which drive the
# real binary through its timings and would only measure the sanitizer's slow-down.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

"$root/scripts/build.sh" tsan
cd "$root/build/tsan" && ctest --output-on-failure -j2 -LE end-to-end
