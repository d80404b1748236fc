#!/usr/bin/env python3
"""Draws one corpus of pages with each program that shows pages and compares the
drawings with the Linux player's: the editor's design surface, the Linux player from
its runtime on the bare-desktop root, the Windows player under Wine and the web file
in headless Chromium, all at 96 dots per inch and scale 1.

    python3 bench/page_looks.py [BUILD_DIR [CORPUS]] [--session SESSION_JSON]
                                [--check MIN_CAPTIONS] [--work DIR] [--charts N]
                                [--no-build] [--drawings DIR]

BUILD_DIR is a configured build of the default preset (build/default), CORPUS the
folder of real metafiles (../shared/metafiles); its charts go on pages of their own.
The corpus: every item kind, captions of every font size 8 to 32 with accents of code
page 1252, labels of every colour kind (RGB and system colours), BMP, ICO, WMF (with
the face names drawing programs write) and EMF pictures.

For each page and each program it prints whether every item's box (the drawn
rectangle of the item, found as the pixels unlike the page's colour that hang together
with its corner) is at the same place and size as the Linux player's, to the pixel, and
the ink overlap of the captions and of the pictures with the Linux player's
(intersection over union inside the Linux player's boxes, each drawing's ink widened
by one pixel; the ink of all captions of a page taken together, and of all pictures).

The programs on the build machine (the editor, comp.exe writing the web file) run with
a fontconfig that knows the faces of fonts-dejavu-core alone, as on a bare desktop. The Windows player is the
64-bit build of its sources (windows/x86_64/run.exe), faster under Wine than the shipped
32-bit one. The Linux player needs root (a chroot of scripts/bare-root.sh's root).
Without --session a Wine session of its own is started (its prefix kept under the
work folder). --check MIN fails (status 1) when an item's box differs in the editor or
Chromium, differs by more than a pixel under Wine (GDI rounds some widths and heights
its own way), the editor's ink is not the Linux player's pixel for pixel, or a page's
caption overlap is below MIN in any program; a missing tool skips (77).
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "selfextract", "wine"))
sys.path.insert(0, os.path.join(ROOT, "tests", "player", "win32"))

import pages  # noqa: E402

SKIPPED = 77
PAGE_COLOUR = 0x00C8E0D0  # 0x00BBGGRR: a green-grey no item has
PROGRAMS = ("editor", "wine", "chromium")
# How far (pixels) --check lets a box of the Windows player be from the Linux player's.
WINE_BOX_PIXELS = 1
CHARTS = ["test-002.emf", "test-005.emf", "test-011.emf", "test-020.emf", "test-044.emf",
          "test-059.emf", "test-083.emf", "test-110.emf", "test-119.emf", "test-146.emf"]
# The faces of a bare desktop (fonts-dejavu-core), all that fontconfig is told of.
BARE_FACES = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
              "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"]
BARE_FONTS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>%s</dir>
  <cachedir>%s</cachedir>
</fontconfig>
"""


def rgb(value):
    return value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF


# --- the corpus ---------------------------------------------------------------------

def ico():
    """A 32x32 true-colour icon, opaque, of four coloured quarters."""
    pixels = b""
    for y in range(32):  # bottom-up
        for x in range(32):
            colour = [(30, 90, 200), (220, 60, 40), (40, 160, 70), (240, 200, 40)][
                (y >= 16) * 2 + (x >= 16)]
            pixels += bytes([colour[2], colour[1], colour[0], 255])
    mask = b"\0" * (4 * 32)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    body = info + pixels + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(body),
                                                      22) + body


WMF_FACES = [  # (face, pitch and family): names drawing programs write, and others
    ("Arial", 0x22), ("Times New Roman", 0x12), ("Courier New", 0x31), ("Helvetica", 0x22),
    ("Microsoft Sans Serif", 0x22), ("Book Antiqua", 0x12), ("Lucida Console", 0x31),
    ("Tahoma", 0x22)]


