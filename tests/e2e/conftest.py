"""The end-to-end tests' fixtures: the X server, a window manager, GNOME's Wayland session, a scaled
desktop, a PipeWire desktop, an accessibility bus, a faked interface on umockdev, and sessions of the real
binary. Each ends what it started, also when its own set-up fails halfway or the test fails; a test's
folders stay for a look when it failed.

The binary: --ostrel PATH, else $OSTREL_BINARY, else build/release/ostrel. Like a GoogleTest binary, a
run takes only its share of the tests when GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX are set."""

import contextlib
import os
import pathlib
import sys

import pytest

from accessibility_bus import AccessibilityBus
from fake_ostrel import FakeOstrel, run_under_umockdev, under_umockdev
from gnome_session import GnomeSession
from ostrel_driver import Session, TwoMonitors, WindowManager, XServer, end_process, wait_until
from pipewire_desktop import PipeWireDesktop
from scaled_desktop import scale_desktop, serving


def pytest_addoption(parser):
    parser.addoption("--ostrel", help="the panel binary under test (default: $OSTREL_BINARY, else build/release/ostrel)")


def pytest_collection_modifyitems(config, items):
    total = int(os.environ.get("GTEST_TOTAL_SHARDS", "1"))
    index = int(os.environ.get("GTEST_SHARD_INDEX", "0"))
    if total > 1:
        kept = items[index::total]
        config.hook.pytest_deselected(items=[item for item in items if item not in kept])
        items[:] = kept


def pytest_collection_finish(session):
    """A run with a test on the faked interface starts again under umockdev-wrapper, before any fixture."""
    if under_umockdev() or not any("ostrels" in item.fixturenames for item in session.items):
        return
    session.config.pluginmanager.getplugin("capturemanager").suspend_global_capture(in_=True)
    os.chdir(session.config.invocation_params.dir)
    run_under_umockdev([sys.executable, "-m", "pytest", *session.config.invocation_params.args])


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """Notes each phase's outcome on the test, for the fixtures that keep a failed test's folders."""
    outcome = yield
    report = outcome.get_result()
    setattr(item, "outcome_" + report.when, report)


def passed(request):
    reports = [getattr(request.node, "outcome_" + when, None) for when in ("setup", "call")]
    return all(report is None or report.passed for report in reports)


@pytest.fixture(scope="session")
def binary(pytestconfig):
    path = pytestconfig.getoption("ostrel") or os.environ.get("OSTREL_BINARY") or \
        str(pathlib.Path(__file__).resolve().parents[2] / "build" / "release" / "ostrel")
    if not os.access(path, os.X_OK):
        raise pytest.UsageError(f"no panel binary at {path}: build it, or name it with --ostrel or $OSTREL_BINARY")
    return os.path.abspath(path)


@pytest.fixture(scope="session")
def xvfb():
    """A virtual X server of the run's own: nothing of a desktop the tests are started from is touched."""
    with XServer() as server:
        yield server


@pytest.fixture(autouse=True)
def display(request, monkeypatch):
    """Every test draws on the run's Xvfb, except in GNOME's session, which brings its own Xwayland."""
    if "gnome_session" not in request.fixturenames:
        monkeypatch.setenv("DISPLAY", request.getfixturevalue("xvfb").name)


@pytest.fixture
def window_manager():
    """openbox on the test's display."""
    with WindowManager() as manager:
        yield manager


@pytest.fixture
def two_monitors():
    """An X server of the test's own, shown as two monitors (TwoMonitors); DISPLAY points at it."""
    with TwoMonitors() as monitors:
        yield monitors


@pytest.fixture(scope="module")
def gnome_session():
    """mutter headless with its Xwayland, for every test of a module; DISPLAY points at that Xwayland."""
    with GnomeSession() as session:
        yield session


@pytest.fixture
def pipewire_desktop():
    with PipeWireDesktop() as desktop:
        yield desktop


@pytest.fixture
def accessibility_bus():
    """A session bus with at-spi2-core's bus launcher: a desktop where accessibility is on."""
    with AccessibilityBus() as bus:
        yield bus


@pytest.fixture
def ostrels():
    """Makes faked interfaces on one umockdev testbed: the first call the first interface, each further
    call one beside it. Whatever is still plugged is unplugged at the end."""
    made = []

    def make():
        made.append(FakeOstrel(beside=made[0] if made else None))
        return made[-1]
    yield make
    for fake in made:
        if fake.paths:
            fake.unplug()


@pytest.fixture
def ostrel(ostrels):
    """One faked interface, not yet plugged in."""
    return ostrels()


@contextlib.contextmanager
def session_maker(binary, request):
    made = []

    def make(plugged=True, bus=True):
        made.append(Session(binary, plugged=plugged, bus=bus))
        return made[-1]
    yield make
    for session in made:
        session.close(remove=passed(request))


@pytest.fixture
def sessions(binary, request):
    """Makes private homes for the panel (Session); every panel started in one is ended at the end, and its
    folder removed once the test has passed."""
    with session_maker(binary, request) as make:
        yield make


@pytest.fixture(scope="module")
def module_sessions(binary, xvfb, request):
    """sessions, for what a module's tests only look at: a look of the panel they compare theirs with."""
    with session_maker(binary, request) as make:
        yield make


@pytest.fixture
def scaled(sessions, window_manager, tmp_path):
    """openbox, and scaled(scale): a session whose panels see the desktop at that scale."""
    started = []

    def make(scale):
        session = sessions(plugged=True)
        started.append(scale_desktop(session, scale, str(tmp_path)))
        wait_until(serving, what="xsettingsd to serve its settings")
        return session
    yield make
    for process in started:
        end_process(process)
