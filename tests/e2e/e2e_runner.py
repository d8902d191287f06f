"""A small runner: calls every test_* function of a module, prints each result and a closing count."""

import sys
import traceback


def run_tests(namespace, *arguments):
    tests = [(name, function) for name, function in namespace.items() if name.startswith("test_") and callable(function)]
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
    sys.exit(1 if failed else 0)
