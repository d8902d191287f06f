#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test. scripts/test-sanitizers.sh runs the
# suite under AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"

"$root/scripts/build.sh" release
cd "$root/build/release" && ctest --output-on-failure -j2
