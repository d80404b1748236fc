#!/usr/bin/env python3
"""The Windows player's figures: its size, the DLLs it imports, and the time from its
start to its window showing a full page (60 items, 20 pictures) under Wine.

    python3 bench/windows_player_bench.py [BUILD_DIR] [ROUNDS]

BUILD_DIR (default build/default) gives the shipped 32-bit player
(windows/i686/run.exe), the page writer and the Wine session of the tests
(tests/selfextract/wine/session.json; start it with
`python3 tests/selfextract/wine/session.py start BUILD_DIR/tests/selfextract/wine`).
The time runs from starting the player until its window shows the page's colour over
the page's whole size (polled screenshots, so a few tens of milliseconds coarse); the
best and the median of ROUNDS (default 5) are printed. Under emulation (32-bit Wine on
a 64-bit machine through qemu) the times are the emulator's more than the player's.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "selfextract", "wine"))
sys.path.insert(0, os.path.join(ROOT, "tests", "player", "win32"))

import driver  # noqa: E402
import player_wine_test as shown  # noqa: E402

FULL_COLOUR = (240, 240, 200)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    player = os.path.join(build, "windows", "i686", "run.exe")
    pages = os.path.join(build, "tests", "player", "win32", "make_test_pages")
    session_file = os.path.join(build, "tests", "selfextract", "wine", "session.json")
    for needed in (player, pages, session_file):
        if not os.path.exists(needed):
            sys.exit("missing %s: build the default preset and start the Wine session" % needed)
    session = driver.load_session(session_file)

    print("player: %s, %d bytes" % (player, os.path.getsize(player)))
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", player], capture_output=True,
                          text=True).stdout
    dlls = [line.split(":", 1)[1].strip() for line in dump.splitlines() if "DLL Name:" in line]
    print("imports: " + ", ".join(dlls))

    folder = tempfile.mkdtemp(prefix="quom-player-bench-")
    subprocess.run([pages, folder, "full"], check=True, capture_output=True)
    screen = shown.Screen(session["display"])
    times = []
    for _ in range(rounds):
        began = time.monotonic()
        process = shown.run_player(session, player, folder)
        try:
            window = screen.wait_windows(process.pid, 1, 300, process)[0]
            while True:
                area = shown.page_area(screen.pixels(window), FULL_COLOUR)
                if area and (area[2], area[3]) == (800, 600):
                    break
                if time.monotonic() - began > 300:
                    sys.exit("the full page did not show in 300 s")
            times.append(time.monotonic() - began)
        finally:
            process.kill()
            process.wait()
    print("start to full page (60 items, 20 pictures), %d rounds: best %.2f s, median %.2f s"
          % (rounds, min(times), statistics.median(times)))


if __name__ == "__main__":
    main()
