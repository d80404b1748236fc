"""Measures the kit's drawing of metafiles against GDI's, file by file.

GDI draws each file under Wine (gdi_metafile.exe); the kit draws it with its own
metafile player (metafile_overlap draw); where emf2svg-conv and rsvg-convert are
installed, libemf2svg + librsvg draw each EMF too, as a yardstick. Each drawing's
overlap with GDI's (metafile_overlap compare) is printed in a table, with the median
over the real EMF files.

usage: measure.py --overlap BIN --gdi EXE --corpus DIR --work DIR
                  [--session session.json | --session-dir DIR] [--check]
                  [--require-library]

--corpus is the folder holding emf/ and emf-corrupted/; when it is missing the run
says so and exits 77 (skipped). Without --session a Wine session of its own is
started in --session-dir (beside --work by default; its prefix is kept for the next
run) and ended afterwards. With --check the exit status is 1 when the
median is below 0.80, a file is more than 0.1 below the library's figure, a file made
the kit's drawing crash or hang, or a recorded WMF is below its floor.
"""

import argparse
import glob
import json
import os
import resource
import shutil
import statistics
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_DIR = os.path.join(HERE, "..", "..", "selfextract", "wine")
sys.path.insert(0, WINE_DIR)
import session as wine_session  # noqa: E402

SKIPPED = 77
MEDIAN_FLOOR = 0.80
BELOW_LIBRARY = 0.10
# The WMF files GDI records are drawn by the kit alone: their floor.
WMF_FLOOR = 0.80
LONGEST_SIDE = 400
# Limits for each drawing of a stranger's file.
SECONDS = 60
MEMORY = 2 << 30


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def run(command, **kw):
    """(exit status or 'hang', stderr) of a command run with the limits."""
    try:
        r = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=SECONDS, preexec_fn=limited, **kw)
        return r.returncode, r.stderr.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return "hang", ""


def drawing_size(path):
    """The size both sides draw a file at: its frame's (EMF) or bounding box's (WMF)
    shape, the longer side LONGEST_SIDE pixels."""
    with open(path, "rb") as f:
        head = f.read(40)
    width = height = 0
    if len(head) >= 40 and struct.unpack_from("<I", head, 0)[0] == 1:
        left, top, right, bottom = struct.unpack_from("<4i", head, 24)
        width, height = right - left, bottom - top
    elif len(head) >= 14 and struct.unpack_from("<I", head, 0)[0] == 0x9AC6CDD7:
        left, top, right, bottom = struct.unpack_from("<4h", head, 6)
        width, height = right - left, bottom - top
    width, height = abs(width), abs(height)
    if width == 0 or height == 0 or max(width, height) > 1000 * min(width, height):
        return LONGEST_SIDE, LONGEST_SIDE
    scale = LONGEST_SIDE / max(width, height)
    return max(1, round(width * scale)), max(1, round(height * scale))


def overlap(tool, reference, other):
    status, err = run([tool, "compare", reference, other])
    if status != 0:
        return None
    r = subprocess.run([tool, "compare", reference, other], capture_output=True, text=True)
    return float(r.stdout.strip())


def start_session(args):
    if args.session:
        with open(args.session) as f:
            state = json.load(f)
        if "skip" in state:
            print("SKIPPED: " + state["skip"])
            sys.exit(SKIPPED)
        return state, None
    directory = os.path.abspath(args.session_dir or args.work.rstrip("/") + "-wine")
    try:
        wine_session.start(directory)
    except SystemExit as e:
        if e.code == SKIPPED:
            sys.exit(SKIPPED)
        raise
    with open(os.path.join(directory, "session.json")) as f:
        return json.load(f), directory


