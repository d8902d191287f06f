"""A small runner: calls every test_* function of a module, prints each result and a closing count.
Like GoogleTest it runs only its share when GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX are set: every
total-th test, from the index on."""

import os
import sys
import traceback

_after_success = []


def after_success(callback):
    """Calls callback once every test has passed: what a failure leaves behind stays for a look."""
    _after_success.append(callback)


def run_tests(namespace, *arguments):
    tests = [(name, function) for name, function in namespace.items() if name.startswith("test_") and callable(function)]
    tests = tests[int(os.environ.get("GTEST_SHARD_INDEX", "0"))::int(os.environ.get("GTEST_TOTAL_SHARDS", "1"))]
    passed, failed = 0, []
    for name, function in tests:
        try:
            function(*arguments)
            passed += 1
            print(f"PASS {name}", flush=True)
        except Exception as error:
            failed.append(f"{name}: {type(error).__name__}: {error}"[:300])
            print(f"FAIL {name}", flush=True)
            traceback.print_exc()
    # Again at the end, where a log cut to its last lines still shows them.
    for failure in failed:
        print(f"FAILED {failure}")
    print(f"{passed} passed, {len(failed)} failed")
    if not failed:
        for callback in _after_success:
            callback()
    sys.exit(1 if failed else 0)
