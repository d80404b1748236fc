"""comp.exe for Windows under Wine: its command line refuses what the Linux comp.exe
refuses, with the same exit status and the same text (paths compared in their POSIX
form), and answers the targets the Windows kit cannot build as unavailable there.

usage: comp_wine_test.py --session FILE --comp COMP.exe --linux-comp comp.exe
                         --stub TOVO.exe --player RUN.exe --pages make_test_pages

Each case is a folder of pages written by make_test_pages (two linked pages and a
picture), changed by the case, and one command line given to both programs.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import driver


def posix_paths(text):
    """Windows paths on Wine's drive Z: in their POSIX form: Z:\\tmp\\a -> /tmp/a."""
    return re.sub(r"Z:((?:\\[^\\\s,;\"]+)+\\?)", lambda m: m.group(1).replace("\\", "/"), text)


def without_picture(pages):
    os.remove(os.path.join(pages, "caf\u00e9.bmp"))


def with_device_names(pages):
    for name in ("CON.txt", "nul"):
        with open(os.path.join(pages, name), "w") as f:
            f.write("x")


def with_links_out(pages):
    """A link to a folder, and a link to a file outside the folder (Wine shows POSIX
    links as reparse points, as Windows shows its symbolic links and junctions)."""
    outside = os.path.join(os.path.dirname(pages), "outside")
    os.makedirs(outside)
    with open(os.path.join(outside, "secret.txt"), "w") as f:
        f.write("x")
    os.symlink(os.path.join(outside, "secret.txt"), os.path.join(pages, "notes.txt"))


def with_folder_link(pages):
    os.symlink(os.path.dirname(pages), os.path.join(pages, "up"))


def nothing(_pages):
    pass


# name, what the case does to the folder, the output (a function of the work folder and
# the files given), the exit status and a part of the text both programs must write.
CASES = [
    ("a missing picture", without_picture, lambda w, f: os.path.join(w, "out.exe"), 1,
     "firstpag.qmx: Picture1 picture-file slot: caf\u00e9.bmp is missing"),
    ("device names", with_device_names, lambda w, f: os.path.join(w, "out.exe"), 1,
     "Windows cannot take these names:\nCON.txt: Windows refuses this name"),
    ("an output that is the player", nothing, lambda w, f: f["player"], 2,
     ", which it is made of; choose another name"),
    ("an output inside the folder of pages", nothing,
     lambda w, f: os.path.join(w, "pages", "out.exe"), 2, "lies in the folder of pages"),
    ("a link leading out of the folder", with_links_out,
     lambda w, f: os.path.join(w, "out.exe"), 2, "outside the folder it is packed from"),
    ("a link to a folder", with_folder_link, lambda w, f: os.path.join(w, "out.exe"), 2,
     "up: it is a link to a folder"),
]


def other_case(runner, env, folder):
    """The folder's Windows path with its own name in other letter case."""
    native = driver.native_path(folder)
    head, name = native.rsplit("\\", 1)
    return head + "\\" + name.swapcase()


def short_name(runner, env, folder):
    """The folder's Windows path with its own name in the short (8.3) form Wine gives it."""
    r = subprocess.run([runner.session["wine64"], "winepath", "-s", driver.native_path(folder)],
                       env=env, capture_output=True, text=True, timeout=runner.run_timeout)
    return r.stdout.strip().rstrip("\\")


# The folder of pages spelled otherwise than --pages gives it, which only Windows reads
# as the same folder: the output is refused all the same, and nothing is written in it.
OTHER_SPELLINGS = [
    ("an output in the folder of pages in other letter case", other_case),
    ("an output in the folder of pages by its short name", short_name),
]


