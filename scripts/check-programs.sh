#!/usr/bin/env bash
# Says which program of scripts/programs.txt cannot be found, with the Debian package it comes from, and
# fails; silent when every one is there. A test would otherwise fail far into a run, in each build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

missing=0
while read -r program package; do
  case "$program" in
    '' | '#'*) continue ;;
    python3:*) /usr/bin/python3 -c "import ${program#python3:}" >/dev/null 2>&1 && continue ;;
    *) command -v "$program" >/dev/null && continue ;;
  esac
  echo "missing: $program (Debian package $package)" >&2
  missing=1
done <"$root/scripts/programs.txt"
exit $missing
