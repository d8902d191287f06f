#!/usr/bin/env python3
"""Writes docs/reliability.md from the outputs of scripts/reliability.sh: the fuzzing summary, the
test log of the fault tests and the lines of the long scenarios.
    write_report.py FUZZ_SECONDS FUZZ_SUMMARY TEST_LOG SCENARIO_LINES OUTPUT"""

import re
import sys
import time

FUZZ_TARGETS = {
    "status_reports": "status reports of any length and bytes, through the decoder",
    "settings_file": "a settings file of any bytes, loaded as at start, then the strict reading of its values",
    "window_position": "\"WindowPosition\" texts",
    "control_lines": "bytes written to the simulator's control FIFO: line cutting, commands, notices",
    "pipewire_params": "PipeWire param pods (Linux backend)",
}

# What each group of fault tests checks; the result is read from the test log.
FAULT_TESTS = [
    ("VanishingInterfaceTest", "the interface vanishing during the audio device search, between arrival and "
     "restore, between a click and its control report, while waiting for a report, while About is open",
     "panel lets go (no HID link, disconnected look), no control report after the removal, the "
     "return restores the selection saved last"),
    ("HostAudioAwayTest", "the host audio devices going away and coming back while the interface stays",
     "fader, mute and rate commands find no device and do no harm; clicks still send their control report"),
    ("PanelSettingsFileTest", "settings file read-only, its folder impossible to create",
     "said once on standard error, file and its permissions untouched, saved once writable again"),
    ("StoredPanelSettingsTest", "garbage in \"phantom_power\", \"input_select\", \"input_loop\"",
     "+48V on only for exactly 1; inputs only 0..3"),
    ("RestoreFromFileTest", "settings files restored by the panel, overflowing values included",
     "the control report carries what the file means, never +48V from garbage"),
    ("WindowPlacementTextTest", "\"WindowPosition\" texts", "only four whole numbers are a placement"),
    ("UnreadableSettings", "settings files that made JUCE's XML reader run past its buffer or loop for ever",
     "set aside whole under a new name, said on standard error; a valid file is left alone"),
    ("ControlLineSplitter|IgnoredCommandNotice|ControlCommandParse", "simulator control lines",
     "lines capped at 4096 bytes, notices escaped and rate-limited, values range-checked"),
    ("AudioSettingsLauncher", "the sound settings' start through $PATH, a program that cannot start included",
     "a start that did not happen is reported as not OK; the settings leave no zombie"),
    ("LinuxHid\\.RemovalIsToldOnce", "Linux backend: the interface vanishing while its node is watched (udev "
     "remove event, hidraw node hanging up, in either order; umockdev)",
     "the removal is reported once, reading ends, writes fail"),
    ("Linux/DeviceContract\\.(Unplug|ADestroyedWatch|UsbWatch)", "Linux backend: unplug and plug again through udev "
     "(umockdev), the same contract as the simulated backend's",
     "removal raised, operations fail while gone, arrival raised again; a new link opens the node again"),
    ("e2e_linux_backend_test", "Linux backend, the real binary: the interface vanishing after a click, a node "
     "the user may not open", "disconnected look after the removal; the access note and one line on standard error"),
    ("PipeWireAudioService(Start)?Test\\.(WithoutPipeWire|TheForcedRateIsReleased|APipeWireStarted)",
     "Linux backend: PipeWire going away and coming back, or starting after the panel",
     "reads fail quietly while it is gone, the interface's nodes are found again, a forced rate is released"),
    ("e2e_linux_audio_test", "Linux backend, the real binary with PipeWire: PipeWire restarted, the interface "
     "unplugged", "the panel finds the restarted PipeWire and follows it; disconnected look after the removal"),
    ("PanelControls|UnpluggedControls|WriteBudget|Arguments", "writes on the session bus and the command line: "
     "values out of range, of no input or pair, +48V without MIC, no interface, a flood; unknown arguments",
     "each refused with its named error or the usage, nothing changed, nothing sent"),
    ("e2e_bus_test", "the real binary on its session bus: every refusal by busctl, dbus-send and gdbus, values of "
     "the wrong type, unknown properties, methods and actions, 300 writes at once, no bus",
     "named errors and exit codes, state and device unchanged, the panel still answers"),
    ("e2e_application_test", "the real binary: SIGTERM, SIGINT and SIGHUP right after a move and a click; "
     "a killed panel; its name held by something that does not answer", "exit code 0, the placement and the "
     "setting saved; every later start reachable, or said why not"),
    ("e2e_hostile_input_test", "the real binary: damaged window placements, a 64 MB control line and escape "
     "sequences, settings folder read-only or impossible to create, another user's starts and verbs",
     "see the test; it passes only if every check in it holds"),
]