def refuses_other_spellings(runner, env, comp, root, args):
    failures = []
    for name, spelling in OTHER_SPELLINGS:
        work = os.path.join(root, re.sub(r"\W+", "-", name))
        pages = os.path.join(work, "pages of the show")
        os.makedirs(work)
        subprocess.run([args.pages, pages], check=True, capture_output=True)
        before = sorted(os.listdir(pages))
        folder = spelling(runner, env, pages)
        out = folder + "\\out.exe"
        got_status, got_text, _ = run_windows(
            runner, env, comp, ["--target", "windows", "--pages", driver.native_path(pages),
                                "--first", "firstpag.qmx", "-o", out, "--stub",
                                driver.native_path(args.stub), "--player",
                                driver.native_path(args.player)])
        if got_status != 2 or "lies in the folder of pages" not in got_text:
            failures.append("%s (%s): status %d, %r" % (name, out, got_status, got_text))
        if sorted(os.listdir(pages)) != before:
            failures.append("%s: %s was written into the folder of pages" % (name, out))
        print("%s: %d, %s" % (name, got_status, (got_text.strip().splitlines() or [""])[-1]))
    return failures


def run_windows(runner, env, comp, args):
    r = subprocess.run([runner.loader_for(comp), comp, *args], env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=runner.run_timeout)
    return r.returncode, posix_paths(r.stderr.decode("utf-8", "replace")), r.stdout


def main():
    parser = argparse.ArgumentParser()
    for option in ("--session", "--comp", "--linux-comp", "--stub", "--player", "--pages"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    runner = driver.runner_for(args.session, args.comp)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    failures = []
    root = tempfile.mkdtemp(prefix="quom-comp-wine-")
    try:
        for name, change, output, status, said in CASES:
            work = os.path.join(root, re.sub(r"\W+", "-", name))
            pages = os.path.join(work, "pages")
            os.makedirs(work)
            subprocess.run([args.pages, pages], check=True, capture_output=True)
            files = {"player": os.path.join(work, "run.exe"), "stub": os.path.join(work, "tovo.exe")}
            shutil.copy(args.player, files["player"])
            shutil.copy(args.stub, files["stub"])
            change(pages)
            out = output(work, files)
            common = ["--target", "windows", "--pages", pages, "--first", "firstpag.qmx", "-o",
                      out, "--stub", files["stub"], "--player", files["player"]]
            linux = subprocess.run([args.linux_comp, *common], capture_output=True, text=True)
            windows_args = [driver.native_path(a) if a.startswith("/") else a for a in common]
            got_status, got_text, _ = run_windows(runner, env, args.comp, windows_args)
            if (linux.returncode, got_status) != (status, status):
                failures.append("%s: exit status %d on Linux, %d on Windows, not %d (%s | %s)"
                                % (name, linux.returncode, got_status, status,
                                   linux.stderr.strip(), got_text.strip()))
            elif got_text != linux.stderr:
                failures.append("%s: the texts differ:\nLinux:   %r\nWindows: %r"
                                % (name, linux.stderr, got_text))
            elif said not in got_text:
                failures.append("%s: %r does not say %r" % (name, got_text, said))
            if out != files["player"] and os.path.exists(out):
                failures.append("%s: %s was written" % (name, out))
            print("%s: %d, %s" % (name, got_status, got_text.strip().splitlines()[-1]))
        failures += refuses_other_spellings(runner, env, args.comp, root, args)
        # What the Windows kit cannot build is said so, and nothing is written; without
        # --target it builds a Windows package.
        work = os.path.join(root, "targets")
        pages = os.path.join(work, "pages")
        os.makedirs(work)
        subprocess.run([args.pages, pages], check=True, capture_output=True)
        given = ["--pages", driver.native_path(pages), "--first", "firstpag.qmx", "--stub",
                 driver.native_path(args.stub), "--player", driver.native_path(args.player)]
        for target in ("linux",):
            out = os.path.join(work, "out." + target)
            got_status, got_text, _ = run_windows(
                runner, env, args.comp, ["--target", target, "-o", driver.native_path(out), *given])
            wanted = "comp.exe: the %s target is unavailable here: " % target
            if got_status != 2 or not got_text.startswith(wanted) or os.path.exists(out):
                failures.append("--target %s: status %d, %r" % (target, got_status, got_text))
        out = os.path.join(work, "pages.exe")
        got_status, got_text, said = run_windows(runner, env, args.comp,
                                                 ["-o", driver.native_path(out), *given])
        head = b""
        if os.path.exists(out):
            with open(out, "rb") as f:
                head = f.read(2)
        if got_status != 0 or head != b"MZ" or b"5 files" not in said:
            failures.append("no Windows package by default: status %d, %r %r"
                            % (got_status, got_text, said))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
