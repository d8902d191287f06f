#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test in each build: the normal one, one with
# AddressSanitizer + UndefinedBehaviorSanitizer (asan) and one with ThreadSanitizer (tsan).
# Name builds to run only those: scripts/test.sh asan
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/check-programs.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

# Most tests wait on the panel's timers and on other processes rather than compute, so more of them run
# at once than there are cores.
jobs=${OSTREL_TEST_JOBS:-8}

status=0
timings=()

# Runs a step and notes its wall time and result; false when it failed.
timed() {
  local name=$1 started=$SECONDS result=passed
  shift
  echo "=== $name"
  "$@" || result=FAILED
  timings+=("$(printf '%-14s %5d s  %s' "$name" $((SECONDS - started)) "$result")")
  [ "$result" = passed ] || { status=1; return 1; }
}

for variant in ${@:-release asan tsan}; do
  rm -f "$root/build/$variant/Testing/Temporary/LastTestsFailed.log"
  timed "$variant build" "$root/scripts/build.sh" "$variant" || continue
  timed "$variant tests" bash -c 'cd "$1" && ctest --output-on-failure -j"$2"' _ "$root/build/$variant" "$jobs" || true
done
timed "fuzz" "$root/scripts/fuzz.sh" 4 || true

# CI keeps only the end of what this prints: for each failed test, the end of each failed case (a shard
# runs many), else the start of a sanitizer's report or of a hang's stacks, else its last lines; then the
# summaries.
for variant in ${@:-release asan tsan}; do
  dir="$root/build/$variant/Testing/Temporary"
  [ -s "$dir/LastTestsFailed.log" ] || continue
  cut -d: -f2- "$dir/LastTestsFailed.log" | while read -r name; do
    echo "=== $variant: $name"
    awk -v name="$name" '
      function show(from, to) { if (from < to - 19) from = to - 19; for (; from <= to; ++from) print line[from] }
      $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { inside = 1; next }
      !inside { next }
      /^<end of output>/ { exit }
      { line[++n] = $0 }
      /^\[ RUN      \]/ { started = n }
      /^\[  FAILED  \] .* \([0-9]+ ms\)$/ && started { show(started, n); started = 0; shown = 1 }
      !report && /ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:| has run for [0-9]+ s and is ended/ { report = n }
      END {
        if (shown) exit
        if (report) { for (i = report; i <= n && i < report + 20; ++i) print line[i] } else show(1, n)
      }' "$dir/LastTest.log"
  done
done

echo "=== wall time per step"
printf '%s\n' "${timings[@]}"
printf '%-14s %5d s\n' "in all" "$SECONDS"

# The suites' own summaries have scrolled far up by now.
for variant in ${@:-release asan tsan}; do
  failed="$root/build/$variant/Testing/Temporary/LastTestsFailed.log"
  [ -s "$failed" ] && { echo "=== failed in $variant"; cut -d: -f2- "$failed"; }
done
exit $status
