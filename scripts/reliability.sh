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

(cd "$root/build/release" && ctest --output-on-failure -j2 \
  -R 'VanishingInterface|HostAudioAway|PanelSettingsSaver|UnreadableSettings|InstanceMessage|StoredPanelSettings|RestoreFromFile|WindowPlacementText|ControlLineSplitter|IgnoredCommandNotice|ControlCommandParse|AudioSettingsLauncher|e2e_hostile_input_test|LinuxHid\.RemovalIsReportedOnce|Linux/DeviceContract\.(Unplug|TheReaderEnds|UsbWatch)|PipeWireAudioService(Start)?Test\.(WithoutPipeWire|TheForcedRateIsReleased|APipeWireStarted)|e2e_linux_backend_test|e2e_linux_audio_test|InstanceServer|PrivateFolder|e2e_application_test') \
  >"$work/ctest.log" 2>&1

"$root/scripts/with-xvfb.sh" /usr/bin/python3 "$root/tests/reliability/scenarios.py" "$root/build/release/ostrel" \
  | tee "$work/scenarios.txt"
"$root/scripts/with-xvfb.sh" /usr/bin/python3 "$root/tests/reliability/linux_scenarios.py" "$root/build/release/ostrel" \
  | tee -a "$work/scenarios.txt"
if [ -x "$root/build/asan/ostrel" ]; then
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    "$root/scripts/with-xvfb.sh" /usr/bin/python3 "$root/tests/reliability/scenarios.py" "$root/build/asan/ostrel" soak_asan \
    | tee -a "$work/scenarios.txt"
fi

/usr/bin/python3 "$root/tests/reliability/write_report.py" "$seconds" "$work/fuzz.txt" "$work/ctest.log" \
  "$work/scenarios.txt" "$root/docs/reliability.md" && echo "wrote docs/reliability.md"
