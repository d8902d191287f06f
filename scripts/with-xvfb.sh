#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server of its own, stopped afterwards.
set -euo pipefail

displayFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayFile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; rm -f "$displayFile"' EXIT

for _ in $(seq 1 200); do
  [ -s "$displayFile" ] && break
  sleep 0.02
done

DISPLAY=":$(head -n1 "$displayFile")" "$@"