# Found from outside and mended; each has a test that fails without the mend.
MENDS = [
    "\"phantom_power\" other than exactly 0 or 1 (-1, 7, 4294967297, 99999999999999999999) switched +48V on, "
    "and \"input_select\" 4294967297 chose MIC: stored values are now read strictly (`StoredPanelSettings`).",
    "A failed save was silent, and a read-only settings file was replaced (and became 0644): `PanelSettingsFile` "
    "says so once on standard error and in a note in the window, keeps the values, tries again, never replaces "
    "a read-only file and keeps a replaced file's permissions.",
    "The simulator's control FIFO held a line of any length (64 MB without a newline) and echoed it raw: lines "
    "are capped at 4096 bytes, ignored lines escaped and told at most four times a second.",
    "\"Audio Settings\" reported OK when the middle process could not fork: that is now no start.",
    "\"WindowPosition\" was read loosely (\"1e9 1e9\" as (1, 1), \"0 0 100000 100000\" squeezed into the "
    "limits, \"fs\" saved back): only four whole numbers within the window's size limits are a placement.",
    "Fuzzing: a \"WindowPosition\" of malformed UTF-8 made JUCE's tokeniser read past the string "
    "(AddressSanitizer, negative-size memcpy); placements are now read as bytes.",
    "Fuzzing: JUCE's XML reader ran past its buffer (AddressSanitizer, heap-buffer-overflow) on a settings "
    "file ending inside a malformed UTF-8 sequence, and never returned (timeout) from one with a second "
    "\"<?xml ...?>\" inside an element; such files are now set aside (kept as Ostrel.settings.unreadable), "
    "said on standard error, and the panel starts from its defaults.",
    "Fuzzing: that check took a file as text up to its first NUL byte only, so a file starting \"PROP\" "
    "reached JUCE's binary loader, whose signed entry count overflowed on 0x80000000 "
    "(UndefinedBehaviorSanitizer); a file holding a NUL byte is now set aside too.",
    "Fuzzing (8 min on that target): JUCE's XML reader parsed the name of an entity it does not know as XML "
    "and, after a hexadecimal reference without digits at the end of that name, stepped over its terminator "
    "(AddressSanitizer, heap-buffer-overflow; `<PROPERTIES>&<a>&#x;</PROPERTIES>`): a file with a reference "
    "JUCE's writer never makes is now set aside too.",
    "Fuzzing (5 min more): a settings file with a value stored as XML content "
    "(`<VALUE name=\"a\"><b>x<c><d/></c></b></VALUE>`) crashed the panel at every start (SIGSEGV): JUCE's "
    "loader writes such content back as text with a writer that passes a null line break to strlen for an "
    "element after text. The panel stores values as attributes only; a file with a value as content is now "
    "set aside too.",
    "SIGTERM, and SIGHUP at the end of a session, ended the panel without the save that closing its window "
    "makes (placement, a setting changed just before): the three termination "
    "signals now quit through the same path, exit code 0 (`TerminationSignals`).",
    "Soak: the simulator kept every event and output report in memory for the whole run; run from the "
    "environment it now keeps them in the log file only. Measured once on the build before the mend "
    "(same soak): RSS 17748 KiB after the first 1,000 actions, 17864 KiB after 10,000, growing by "
    "about 13 KiB per 1,000 actions without end.",
]


