#!/usr/bin/env python3
"""The Windows editor's figures: the size of quom.exe, the DLLs it imports, and the time
from its start to its main window showing, painted, under Wine.

    python3 bench/windows_editor_bench.py [BUILD_DIR] [ROUNDS]

BUILD_DIR (default build/default) gives the shipped 32-bit editor
(windows/i686/quom.exe) and the Wine session of the tests
(tests/selfextract/wine/session.json; start it with
`python3 tests/selfextract/wine/session.py start BUILD_DIR/tests/selfextract/wine`).
The time runs from starting the editor until its main window is on the display with the
design surface painted in it (polled screenshots, so a few tens of milliseconds
coarse); the best and the median of ROUNDS (default 5) are printed. Under emulation
(32-bit Wine through qemu) the times are the emulator's more than the editor's.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "selfextract", "wine"))
sys.path.insert(0, os.path.join(ROOT, "tests", "editor", "win32"))

import driver  # noqa: E402
import editor_wine_test as road  # noqa: E402

# The design surface's top-left corner in the main window's client area, where its
# raised edge is drawn in the highlight colour.
SURFACE_CORNER = (184, 64)


def painted(editor):
    """Whether the main window shows its surface's raised edge."""
    if not editor.windows(road.MAIN):
        return False
    shot = editor.shot(road.MAIN)
    corner = road.pixel(shot, *SURFACE_CORNER)
    inside = road.pixel(shot, SURFACE_CORNER[0] + 10, SURFACE_CORNER[1] + 10)
    return corner != inside and corner == b"\xff\xff\xff"


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    quom = os.path.join(build, "windows", "i686", "quom.exe")
    session_file = os.path.join(build, "tests", "selfextract", "wine", "session.json")
    for needed in (quom, session_file):
        if not os.path.exists(needed):
            sys.exit("missing %s: build the default preset and start the Wine session" % needed)
    session = driver.load_session(session_file)

    print("quom.exe: %s, %d bytes" % (quom, os.path.getsize(quom)))
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", quom], capture_output=True,
                          text=True).stdout
    dlls = [line.split(":", 1)[1].strip() for line in dump.splitlines() if "DLL Name:" in line]
    print("imports: " + ", ".join(dlls))

    kit = tempfile.mkdtemp(prefix="quom-editor-bench-")
    os.makedirs(os.path.join(kit, "temp"))
    shutil.copy(quom, os.path.join(kit, "quom.exe"))
    times = []
    try:
        for _ in range(rounds):
            began = time.monotonic()
            editor = road.start_windows_editor(session, kit)
            try:
                while not painted(editor):
                    if time.monotonic() - began > 300:
                        sys.exit("the main window did not show in 300 s")
                    if editor.process.poll() is not None:
                        sys.exit("the editor ended with status %d" % editor.process.returncode)
                times.append(time.monotonic() - began)
            finally:
                editor.end()
    finally:
        shutil.rmtree(kit, ignore_errors=True)
    print("start to main window, %d rounds: best %.2f s, median %.2f s"
          % (rounds, min(times), statistics.median(times)))


if __name__ == "__main__":
    main()