def gdi(state, exe, arguments):
    env = wine_session.wine_environment(state["prefix"], state["display"])
    return subprocess.run([state["wine64"], exe] + arguments, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=1800)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--overlap", required=True)
    p.add_argument("--gdi", required=True)
    p.add_argument("--corpus", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--session")
    p.add_argument("--session-dir")
    p.add_argument("--check", action="store_true")
    p.add_argument("--require-library", action="store_true")
    args = p.parse_args()

    if not os.path.isdir(os.path.join(args.corpus, "emf")):
        print("SKIPPED: no metafile corpus at %s (emf/ and emf-corrupted/ of real files)"
              % os.path.abspath(args.corpus))
        return SKIPPED
    library = shutil.which("emf2svg-conv") and shutil.which("rsvg-convert")
    if not library and args.require_library:
        print("FAILED: emf2svg-conv and rsvg-convert are missing (packages emf2svg, "
              "librsvg2-bin; scripts/setup-debian.sh installs them)")
        return 1

    shutil.rmtree(args.work, ignore_errors=True)
    for sub in ("gdi", "kit", "library", "wmf"):
        os.makedirs(os.path.join(args.work, sub))
    state, own_session = start_session(args)
    try:
        made = gdi(state, args.gdi, ["make-wmf", windows_path(os.path.join(args.work, "wmf"))])
        if made.returncode != 0:
            print("FAILED: GDI recorded no WMF files: " + made.stderr)
            return 1
        real = sorted(glob.glob(os.path.join(args.corpus, "emf", "*.emf")))
        corrupted = sorted(glob.glob(os.path.join(args.corpus, "emf-corrupted", "*.emf")))
        wmf = sorted(glob.glob(os.path.join(args.work, "wmf", "*.wmf")))
        files = [(f, "emf") for f in real] + [(f, "corrupted") for f in corrupted] + \
                [(f, "wmf") for f in wmf]

        def out(sub, path, ext):
            return os.path.join(args.work, sub, os.path.basename(path) + ext)

        # One Wine program draws them all; when a file brings GDI itself down, the
        # drawing goes on after it.
        jobs = []
        for path, _ in files:
            w, h = drawing_size(path)
            jobs.append([windows_path(path), windows_path(out("gdi", path, ".bmp")), str(w),
                         str(h)])
        while jobs:
            gdi(state, args.gdi, ["render"] + [a for job in jobs for a in job])
            done = [os.path.exists(out("gdi", path, ".bmp")) for path, _ in files]
            first_missing = next((i for i, d in enumerate(done[len(files) - len(jobs):])
                                  if not d), None)
            if first_missing is None:
                break
            jobs = jobs[first_missing + 1:]
    finally:
        if own_session:
            wine_session.stop(own_session)

    rows = []
    faults = []
    for path, group in files:
        name = os.path.relpath(path, args.corpus) if group != "wmf" else "wmf/" + \
            os.path.basename(path)
        w, h = drawing_size(path)
        reference = out("gdi", path, ".bmp")
        status, err = run([args.overlap, "draw", path, str(w), str(h), out("kit", path, ".png")])
        ours = None
        if status == "hang":
            faults.append("%s: the kit's drawing did not end in %d s" % (name, SECONDS))
        elif status != 0:
            faults.append("%s: the kit's drawing failed (%s) %s" % (name, status, err.strip()[-300:]))
        elif os.path.exists(reference):
            ours = overlap(args.overlap, reference, out("kit", path, ".png"))
        theirs = None
        if library and group != "wmf" and os.path.exists(reference):
            svg = out("library", path, ".svg")
            png = out("library", path, ".png")
            if run(["emf2svg-conv", "-p", "-i", path, "-o", svg])[0] == 0 and \
                    run(["rsvg-convert", "-w", str(w), "-h", str(h), "-b", "white", "-o", png,
                         svg])[0] == 0:
                theirs = overlap(args.overlap, reference, png)
            else:
                theirs = 0.0
        rows.append((name, group, ours, theirs))

    def fmt(v):
        return "   -  " if v is None else "%6.3f" % v

    print("%-52s %6s %6s %6s" % ("file", "ours", "lib", "diff"))
    for name, group, ours, theirs in rows:
        diff = None if ours is None or theirs is None else ours - theirs
        print("%-52s %s %s %s" % (name, fmt(ours), fmt(theirs), fmt(diff)))
    real_rows = [r for r in rows if r[1] == "emf"]
    ours_median = statistics.median([r[2] or 0.0 for r in real_rows]) if real_rows else 0.0
    theirs_all = [r[3] for r in real_rows if r[3] is not None]
    print("median over %d real EMF files: ours %.3f, library %s" %
          (len(real_rows), ours_median,
           "%.3f" % statistics.median(theirs_all) if theirs_all else "-"))

    for fault in faults:
        print("FAILED: " + fault)
    if not args.check:
        return 0
    drawing_faults = list(faults)
    if ours_median < MEDIAN_FLOOR:
        faults.append("median %.3f is below %.2f" % (ours_median, MEDIAN_FLOOR))
    for name, group, ours, theirs in rows:
        if group == "emf" and ours is not None and theirs is not None and \
                ours < theirs - BELOW_LIBRARY:
            faults.append("%s: %.3f, more than %.2f below the library's %.3f" %
                          (name, ours, BELOW_LIBRARY, theirs))
        if group == "wmf" and (ours or 0.0) < WMF_FLOOR:
            faults.append("%s: %.3f, below %.2f" % (name, ours or 0.0, WMF_FLOOR))
    for fault in faults[len(drawing_faults):]:
        print("FAILED: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
