#!/usr/bin/env python3
"""What runs of a package leave in the temporary folder: a one-page package made by the
build's comp.exe (the page of tests/linux-package/run_folder_pages, whose button ends the
player with Exit) is run RUNS times, one after the other; each time the player's window
shows, its Exit button is clicked and the player's end awaited. The temporary folder's
size (du) and its tovo-* folders are printed before and after.

    python3 bench/temp_folder_bench.py [BUILD_DIR] [--runs N] [--tmp DIR] [--wine]

Linux: the package runs on an Xvfb display with TMPDIR set to DIR (default: a new
folder, so that nothing else moves the figure; --tmp /tmp measures the system's).
--wine: the same with the package for Windows under Wine, in the Wine session of the
tests (start it with `python3 tests/selfextract/wine/session.py start
BUILD_DIR/tests/selfextract/wine`), measuring the prefix's %TEMP%.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "selfextract", "wine"))

import driver  # noqa: E402


def du(folder):
    out = subprocess.run(["du", "-sb", folder], capture_output=True, text=True).stdout
    return int(out.split()[0]) if out else 0


def run_folders(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("tovo-"))


def xdotool(env, *args):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True, env=env)
    return r.stdout.split() if r.returncode == 0 else []


def wait_for(condition, what, timeout=120):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    sys.exit("waited %d s in vain for %s" % (timeout, what))


# The package has no caption: its player's window is titled by its first page.
PLAYER_TITLE = r"^first\.qmx$"


def play_once(command, env, window_env):
    """Starts the package, clicks Exit on its player's page and waits until the player's
    window is gone."""
    with open(os.devnull, "w") as quiet:
        subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=quiet, stderr=quiet,
                       timeout=600, check=True)
    window = wait_for(lambda: xdotool(window_env, "search", "--onlyvisible", "--name",
                                      PLAYER_TITLE), "the player's window")[0]
    time.sleep(0.5)
    # The Exit button spans 20 to 60 on the page; Wine draws the window's caption inside
    # its X window, which moves the page some 20 pixels down.
    xdotool(window_env, "mousemove", "--window", window, "100", "50", "click", "1")
    wait_for(lambda: not xdotool(window_env, "search", "--onlyvisible", "--name", PLAYER_TITLE),
             "the player's end")


def measure(label, temp, runs, play):
    before, folders_before = du(temp), run_folders(temp)
    started = time.monotonic()
    for _ in range(runs):
        play()
    time.sleep(1)
    after, folders_after = du(temp), run_folders(temp)
    print("%s: %s" % (label, temp))
    print("  before %d runs: %12d bytes, %d tovo-* folders" % (runs, before, len(folders_before)))
    print("  after:          %12d bytes, %d tovo-* folders (%+d bytes; %.0f s)"
          % (after, len(folders_after), after - before, time.monotonic() - started))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--tmp")
    parser.add_argument("--wine", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="temp-folder-bench-")
    try:
        pages = os.path.join(work, "pages")
        os.mkdir(pages)
        subprocess.run([os.path.join(build, "tests/linux-package/run_folder_pages"), pages, "1"],
                       check=True)
        comp = os.path.join(build, "kit/compiler/comp.exe")
        offscreen = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        if args.wine:
            session = driver.load_session(
                os.path.join(build, "tests/selfextract/wine/session.json"))
            runner = driver.WineRunner(session)
            env = dict(runner.environment(os.environ), WINEDEBUG="-all")
            package = os.path.join(work, "show.exe")
            subprocess.run([comp, "--pages", pages, "--first", "first.qmx", "-o", package,
                            "--target", "windows"], check=True, stdout=subprocess.DEVNULL,
                           env=offscreen)
            shown = subprocess.run([session["wine64"], "cmd", "/c", "echo", "%TEMP%"], env=env,
                                   capture_output=True, text=True).stdout.strip()
            temp = subprocess.run([session["wine64"], "winepath", "-u", shown], env=env,
                                  capture_output=True, text=True).stdout.strip()
            command = [runner.loader_for(package), package]
            measure("Windows package under Wine, %TEMP% " + shown, temp, args.runs,
                    lambda: play_once(command, env, env))
            return
        temp = args.tmp or os.path.join(work, "tmp")
        os.makedirs(temp, exist_ok=True)
        package = os.path.join(work, "show.run")
        subprocess.run([comp, "--pages", pages, "--first", "first.qmx", "-o", package],
                       check=True, stdout=subprocess.DEVNULL, env=offscreen)
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = ":" + f.readline().strip()
        try:
            runtime = os.path.join(work, "runtime")
            os.mkdir(runtime, 0o700)
            env = dict(os.environ, TMPDIR=temp, DISPLAY=display, XDG_RUNTIME_DIR=runtime,
                       QT_QPA_PLATFORM="xcb")
            print("package: %s, %d bytes" % (package, os.path.getsize(package)))
            measure("Linux package, TMPDIR", temp, args.runs,
                    lambda: play_once([package], env, env))
        finally:
            xvfb.terminate()
            xvfb.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
