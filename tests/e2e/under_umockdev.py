"""The Linux backend's scripts run under umockdev-wrapper, which fakes udev for the script and every panel
it starts. Called first thing, before anything imports umockdev's binding: the script starts itself again
under the wrapper, with Debian's Python."""

import os
import sys

_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "host", "linux", "tsan.supp")


def run_under_umockdev():
    if "libumockdev-preload" in os.environ.get("LD_PRELOAD", ""):
        return
    # umockdev's library is preloaded ahead of a sanitizer build's runtime, which is fine for what it wraps.
    os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    os.environ["TSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("TSAN_OPTIONS"), "suppressions=" + _SUPPRESSIONS]))
    os.execvp("umockdev-wrapper", ["umockdev-wrapper", "/usr/bin/python3", *sys.argv])