def wmf():
    """A placeable metafile, 300x170 at 96 units per inch: a frame and a line of text in
    each face of WMF_FACES."""
    records = []

    def record(function, *words, raw=b""):
        params = b"".join(struct.pack("<h", w) for w in words) + raw
        records.append(struct.pack("<IH", 3 + len(params) // 2, function) + params)

    record(0x020B, 0, 0)  # SetWindowOrg
    record(0x020C, 170, 300)  # SetWindowExt
    record(0x02FC, raw=struct.pack("<HIH", 0, 0x00F0F8FF, 0))  # a pale brush: object 0
    record(0x012D, 0)
    record(0x041B, 169, 299, 0, 0)  # Rectangle
    record(0x0102, 1)  # SetBkMode transparent
    for n, (face, family) in enumerate(WMF_FACES):
        name = face.encode("cp1252").ljust(32, b"\0")
        record(0x02FB, -15, 0, 0, 0, 400,
               raw=bytes([0, 0, 0, 0, 0, 0, 0, family]) + name)  # object 1
        record(0x012D, 1)
        text = ("%s: Größe 123" % face).encode("cp1252")
        record(0x0521, len(text), raw=text + (b"\0" if len(text) % 2 else b"")
               + struct.pack("<hh", 4 + 20 * n, 6))
        record(0x01F0, 1)  # DeleteObject
    record(0x0000)
    body = b"".join(records)
    words = (18 + len(body)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 2, max(len(r) for r in records) // 2, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 300, 170, 96, 0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack("<H", placeable[i:i + 2])[0]
    return placeable + struct.pack("<H", checksum) + header + body


def emf_size(data):
    left, top, right, bottom = struct.unpack("<4i", data[24:40])
    return round((right - left) * 96 / 2540), round((bottom - top) * 96 / 2540)


class Layout:
    """Items flowed into columns on a page of the given size."""

    def __init__(self, page, gap=10):
        self.page, self.gap = page, gap
        self.x = self.y = gap
        self.column = 0
        self.next_id = {"Button": 1, "Label": 1, "Picture": 1}

    def put(self, kind, room_width, room_height, **values):
        """Places the next item of kind in a room of the given size."""
        if self.y + room_height + self.gap > self.page.height:
            self.x += self.column + self.gap
            self.y, self.column = self.gap, 0
        item_id = self.next_id[kind]
        self.next_id[kind] += 1
        self.page.place(kind, item_id, left=self.x, top=self.y, **values)
        self.y += room_height + self.gap
        self.column = max(self.column, room_width)
        return pages.item_name(kind, item_id)


def label_estimate(caption, size):
    pixels = round(size * 96 / 72)
    return int(0.62 * pixels * len(caption)) + 8, int(1.25 * pixels) + 6


def caption_for(size):
    return ("%d pt: Été à Größe, Œuvre ½ €" if size <= 14 else "%d: Été Größe €") % size


def make_corpus(folder, corpus, charts):
    """Writes the pages and their pictures; returns {page file: Page}."""
    made = {}
    for name, sizes, buttons in (("captions-a.qmx", range(8, 21), (8, 10, 12, 14)),
                                 ("captions-b.qmx", range(21, 33), (16, 20, 24, 28, 32))):
        page = pages.Page(760, 560, PAGE_COLOUR)
        layout = Layout(page)
        for size in sizes:
            caption = caption_for(size)
            width, height = label_estimate(caption, size)
            layout.put("Label", width, height, caption=caption, font=size, colour=0xFFFFFF)
        for size in buttons:
            width, height = (120, 36) if size <= 14 else (9 * size, 2 * size)
            layout.put("Button", width, height, caption="Ça va %d" % size, font=size, width=width,
                       height=height)
        made[name] = page
    page = pages.Page(640, 420, PAGE_COLOUR)
    layout = Layout(page)
    colours = [0xFFFFFF, 0x80FFFF, 0xFFC0C0, 0xC0C0FF, 0x00FFFF, 0xC0C0C0,
               -2147483633, -2147483643, -2147483624, -2147483626, -2147483629, -2147483635]
    for colour in colours:
        caption = "Couleur %d: Fête" % (colour if colour >= 0 else colour & 0xFF)
        layout.put("Label", *label_estimate(caption, 10), caption=caption, colour=colour)
    for caption in ("OK", "Äpfel", "Weiter »", "Zurück"):
        layout.put("Button", 65, 41, caption=caption)
    made["colours.qmx"] = page

    page = pages.Page(640, 420, PAGE_COLOUR)
    layout = Layout(page)
    with open(os.path.join(folder, "picture.bmp"), "wb") as f:
        f.write(pages.bmp(48, 32, (200, 40, 40)))
    with open(os.path.join(folder, "picture.ico"), "wb") as f:
        f.write(ico())
    with open(os.path.join(folder, "faces.wmf"), "wb") as f:
        f.write(wmf())
    layout.put("Picture", 48, 32, slot="picture.bmp")
    layout.put("Picture", 32, 32, slot="picture.ico")
    layout.put("Picture", 300, 170, slot="faces.wmf")
    layout.put("Label", *label_estimate("Bild à côté", 12), caption="Bild à côté", font=12,
               colour=0xFFFFFF)
    made["pictures.qmx"] = page

    for n, chart in enumerate(CHARTS[:charts]):
        source = os.path.join(corpus, "emf", chart)
        with open(source, "rb") as f:
            data = f.read()
        width, height = emf_size(data)
        shutil.copyfile(source, os.path.join(folder, chart))
        page = pages.Page(width + 20, height + 60, PAGE_COLOUR)
        page.place("Picture", 1, left=10, top=10, slot=chart)
        page.place("Label", 1, left=10, top=height + 24, caption="Graphique %d" % (n + 1),
                   font=12, colour=0xFFFFFF)
        made["chart-%02d.qmx" % (n + 1)] = page
    for name, page in made.items():
        page.write(os.path.join(folder, name))
    return made


def items_file(page, path):
    """The page's colour and its shown items, for page_looks_compare."""
    with open(path, "w") as f:
        f.write("page %d %d %d\n" % rgb(page.colour))
        for (kind, item_id), item in sorted(page.items.items()):
            if item["top"] != pages.HIDDEN:
                f.write("%s %s %d %d\n" % (pages.item_name(kind, item_id), kind.lower(),
                                           item["left"], item["top"]))


# --- the programs -------------------------------------------------------------------

def bare_fonts_environment(work):
    cache = os.path.join(work, "fontconfig-cache")
    os.makedirs(cache, exist_ok=True)
    faces = os.path.join(work, "bare-fonts")
    shutil.rmtree(faces, ignore_errors=True)
    os.makedirs(faces)
    for face in BARE_FACES:
        os.symlink("/usr/share/fonts/truetype/dejavu/" + face, os.path.join(faces, face))
    conf = os.path.join(work, "bare-fonts.conf")
    with open(conf, "w") as f:
        f.write(BARE_FONTS % (faces, cache))
    return dict(os.environ, FONTCONFIG_FILE=conf, QT_QPA_PLATFORM="offscreen")


def draw_editor(build, folder, names, out, env):
    tool = os.path.join(build, "bench", "page_looks", "editor_page_grab")
    for name in names:
        subprocess.run([tool, os.path.join(folder, name), os.path.join(out, name + ".png")],
                       env=env, check=True, capture_output=True, timeout=300)


def draw_linux(build, folder, names, out, env):
    comp = os.path.join(build, "kit", "compiler", "comp.exe")
    package = os.path.join(out, "corpus.package")
    subprocess.run([comp, "--pages", folder, "--first", names[0], "-o", package], env=env,
                   check=True, capture_output=True, timeout=600)
    r = subprocess.run(["bash", os.path.join(ROOT, "bench", "page_looks_bare.sh"), build, ROOT,
                        package, out] + list(names), capture_output=True, text=True, timeout=1800)
    if r.returncode == SKIPPED:
        print(r.stdout.strip())
        sys.exit(SKIPPED)
    if r.returncode != 0:
        raise RuntimeError("the bare-desktop run failed: %s%s" % (r.stdout, r.stderr))


def write_ppm(path, shot, area):
    width, _, data = shot
    x, y, w, h = area
    rows = b"".join(data[((y + row) * width + x) * 3:((y + row) * width + x + w) * 3]
                    for row in range(h))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + rows)


def draw_wine(build, folder, names, made, out, session):
    import player_wine_test as shown
    player = os.path.join(build, "windows", "x86_64", "run.exe")
    screen = shown.Screen(session["display"])
    for name in names:
        page = made[name]
        layout = {"size": [page.width, page.height], "colour": list(rgb(page.colour))}
        process, window = shown.start_player(screen, session, player, folder, 120, [name])
        try:
            area = shown.wait_for_page(screen, window, layout, 60)
            time.sleep(1)
            write_ppm(os.path.join(out, name + ".ppm"), screen.pixels(window), area)
        finally:
            process.kill()
            process.wait()


def draw_chromium(build, folder, names, made, out, env):
    import chromium
    comp = os.path.join(build, "kit", "compiler", "comp.exe")
    html = os.path.join(out, "corpus.html")
    subprocess.run([comp, "--target", "web", "--pages", folder, "--first", names[0], "-o", html],
                   env=env, check=True, capture_output=True, timeout=600)
    with chromium.Browser(1000, 800) as browser:
        for name in names:
            page = made[name]
            # A window of the page's size: a larger one shows the page scaled.
            browser.set_viewport(max(page.width, 1), max(page.height, 1))
            browser.load(html, "#" + name)
            browser.wait_for('document.fonts.status === "loaded"')
            time.sleep(0.3)
            with open(os.path.join(out, name + ".png"), "wb") as f:
                f.write(browser.screenshot(page.width, page.height))


def start_wine(args, work):
    import session as wine_session
    if args.session:
        with open(args.session) as f:
            state = json.load(f)
        if "skip" in state:
            print("SKIPPED: " + state["skip"])
            sys.exit(SKIPPED)
        return state, None
    directory = os.path.join(work, "wine")
    try:
        wine_session.start(directory)
    except SystemExit as e:
        if e.code == SKIPPED:
            sys.exit(SKIPPED)
        raise
    with open(os.path.join(directory, "session.json")) as f:
        return json.load(f), directory


# --- the comparison -----------------------------------------------------------------

def drawing(out, program, name):
    for path in (os.path.join(out, program, name + ".png"), os.path.join(out, program, name + ".ppm")):
        if os.path.exists(path):
            return path
    raise RuntimeError("no drawing of %s by %s" % (name, program))


def compare(build, out, program, name):
    tool = os.path.join(build, "bench", "page_looks", "page_looks_compare")
    r = subprocess.run([tool, drawing(out, "linux", name), drawing(out, program, name),
                        os.path.join(out, name + ".items")], capture_output=True, text=True,
                       check=True)
    result = {"boxes": 0, "differ": [], "captions": [0, 0], "pictures": [0, 0]}
    for line in r.stdout.splitlines():
        f = line.split()
        item, kind = f[0], f[1]
        ref, box = f[2:6], f[6:10]
        if ref == box and ref[0] == "-1":
            continue  # a label on the page's own colour: no box to tell in either drawing
        result["boxes"] += 1
        if ref != box:
            off = max(abs(int(a) - int(b)) for a, b in zip(ref, box))
            if "-1" in (ref[0], box[0]):
                off = 1000  # drawn in one and not told in the other
            result["differ"].append(("%s %s/%s" % (item, "x".join(ref[2:]), "x".join(box[2:])),
                                     off))
        pool = result["pictures" if kind == "picture" else "captions"]
        pool[0] += int(f[10])
        pool[1] += int(f[11])
    return result


def ratio(pool):
    return pool[0] / pool[1] if pool[1] else None


def figure(value):
    return "-" if value is None else "%.3f" % value


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "default"))
    p.add_argument("corpus", nargs="?", default=os.path.join(ROOT, "..", "shared", "metafiles"))
    p.add_argument("--session")
    p.add_argument("--check", type=float)
    p.add_argument("--work")
    p.add_argument("--charts", type=int, default=len(CHARTS))
    p.add_argument("--drawings", help="compare the drawings an earlier run left in this folder")
    p.add_argument("--no-build", action="store_true",
                   help="use the programs as they are built (a build of other sources)")
    args = p.parse_args()
    build = os.path.abspath(args.build)
    if args.drawings:
        out = os.path.abspath(args.drawings)
        names = sorted(n[:-len(".items")] for n in os.listdir(out) if n.endswith(".items"))
        sys.exit(report(build, out, names, args.check))
    work = os.path.abspath(args.work or os.path.join(build, "bench", "page_looks", "run"))
    for tool in ("Xvfb", "xdotool", "import", "unzip"):
        if shutil.which(tool) is None:
            print("SKIPPED: %s is missing (scripts/setup-debian.sh)" % tool)
            sys.exit(SKIPPED)
    if os.geteuid() != 0:
        print("SKIPPED: the Linux player runs in a chroot of the bare desktop, which needs root")
        sys.exit(SKIPPED)
    if not os.path.isdir(os.path.join(args.corpus, "emf")):
        print("SKIPPED: no metafile corpus at %s" % args.corpus)
        sys.exit(SKIPPED)
    if not args.no_build:
        subprocess.run(["cmake", "--build", build, "--target", "editor_page_grab", "page_looks_compare",
                        "comp_exe", "linux_runtime", "quom_windows_x86_64"], check=True,
                       stdout=subprocess.DEVNULL)

    shutil.rmtree(os.path.join(work, "out"), ignore_errors=True)
    folder = os.path.join(work, "out", "pages")
    out = os.path.join(work, "out")
    os.makedirs(folder)
    made = make_corpus(folder, args.corpus, args.charts)
    names = sorted(made)
    for name in names:
        items_file(made[name], os.path.join(out, name + ".items"))
    for program in ("linux",) + PROGRAMS:
        os.makedirs(os.path.join(out, program))
    env = bare_fonts_environment(work)

    state, own_session = start_wine(args, work)
    try:
        draw_editor(build, folder, names, os.path.join(out, "editor"), env)
        draw_linux(build, folder, names, os.path.join(out, "linux"), env)
        draw_wine(build, folder, names, made, os.path.join(out, "wine"), state)
        draw_chromium(build, folder, names, made, os.path.join(out, "chromium"), env)
    finally:
        if own_session:
            import session as wine_session
            wine_session.stop(own_session)

    sys.exit(report(build, out, names, args.check))


