#!/usr/bin/python3
"""Lines of the product's code (src/) per folder at two revisions, side by side, from git alone:
    bench/lines_per_folder.py OLD_REVISION [NEW_REVISION, default HEAD]
A folder is src/<first>/ or, for the backends, src/host/<backend>/."""

import collections
import subprocess
import sys


def folder_of(path):
    parts = path.split("/")
    if len(parts) <= 2:
        return "src (top)"
    depth = 3 if parts[1] == "host" and len(parts) > 3 else 2
    return "/".join(parts[:depth])


def lines_per_folder(revision):
    names = subprocess.run(["git", "ls-tree", "-r", "--name-only", revision, "src"], check=True,
                           capture_output=True, text=True).stdout.split()
    counts = collections.Counter()
    for name in names:
        if not name.endswith((".h", ".cpp", ".txt")):
            continue
        text = subprocess.run(["git", "show", f"{revision}:{name}"], check=True, capture_output=True).stdout
        counts[folder_of(name)] += text.count(b"\n")
    return counts


def main():
    old = sys.argv[1]
    new = sys.argv[2] if len(sys.argv) > 2 else "HEAD"
    before, after = lines_per_folder(old), lines_per_folder(new)
    print(f"{'folder':<22}{old[:10]:>12}{new[:10]:>12}{'change':>9}")
    for folder in sorted(set(before) | set(after)):
        print(f"{folder:<22}{before[folder]:>12}{after[folder]:>12}{after[folder] - before[folder]:>+9}")
    print(f"{'all':<22}{sum(before.values()):>12}{sum(after.values()):>12}{sum(after.values()) - sum(before.values()):>+9}")


if __name__ == "__main__":
    main()
