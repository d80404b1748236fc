"""help.exe for Windows under Wine: beside the manual it opens at the contents page;
Ctrl+F, a word and Enter show the page holding it (its title in the window's title);
away from the manual it says that there is none.

usage: help_wine_test.py --session FILE --help-program HELP.exe --manual FOLDER
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import driver

TITLE = "Visual Quom++ Help"


def wait_title(display, pid, wanted, timeout):
    """The window's title once it is wanted; the last title seen otherwise."""
    deadline = time.monotonic() + timeout
    title = None
    while time.monotonic() < deadline:
        found = display.xdotool("search", "--onlyvisible", "--pid", str(pid), "--name",
                                "^" + re.escape(TITLE)).split()
        if found:
            title = display.xdotool("getwindowname", found[0]).strip()
            if title == wanted:
                return found[0], title
        time.sleep(0.3)
    return None, title


def run(runner, env, program, folder, steps):
    process = subprocess.Popen([runner.loader_for(program), program], cwd=folder, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        return steps(process)
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--help-program", required=True)
    parser.add_argument("--manual", required=True)
    args = parser.parse_args()
    runner = driver.runner_for(args.session, args.help_program)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    display = runner.display
    failures = []
    work = tempfile.mkdtemp(prefix="quom-help-wine-")
    try:
        kit = os.path.join(work, "help")
        shutil.copytree(args.manual, kit)
        program = os.path.join(kit, "help.exe")
        shutil.copy(args.help_program, program)

        def search(process):
            window, title = wait_title(display, process.pid, TITLE + " - Visual Quom++ manual",
                                       runner.window_timeout)
            if window is None:
                return "the contents page did not show (title %r)" % title
            display.press(window, "ctrl+f")
            display.press(window, "Return", typed="RenameDone")
            window, title = wait_title(display, process.pid, TITLE + " - The action language",
                                       30)
            return None if window else "the search showed no page holding it (title %r)" % title

        failure = run(runner, env, program, kit, search)
        if failure:
            failures.append(failure)

        # Away from the manual: the window says so and offers nothing to read.
        alone = os.path.join(work, "alone")
        os.makedirs(alone)
        shutil.copy(args.help_program, os.path.join(alone, "help.exe"))

        def no_manual(process):
            window, title = wait_title(display, process.pid, TITLE, runner.window_timeout)
            return None if window else "no window without the manual (title %r)" % title

        failure = run(runner, env, os.path.join(alone, "help.exe"), alone, no_manual)
        if failure:
            failures.append(failure)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        display.screenshot("failure", always=True)
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