def report(build, out, names, check):
    """Prints the table; with check, returns 1 when a box differs or a page's captions
    agree less than check."""
    print("Against the Linux player on the bare desktop: items whose box is the same / all; "
          "ink overlap of the captions, of the pictures")
    print("| page | " + " | ".join("%s boxes | captions | pictures" % p for p in PROGRAMS) + " |")
    print("|---|" + "---|---|---|" * len(PROGRAMS))
    failures, notes = [], []
    totals = {p: {"boxes": 0, "same": 0, "captions": [0, 0], "pictures": [0, 0]} for p in PROGRAMS}
    for name in names:
        cells = []
        for program in PROGRAMS:
            r = compare(build, out, program, name)
            t = totals[program]
            t["boxes"] += r["boxes"]
            t["same"] += r["boxes"] - len(r["differ"])
            for pool in ("captions", "pictures"):
                t[pool][0] += r[pool][0]
                t[pool][1] += r[pool][1]
            cells += ["%d/%d" % (r["boxes"] - len(r["differ"]), r["boxes"]),
                      figure(ratio(r["captions"])), figure(ratio(r["pictures"]))]
            for d, off in r["differ"]:
                # The Windows player draws with GDI, which rounds some letters' widths
                # and a font's height its own way, and paints a metafile picture's
                # whole box white first: a pixel is allowed there.
                if check is not None and off <= WINE_BOX_PIXELS and program == "wine":
                    notes.append("%s, %s: %s box differs by %d pixel" % (name, program, d, off))
                    continue
                failures.append("%s, %s: %s box differs (Linux/%s)" % (name, program, d, program))
            captions = ratio(r["captions"])
            if check is not None and captions is not None and captions < check:
                failures.append("%s, %s: caption overlap %.3f below %.3f" %
                                (name, program, captions, check))
            # The editor draws with the player's own code: the same pixels.
            if check is not None and program == "editor" and (r["captions"][0] != r["captions"][1]
                                                              or r["pictures"][0] != r["pictures"][1]):
                failures.append("%s, editor: not the Linux player's pixels" % name)
        print("| %s | %s |" % (name[:-4], " | ".join(cells)))
    cells = []
    for program in PROGRAMS:
        t = totals[program]
        cells += ["%d/%d" % (t["same"], t["boxes"]), figure(ratio(t["captions"])),
                  figure(ratio(t["pictures"]))]
    print("| all | %s |" % " | ".join(cells))
    print("drawings in %s" % out)
    for n in notes:
        print("note: " + n)
    for f in failures:
        print(("FAIL: " if check is not None else "note: ") + f)
    return 1 if check is not None and failures else 0


if __name__ == "__main__":
    main()