def fuzz_rows(summary):
    found = {}
    for line in open(summary, errors="replace"):
        match = re.match(r"fuzz (\S+) executions (\d+) crashes (\d+)", line)
        if match:
            found[match.group(1)] = (int(match.group(2)), int(match.group(3)))
    rows = []
    for target, what in FUZZ_TARGETS.items():
        if target in found:
            executions, crashes = found[target]
            rows.append(f"| `{target}` | {what} | {executions:,} | {crashes} |")
        else:
            rows.append(f"| `{target}` | {what} | pending: not on this branch yet | - |")
    return rows


def fault_rows(log):
    text = open(log, errors="replace").read()
    # ctest's lines for the scripts, GoogleTest's for the cases of the test binaries.
    shards = re.findall(r"Test\s+#\d+: (\S+)[^\n]*?[\s.](Passed|\*\*\*Failed|Failed|\*\*\*Not Run|\*\*\*Timeout|\*\*\*Exception)", text)
    # A script that runs as shards (e2e_application_test_0, _1, ...) counts once: passed if all of them did.
    all_passed = {}
    for name, result in shards:
        script = re.sub(r"_\d+$", "", name)
        all_passed[script] = all_passed.get(script, True) and result == "Passed"
    results = [(script, "Passed" if ok else "Failed") for script, ok in all_passed.items()]
    results += [(name, "Passed" if outcome == "OK" else "Failed")
                for outcome, name in re.findall(r"^\[ +(OK|FAILED) +\] (\S+) \(\d+ ms\)$", text, re.MULTILINE)]
    rows = []
    for pattern, what, checked in FAULT_TESTS:
        outcomes = [result for name, result in results if re.search(pattern, name)]
        if not outcomes:
            # A test renamed or filtered out would leave its row unmeasured in a table that says it was run.
            sys.exit(f"no fault test ran for '{pattern}' ({what}): the filters in scripts/reliability.sh or the "
                     "patterns here name tests that are not there")
        passed = sum(1 for r in outcomes if r == "Passed")
        rows.append(f"| {what} | {checked} | {passed} of {len(outcomes)} passed |")
    return rows


def scenario_rows(lines):
    rows, soak = [], []
    for line in open(lines, errors="replace"):
        if not line.startswith("scenario "):
            continue
        name, checked, result, verdict = [part.strip() for part in line[len("scenario "):].split("|")]
        rows.append(f"| {name} | {checked} | {result} | {verdict} |")
        if name.startswith("soak"):
            soak.append((name, result))
    return rows, soak


def main(seconds, summary, log, lines, output):
    scenarios, soak = scenario_rows(lines)
    doc = [
        "# Reliability",
        "",
        f"Measured {time.strftime('%Y-%m-%d')} by `scripts/reliability.sh {seconds}` on the simulated interface, "
        "and on the Linux backend (udev faked with umockdev, a PipeWire of the test's own) where a row says so "
        "(release build; the soak also on the AddressSanitizer build when one is there). Run it again to "
        "reproduce every figure below.",
        "",
        "## Mends",
        "",
        *[f"- {mend}" for mend in MENDS],
        "",
        "## Fuzzing",
        "",
        f"libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, {seconds} s per target, starting from "
        "the seeds in `fuzz/corpus/<target>/`.",
        "",
        "| target | input | executions | crashes |",
        "|---|---|---|---|",
        *fuzz_rows(summary),
        "",
        "## Fault tests (part of the test suite)",
        "",
        "| scenario | checked | result |",
        "|---|---|---|",
        *fault_rows(log),
        "",
        "## Long scenarios (`tests/reliability/scenarios.py`)",
        "",
        "| scenario | checked | measured | result |",
        "|---|---|---|---|",
        *scenarios,
        "",
        "## Soak memory",
        "",
        *[f"- {name}: {result}" for name, result in soak],
        *([] if any(name == "soak_asan" for name, _ in soak)
          else ["- soak_asan: not run (no AddressSanitizer build in build/asan when the script ran)"]),
        "",
    ]
    with open(output, "w") as out:
        out.write("\n".join(doc))


if __name__ == "__main__":
    main(*sys.argv[1:])
