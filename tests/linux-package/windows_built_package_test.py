"""The Windows kit's comp.exe under Wine builds Linux packages from the POSIX stub and the
Linux runtime it carries in compiler\\linux\\, and the package is the Linux comp.exe's
package of the same folder, byte for byte.

usage: windows_built_package_test.py --session FILE --comp KIT\\compiler\\comp.exe
           --linux-comp comp.exe --pages bare_desktop_pages [--keep FILE]

The folder is bare_desktop_pages' first folder (a picture, a wave, two pages), with its
MIDI folder copied in below a name with an accent (a page playing MIDI brings the
runtime's synthesizer; a subfolder brings a folder entry, whose time is its files').
--keep: where the Windows-built package is left for bare_desktop_windows_built_test.sh.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import driver


def make_folder(pages_maker, work):
    pages, midi = os.path.join(work, "pages"), os.path.join(work, "midi")
    os.makedirs(pages)
    os.makedirs(midi)
    subprocess.run([pages_maker, pages, midi], check=True, capture_output=True)
    below = os.path.join(pages, "m\u00fasica")
    shutil.copytree(midi, below)
    # A file older than the folder's others, so that a folder entry's time is its
    # newest file's, not the first one found.
    os.utime(os.path.join(below, "tune.mid"), (1262304000, 1262304000))
    return pages


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def entry_differences(linux, windows):
    """The entries whose name, time, mode, CRC or size differ, for the message."""
    lines = []
    with zipfile.ZipFile(linux) as a, zipfile.ZipFile(windows) as b:
        left, right = a.infolist(), b.infolist()
        if [i.filename for i in left] != [i.filename for i in right]:
            names_a = set(i.filename for i in left)
            names_b = set(i.filename for i in right)
            lines.append("names only Linux: %s; only Windows: %s"
                         % (sorted(names_a - names_b)[:5], sorted(names_b - names_a)[:5]))
        for x, y in zip(left, right):
            fields = ("filename", "date_time", "external_attr", "CRC", "compress_size",
                      "create_system", "flag_bits")
            got = [(f, getattr(x, f), getattr(y, f)) for f in fields
                   if getattr(x, f) != getattr(y, f)]
            if got:
                lines.append("%s: %s" % (x.filename, got))
    return lines


def main():
    parser = argparse.ArgumentParser()
    for option in ("--session", "--comp", "--linux-comp", "--pages"):
        parser.add_argument(option, required=True)
    parser.add_argument("--keep")
    args = parser.parse_args()
    if args.keep and os.path.exists(args.keep):
        os.remove(args.keep)
    runner = driver.runner_for(args.session, args.comp)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    carried = os.path.join(os.path.dirname(args.comp), "linux")
    if not os.path.isfile(os.path.join(carried, "tovo")):
        print("FAIL: the Windows kit carries no Linux part in %s" % carried)
        sys.exit(1)
    failures = []
    work = tempfile.mkdtemp(prefix="quom-windows-built-")
    try:
        pages = make_folder(args.pages, work)
        common = ["--target", "linux", "--first", "first.qmx", "--folder", "play"]
        linux_out = os.path.join(work, "linux.package")
        windows_out = os.path.join(work, "pages.package")
        linux = subprocess.run([args.linux_comp, "--pages", pages, "-o", linux_out, *common],
                               capture_output=True, text=True,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if linux.returncode != 0:
            failures.append("the Linux comp.exe failed: %s" % linux.stderr)
        windows = subprocess.run(
            [runner.loader_for(args.comp), args.comp, "--pages", driver.native_path(pages),
             "-o", driver.native_path(windows_out), *common],
            env=env, stdin=subprocess.DEVNULL, capture_output=True,
            timeout=runner.run_timeout)
        said = windows.stdout.decode("utf-8", "replace") + windows.stderr.decode(
            "utf-8", "replace")
        if windows.returncode != 0 or not os.path.exists(windows_out):
            failures.append("the Windows comp.exe built no Linux package: status %d, %s"
                            % (windows.returncode, said))
        elif not failures:
            with open(linux_out, "rb") as f:
                wanted = f.read()
            with open(windows_out, "rb") as f:
                got = f.read()
            print("Linux comp.exe: %d bytes; Windows comp.exe: %d bytes" % (len(wanted), len(got)))
            if not got.startswith(b"\x7fELF"):
                failures.append("the Windows-built package does not start with the POSIX stub")
            with zipfile.ZipFile(windows_out) as z:
                names = set(z.namelist())
            for name in ("run.exe", "qt.conf", "quom-runtime/lib/libQt6Core.so.6",
                         "quom-runtime/midi/libfluidsynth.so.3", "m\u00fasica/tune.mid"):
                if name not in names:
                    failures.append("the Windows-built package lacks %s" % name)
            if got != wanted:
                failures.append("the packages differ from byte %d on"
                                % first_difference(wanted, got))
                failures += entry_differences(linux_out, windows_out)[:20]
            else:
                print("the packages are the same, byte for byte")
        if args.keep and not failures:
            shutil.copy(windows_out, args.keep)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
