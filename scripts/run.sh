#!/usr/bin/env bash
# Installs what is needed, builds the panel and starts it on the simulated interface.
# Without a display it runs on a virtual one for a few seconds and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release

export OSTREL_PLATFORM=${OSTREL_PLATFORM:-simulated}
binary="$root/build/release/ostrel"

if [ -n "${DISPLAY:-}" ]; then
  exec "$binary" "$@"
fi

screenshot="$root/build/ostrel-screenshot.png"
"$root/scripts/with-xvfb.sh" bash -c '
  "$1" "${@:3}" &
  app=$!
  sleep 5
  import -window root "$2"
  kill "$app"
  wait "$app" || true
' _ "$binary" "$screenshot" "$@"
echo "No display: the panel ran on a virtual display. Screenshot: $screenshot"
