#!/usr/bin/env bash
# Builds the panel into build/<variant>: release (default), asan or tsan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-release}

case "$variant" in
  release) flags=() ;;
  asan) flags=(-DOSTREL_SANITIZE=ON) ;;
  tsan) flags=(-DOSTREL_TSAN=ON) ;;
  *) echo "usage: $0 [release|asan|tsan]" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$root/build/$variant" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$root/build/$variant" -j"$(nproc)"
