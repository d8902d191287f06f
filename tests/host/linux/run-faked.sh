#!/usr/bin/env bash
# Runs a Linux backend test on a private X display, with udev faked by umockdev. Run as root, it drops
# the right to open any file whatever its permissions, so that a node the user may not open behaves as
# it does for a user without the udev rule.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
withoutOverride=()
if [ "$(id -u)" = 0 ]; then
  withoutOverride=(setpriv --bounding-set -dac_override,-dac_read_search)
fi
# umockdev's library is preloaded ahead of the sanitizer's runtime, which is fine for what it wraps.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$here/tsan.supp"
exec "$here/../../../scripts/with-xvfb.sh" "${withoutOverride[@]}" umockdev-wrapper "$@"
