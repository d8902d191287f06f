#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server of its own, stopped afterwards.
set -euo pipefail

displayFile=$(mktemp)
# Without auto-repeat (-r): a key a test presses is pressed once. A key whose release comes late on a busy
# machine otherwise repeats, and Return on +48V twice is +48V off again.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$displayFile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; rm -f "$displayFile"' EXIT

# A loaded machine can take seconds to start a server; a command run without one fails for no reason
# of its own, so wait generously and say so when it never came.
for _ in $(seq 1 1500); do
  [ -s "$displayFile" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: Xvfb exited before it took a display" >&2; exit 1; }
  sleep 0.02
done
[ -s "$displayFile" ] || { echo "with-xvfb: Xvfb took no display within 30 s" >&2; exit 1; }

DISPLAY=":$(head -n1 "$displayFile")" "$@"
