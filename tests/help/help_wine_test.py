"""help.exe for Windows under Wine: beside the manual it opens at the contents page,
drawn as a document (its heading bold and larger than the body, as the page control
reads its formats back for the test: QUOM_HELP_REPORT); a click on a contents link
shows that page; Ctrl+F, a word and Enter show the page holding it (its title in the
window's title); away from the manual it says that there is none.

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


def read_report(path, timeout):
    """The window's report of the page it shows once two readings agree: the screen
    places in it follow the window as it is placed. None when there is none."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        try:
            with open(path, encoding="utf-8") as report:
                text = report.read()
        except OSError:
            text = None
        if text and text == last:
            return dict(line.split(" ", 1) for line in text.splitlines())
        last = text
        time.sleep(0.5)
    return None


def page_title(manual, target):
    with open(os.path.join(manual, target.split("#")[0]), encoding="utf-8") as page:
        return re.search(r"<title>(.*?)</title>", page.read()).group(1)


def drawn_as_document(display, report_file, manual, process, window):
    """None when the contents page shows its heading larger and bold and its first
    link, clicked, shows the page it links; what went wrong otherwise."""
    report = read_report(report_file, 30)
    if report is None or report.get("page") != "index.html":
        return "no report of the contents page drawn (%r)" % report
    heading_bold, heading_size = map(int, report.get("heading", "0 0").split())
    body_bold, body_size = map(int, report.get("body", "1 0").split())
    if not (heading_bold and not body_bold and heading_size > body_size > 0):
        return "the heading is not drawn bold and larger than the body (%r)" % report
    print("the contents page drawn: %r" % report)
    x, y, target = report["link"].split(" ", 2)
    display.xdotool("mousemove", "--sync", x, y)
    display.xdotool("click", "1")
    wanted = TITLE + " - " + page_title(manual, target)
    found, title = wait_title(display, process.pid, wanted, 30)
    return None if found else "a click on the link to %s showed %r" % (target, title)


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
            failure = drawn_as_document(display, report_file, args.manual, process, window)
            if failure:
                return failure
            display.press(window, "ctrl+f")
            display.press(window, "Return", typed="RenameDone")
            window, title = wait_title(display, process.pid, TITLE + " - The action language",
                                       30)
            return None if window else "the search showed no page holding it (title %r)" % title

        report_file = os.path.join(work, "report.txt")
        failure = run(runner, dict(env, QUOM_HELP_REPORT=driver.native_path(report_file)), program, kit, search)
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
