#!/usr/bin/python3
"""Where the panel's start goes, from exec to its window shown and painted, on the PipeWire desktop of
bench/pipewire_panel_bench.py (the Linux backend, the interface faked by umockdev and unplugged at start),
beside `pavucontrol --tab=3` and the bare JUCE window of bench/bare_juce_window.cpp on the same display.

1. From outside, alternating starts of each: exec to the window mapped with its title (polled every
   2 ms), exec to the first picture that is already the settled one (the window read every few ms until
   1.5 s after the map), and the processor time all its threads used until the map.
2. One start of the panel under strace: when it reached main, connected to X, asked for the dark-mode
   setting, read the fonts, its settings, udev, PipeWire and the system bus, against the map and the
   first picture seen from outside (strace slows every traced call, so these times are longer).
3. One start of the panel under perf (call graphs): its processor time until the map, by stage.

Prints figures and never fails. Run under a display, with the bench targets built:
    scripts/with-xvfb.sh /usr/bin/python3 bench/startup_breakdown.py build/release/ostrel [STARTS]
        [--compare OTHER_BUILD/ostrel] [--cold]
The bare window is bench/bare_juce_window in the panel's build folder. --compare starts another build of
the panel in turn with the others (a change is measured against the build before it); --cold drops the
page cache before every start (root only) and measures from outside only."""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
sys.path.insert(0, os.path.dirname(__file__))
from fake_ostrel import FakeOstrel, run_under_umockdev, under_umockdev  # noqa: E402

if not under_umockdev():
    run_under_umockdev(["/usr/bin/python3", *sys.argv])
from ostrel_driver import TITLE, hold_window_manager_atoms, stop_process  # noqa: E402
from pipewire_desktop import PipeWireDesktop  # noqa: E402
from pipewire_panel_bench import panel_environment  # noqa: E402
from x11 import Display  # noqa: E402

SETTLE = 1.5


