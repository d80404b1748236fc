#!/usr/bin/env python3
"""The README's Windows section does what it says: its one command, run as written from
the source folder, makes the Windows kit package where the section says it lands, a
Windows program (MZ) written by this run.

    readme_windows_test.py SOURCE_DIR BUILD_DIR

The command builds in build/default of the source folder; with another build folder
(a sanitizer build) the test skips itself (status 77)."""
import os
import re
import subprocess
import sys
import time

SKIP = 77


def windows_section(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    found = re.search(r"^## Windows\n(.*?)(?=^## )", text, re.M | re.S)
    if not found:
        sys.exit("README.md has no Windows section")
    return found.group(1)


def main():
    source, build = (os.path.abspath(p) for p in sys.argv[1:3])
    section = windows_section(os.path.join(source, "README.md"))
    commands = re.findall(r"^```sh\n(.*?)^```", section, re.M | re.S)
    lines = [line for block in commands for line in block.splitlines() if line.strip()]
    if len(lines) != 1:
        sys.exit("the Windows section names %d commands, not one: %r" % (len(lines), lines))
    lands = re.search(r"It lands in `([^`]+)`", section)
    if not lands:
        sys.exit("the Windows section does not say where the package lands")
    package = os.path.join(source, lands.group(1))
    if os.path.dirname(package) != build:
        print("skipped: the command builds in %s, this is %s" % (os.path.dirname(package), build))
        return SKIP
    # A package left by an earlier build would be found up to date: the command must make
    # it anew (the test holds the build tree's lock, so nothing else reads it meanwhile).
    if os.path.exists(package):
        os.remove(package)
    began = time.time()
    run = subprocess.run(lines[0], shell=True, cwd=source, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("%s: status %d\n%s%s" % (lines[0], run.returncode, run.stdout[-3000:],
                                           run.stderr[-3000:]))
    if not os.path.isfile(package) or os.path.getmtime(package) < began - 1:
        sys.exit("%s made no new %s" % (lines[0], package))
    with open(package, "rb") as f:
        if f.read(2) != b"MZ":
            sys.exit("%s is no Windows program" % package)
    print("%s made %s (%d bytes)" % (lines[0], package, os.path.getsize(package)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
