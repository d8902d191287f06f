#!/usr/bin/env bash
# Reproduces docs/reliability.md: fuzzes each target for SECONDS (default 60), runs the fault tests of
# the suite and the long scenarios (status flood, plug cycles, soak, full disk) on the release build,
# the plug cycles also on the Linux backend (umockdev), the soak also on the AddressSanitizer build if
# build/asan holds one, and writes the table.
#   scripts/reliability.sh [SECONDS]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release

"$root/scripts/fuzz.sh" "$seconds"
cp "$root/build/fuzz/summary.txt" "$work/fuzz.txt"

# The fault cases of the test binaries, then the end-to-end scripts that check faults.
export OSTREL_TEST_TIME_SLACK=3
tests="$root/build/release/tests"
{
  faults='*VanishingInterface*:*HostAudioAway*:*PanelSettingsFile*:*UnreadableSettings*:*StoredPanelSettings*:*RestoreFromFile*:*WindowPlacementText*:*ControlLineSplitter*:*IgnoredCommandNotice*:*ControlCommandParse*:*AudioSettingsLauncher*:*PanelControls*:*UnpluggedControls*:*WriteBudget*:*Arguments*:PipeWireAudioService*.WithoutPipeWire*:PipeWireAudioService*.TheForcedRateIsReleased*:PipeWireAudioService*.APipeWireStarted*'
  # The runtime's cases are a program of their own, built without the window toolkit.
  "$tests/ostrel_runtime_tests" --gtest_filter="$faults"
  "$root/scripts/with-xvfb.sh" "$tests/ostrel_tests" --gtest_filter="$faults"
  "$root/tests/host/linux/run-faked.sh" "$tests/ostrel_linux_tests" --gtest_filter='LinuxHid.RemovalIsToldOnce*:Linux/DeviceContract.Unplug*:Linux/DeviceContract.ADestroyedWatch*:Linux/DeviceContract.UsbWatch*'
  (cd "$root/build/release" && ctest --output-on-failure -j2 \
    -R 'e2e_(hostile_input|linux_backend|linux_audio|application|bus)_test')
} >"$work/tests.log" 2>&1

"$root/scripts/with-xvfb.sh" /usr/bin/python3 "$root/tests/reliability/scenarios.py" "$root/build/release/ostrel" \
  | tee "$work/scenarios.txt"
"$root/scripts/with-xvfb.sh" /usr/bin/python3 "$root/tests/reliability/linux_scenarios.py" "$root/build/release/ostrel" \
  | tee -a "$work/scenarios.txt"
if [ -x "$root/build/asan/ostrel" ]; then
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    "$root/scripts/with-xvfb.sh" /usr/bin/python3 "$root/tests/reliability/scenarios.py" "$root/build/asan/ostrel" soak_asan \
    | tee -a "$work/scenarios.txt"
fi

/usr/bin/python3 "$root/tests/reliability/write_report.py" "$seconds" "$work/fuzz.txt" "$work/tests.log" \
  "$work/scenarios.txt" "$root/docs/reliability.md" && echo "wrote docs/reliability.md"