def cpu_ms(pid):
    """Processor time of the process so far, its ended threads' included (in clock ticks of 10 ms)."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def watch(process, title, begin, display):
    """(ms to mapped, ms to the settled picture, processor ms at the map) of a start begun at `begin`."""
    window = None
    while window is None:
        if process.poll() is not None:
            raise RuntimeError(f"ended with code {process.returncode} before showing '{title}'")
        found = display.viewable(title=title)
        if found:
            window = found[0][0]
            mapped = time.monotonic()
            cpu = cpu_ms(process.pid)
        else:
            time.sleep(0.002)
    _, _, width, height = display.geometry(window)
    frames = []
    while time.monotonic() - mapped < SETTLE:
        try:
            frames.append((time.monotonic(), hash(display.raw_region(window, 0, 0, width, height)[1])))
        except RuntimeError:
            pass
        time.sleep(0.003)
    settled = frames[-1][1]
    first = next(t for t, picture in frames if picture == settled)
    return (mapped - begin) * 1000, (first - begin) * 1000, cpu


def start(command, env, title, display, prefix=()):
    hold_window_manager_atoms()
    begin = time.monotonic()
    # A group of its own: strace and perf leave their program running when they are ended alone, and
    # the next start would hand over to it.
    process = subprocess.Popen([*prefix, *command], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        return watch(process, title, begin, display) + (begin,)
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        stop_process(process)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                os.killpg(process.pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.02)


def drop_caches():
    """Makes the next start a cold one: every library, font and picture read from the disk again."""
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as caches:
        caches.write("3\n")


def outside(programs, starts, display, cold=False):
    results = {name: [] for name, *_ in programs}
    for _ in range(starts):
        for name, command, env, title in programs:
            if cold:
                drop_caches()
            try:
                results[name].append(start(command, env, title, display)[:3])
            except Exception as error:  # a benchmark reports, it does not fail the build
                print(f"{name}: a start failed: {error}", flush=True)
    print(f"\nFrom outside, {starts} {'cold' if cold else 'warm'} starts each, median (min-max), ms:")
    print(f"{'':24} {'to mapped':>20} {'to settled picture':>20} {'CPU by the map':>20}")
    medians = {}
    for name, rows in results.items():
        if not rows:
            continue
        cells = []
        for column in zip(*rows):
            cells.append(f"{statistics.median(column):6.0f} ({min(column):4.0f}-{max(column):4.0f})")
        medians[name] = statistics.median(r[0] for r in rows)
        print(f"{name:24} " + " ".join(f"{c:>20}" for c in cells))
    return medians


# Marks of the strace run: (label, pattern in a line); the first line that matches each.
MARKS = [
    ("main() reached (libraries linked, static initialisers run; the session bus tried)", r'connect\(.*/bus"'),
    ("X connected", r'connect\(.*X11-unix'),
    ("dark-mode query started (gsettings)", r'execve\("/usr/bin/gsettings'),
    ("fonts.conf read (font scan starts)", r'fonts\.conf"'),
    ("settings file read", r"Ostrel\.settings"),
    ("udev enumerated", r'openat\(.*/sys/(bus|class|devices)'),
    ("PipeWire connected", r'connect\(.*pipewire-0'),
    ("system bus tried", r'connect\(.*(no-bus|system_bus_socket)'),
    ("cursor theme read (window creation)", r"/usr/share/icons/"),
    ("X input method opened (window creation)", r"/usr/share/X11/locale/"),
]


def traced(command, env, display):
    if shutil.which("strace") is None:
        print("\n(strace is not installed: no timeline)")
        return
    folder = tempfile.mkdtemp(prefix="ostrel-breakdown-")
    log = os.path.join(folder, "strace.log")
    prefix = ["strace", "-f", "-ttt", "--seccomp-bpf", "-e", "trace=execve,openat,connect,clone,clone3,exit_group", "-o", log]
    try:
        before = time.time() - time.monotonic()
        mapped, settled, _, begin = start(command, env, TITLE, display, prefix)
        with open(log) as lines:
            lines = lines.read().splitlines()
        stamp = lambda line: float(line.split()[1])  # noqa: E731
        exec_line = next(line for line in lines if re.search(r'execve\("' + re.escape(command[0]), line))
        zero = stamp(exec_line)
        print(f"\nOne start under strace (its exec {(zero - before - begin) * 1000:.0f} ms after strace's), ms after exec:")
        events = []
        for label, pattern in MARKS:
            found = next((line for line in lines if re.search(pattern, line)), None)
            if found is not None:
                events.append(((stamp(found) - zero) * 1000, label))
        fonts = [line for line in lines if re.search(r'openat\(.*/fonts/.*\.(ttf|otf|pfb|pcf)"', line)]
        if fonts:
            events.append(((stamp(fonts[-1]) - zero) * 1000, f"last of {len(fonts)} font files opened"))
        child = next((line.split()[0] for line in lines if 'execve("/usr/bin/gsettings' in line), None)
        if child is not None:
            ended = next((line for line in lines if line.startswith(child + " ") and "exited" in line), None)
            if ended is not None:
                events.append(((stamp(ended) - zero) * 1000, "dark-mode query's gsettings ended"))
        offset = (before + begin - zero) * 1000
        events += [(mapped + offset, "window mapped (seen from outside)"), (settled + offset, "settled picture shown")]
        for at, label in sorted(events):
            print(f"  {at:7.1f}  {label}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# Stages of the perf run: a sample is the first stage any frame of its call chain names.
STAGES = [
    ("X libraries opened (dlopen)", ("X11Symbols",)),
    ("dark-mode query (gsettings child)", ("isDarkModeActive", "ChildProcess")),
    ("font scan", ("FTTypefaceList::scanFontPaths",)),
    ("glyph outlines and kerning", ("FreeTypeTypeface::loadGlyphIfPossible",)),
    ("artwork decoding", ("PNGImageFormat::decodeImage",)),
    ("artwork resampling", ("Image::rescaled", "RescaledArtwork::regionOfRescaled")),
    ("painting", ("handlePaint", "performAnyPendingRepaintsNow", "paintEntireComponent")),
    ("settings", ("PropertiesFile", "ApplicationProperties", "UnreadableSettings", "PanelSettings")),
    ("backend start (udev, PipeWire, bus)", ("createPlatformFromEnvironment", "InterfacePresence", "LinuxPlatform",
                                             "udev_", "pw_", "sd_bus")),
    ("window creation and mapping", ("addToDesktop", "createWindow", "setVisible", "setUpGeometry")),
    ("X connection, JUCE's desktop", ("XWindowSystem", "Desktop::Desktop", "initialiseJuce_GUI")),
    ("panel construction, other", ("MainComponent::MainComponent", "PanelRuntime::PanelRuntime")),
    ("application start, other", ("OstrelApplication::initialise", "runApplication")),
    ("dynamic linking", ("_dl_start", "_dl_relocate_object", "dl_main", "_dl_fixup", "_dl_runtime_resolve",
                         "_dl_map_object")),
    ("static initialisers", ("_dl_init", "call_init", "_GLOBAL__sub_I")),
]


def profiled(command, env, display):
    if shutil.which("perf") is None:
        print("\n(perf is not installed: no processor time by stage)")
        return
    folder = tempfile.mkdtemp(prefix="ostrel-breakdown-")
    data = os.path.join(folder, "perf.data")
    prefix = ["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-F", "2000", "--call-graph", "dwarf,32768", "-o", data]
    try:
        mapped, _, _, begin = start(command, env, TITLE, display, prefix)
        end = begin + mapped / 1000
        script = subprocess.run(["perf", "script", "-i", data, "-F", "comm,tid,time,period,ip,sym,dso"],
                                capture_output=True, text=True).stdout
        by_stage, threads = {}, {}
        for block in script.split("\n\n"):
            lines = block.strip().splitlines()
            if not lines:
                continue
            head = lines[0].split()
            if len(head) < 4 or head[0] != os.path.basename(command[0]):
                continue
            at, period = float(head[2].rstrip(":")), int(head[3])
            if at > end:
                continue
            frames = "\n".join(lines[1:])
            stage = next((name for name, keys in STAGES if any(k in frames for k in keys)), None)
            if stage is None:
                stage = "exec and kernel, no user frames" if all("[kernel" in f or "[unknown]" in f for f in lines[1:]) else "other"
            by_stage[stage] = by_stage.get(stage, 0) + period / 1e6
            threads[head[1]] = threads.get(head[1], 0) + period / 1e6
        total = sum(by_stage.values())
        print(f"\nOne start under perf: {total:.0f} ms of processor time until the map "
              f"({len(threads)} threads; slowed by the sampling), by stage:")
        for stage, ms in sorted(by_stage.items(), key=lambda item: -item[1]):
            print(f"  {ms:6.1f} ms  {100 * ms / total:4.0f} %  {stage}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(binary, starts, compare, cold):
    bare = os.path.join(os.path.dirname(binary), "bench", "bare_juce_window")
    fake = FakeOstrel()
    with PipeWireDesktop() as desktop, Display() as display:
        panel_env = panel_environment(binary, fake, desktop)
        programs = [("panel (Linux backend)", [binary], panel_env, TITLE),
                    ("pavucontrol --tab=3", ["pavucontrol", "--tab=3"], desktop.env, "Volume Control")]
        if compare:
            programs.append((f"panel, {compare}", [compare], panel_environment(compare, fake, desktop), TITLE))
        if os.path.exists(bare):
            programs.append(("bare JUCE window", [bare], panel_env, "bare JUCE window"))
        medians = outside(programs, starts, display, cold)
        pavucontrol = medians.get("pavucontrol --tab=3")
        if pavucontrol:
            for name, median in medians.items():
                print(f"  {name}: {median / pavucontrol:.2f} of pavucontrol's time to mapped")
        if not cold:
            traced([binary], panel_env, display)
            profiled([binary], panel_env, display)


if __name__ == "__main__":
    arguments = argparse.ArgumentParser(description="Where the panel's start goes.")
    arguments.add_argument("binary")
    arguments.add_argument("starts", nargs="?", type=int, default=10)
    arguments.add_argument("--compare", help="another build of the panel, started alongside (e.g. one before a change)")
    arguments.add_argument("--cold", action="store_true",
                           help="drop the page cache before every start (needs root); outside figures only")
    options = arguments.parse_args()
    main(options.binary, options.starts, options.compare, options.cold)
