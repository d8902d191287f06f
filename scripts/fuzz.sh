#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build/fuzz and runs each for the given number
# of seconds, starting from its seed corpus in fuzz/corpus/<target>/ (new inputs it finds are kept in
# build/fuzz/corpus/<target>/, never in the repository). Prints one line per target:
#   fuzz TARGET executions N crashes N
# and writes them to build/fuzz/summary.txt. Exits non-zero if any target crashed; the input that did
# is left in build/fuzz/crashes/<target>/.
#   scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: $0 SECONDS [TARGET...]}
shift
targets=(${@:-status_reports settings_file window_position control_lines pipewire_params})
build="$root/build/fuzz"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
: >"$build/summary.txt"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  rm -rf "$crashes"
  mkdir -p "$corpus" "$crashes"
  log="$build/$target.log"
  result=0
  "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -max_len=8192 -timeout=10 \
    -artifact_prefix="$crashes/" "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1 || result=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  found=$(find "$crashes" -type f | wc -l)
  if [ "$result" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi
  line="fuzz $target executions ${executions:-0} crashes $found"
  echo "$line" | tee -a "$build/summary.txt"
  if [ "$found" -ne 0 ]; then
    status=1
    tail -n 30 "$log" >&2
  fi
done
exit $status
