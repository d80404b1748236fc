"""The web file of the same folder of pages from both kits: the Linux comp.exe and the
Windows comp.exe under Wine, laid out as the Windows kit ships it (the caption face in
compiler\\fonts, the sound font in compiler\\midi). Everything in the two files is the
same byte for byte (the show's data, the font cut to the captions, the MIDI music and
the instruments cut for it, the wave sound, the script) except the pictures'
PNGs, which each system's own drawing makes: the bitmap's pixels are the same, the
metafile's differ where GDI and the Qt metafile player draw edges differently, by at
most METAFILE_BOUND of its pixels, nearly all of them rims one pixel apart. Both files
play in headless Chromium and go to the second page with a click; the pages look the
same from both but for the metafile's box.

usage: web_wine_test.py --session FILE --comp COMP.exe --linux-comp comp.exe --face TTF
                        --sound-font SF2
"""

import argparse
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import driver

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import chromium  # noqa: E402
import two_kits_pages  # noqa: E402

# The share of a metafile's pixels GDI and the Qt player may draw differently, and of
# those whose colour is not even one pixel away in the other drawing. Measured on the
# test's shapes: 6.0% differ (an ellipse's rim and a wide pen's bottom edge lie one
# pixel apart), 0.04% beyond one pixel.
METAFILE_BOUND = 0.08
METAFILE_SHIFTED_BOUND = 0.005
METAFILE_BOX = (300, 100, 80, 60)  # left, top, width, height on the first page
DATA_PNG = re.compile(r'"data:image/png;base64,([A-Za-z0-9+/=]*)"')
LANG = re.compile(r'<html lang="([^"]*)">')


def images_and_rest(html):
    """The pictures' PNGs, the language, and the rest of the file."""
    found = DATA_PNG.findall(html)
    language = LANG.search(html).group(1)
    rest = LANG.sub('<html lang="">', DATA_PNG.sub('"data:image/png"', html), count=1)
    return [base64.b64decode(b) for b in found], language, rest


def pixels(png):
    """(width, height, [(r, g, b, a), ...]) of an 8-bit RGB or RGBA PNG of any filter:
    the pictures' transparency compared too."""
    at, idat = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour_type in (2, 6), (depth, colour_type)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    step = 3 if colour_type == 2 else 4
    raw, stride, out = zlib.decompress(idat), width * step, []
    previous = bytearray(stride)
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            guess = (0, a, b, (a + b) // 2)[kind] if kind < 4 else min(
                (abs(b - c), 0, a), (abs(a - c), 1, b), (abs(a + b - 2 * c), 2, c))[2]
            row[i] = (row[i] + guess) & 0xFF
        out += [tuple(row[x:x + step]) + ((255,) if step == 3 else ()) for x in range(0, stride, step)]
        previous = row
    return width, height, out


def differing_share(a, b):
    wa, ha, pa = pixels(a)
    wb, hb, pb = pixels(b)
    if (wa, ha) != (wb, hb):
        return 1.0
    return sum(1 for x, y in zip(pa, pb) if x != y) / float(len(pa))


def shifted_share(a, b):
    """The share of a's pixels whose colour is nowhere within one pixel of the same
    place in b, and the other way round, whichever is larger."""
    (width, height, pa), (_, _, pb) = pixels(a), pixels(b)

    def beyond(one, other):
        count = 0
        for y in range(height):
            for x in range(width):
                colour = one[y * width + x]
                if colour == other[y * width + x]:
                    continue
                near = {other[v * width + u] for v in range(max(0, y - 1), min(height, y + 2))
                        for u in range(max(0, x - 1), min(width, x + 2))}
                count += colour not in near
        return count
    return max(beyond(pa, pb), beyond(pb, pa)) / float(width * height)


def outside_box(png, box):
    width, height, rows = pixels(png)
    left, top, w, h = box
    return [p for i, p in enumerate(rows)
            if not (left <= i % width < left + w and top <= i // width < top + h)]


def build_windows(runner, env, comp, folder, out):
    r = subprocess.run([runner.loader_for(comp), comp, "--target", "web", "--pages",
                        driver.native_path(folder), "--first", "un.qmx", "-o",
                        driver.native_path(out)], env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=runner.run_timeout)
    return r.returncode, r.stderr.decode("utf-8", "replace")


def played(html):
    """The first page's and, after a click on its first button, the second page's
    screenshots."""
    with chromium.Browser(480, 320) as browser:
        browser.load(html)
        browser.wait_for('document.fonts.status === "loaded"')
        browser.wait_for('[...document.images].every(i => i.complete)')
        first = browser.screenshot(480, 320)
        rect = browser.evaluate('(() => { const r = document.querySelector(\'[data-name="Button1"]\')'
                                '.getBoundingClientRect(); return [r.left + r.width / 2,'
                                ' r.top + r.height / 2]; })()')
        browser.click(*rect)
        browser.wait_for('quomPlayer.shownPage() === "deux.qmx"')
        browser.wait_for('!quomPlayer.busy()')
        second = browser.screenshot(480, 320)
        asked = [r for r in browser.requests() if not r.startswith(("file://", "data:"))]
    return first, second, asked


def main():
    parser = argparse.ArgumentParser()
    for option in ("--session", "--comp", "--linux-comp", "--face", "--sound-font"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    runner = driver.runner_for(args.session, args.comp)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    failures = []
    root = tempfile.mkdtemp(prefix="quom-web-wine-")
    try:
        # The Windows kit's compiler folder: comp.exe, the caption face below it and the
        # sound font where the kit carries it, in the runtime of its Linux part.
        kit = os.path.join(root, "kit", "compiler")
        midi = os.path.join(kit, "linux", "quom-runtime", "midi")
        os.makedirs(os.path.join(kit, "fonts"))
        os.makedirs(midi)
        comp = shutil.copy(args.comp, os.path.join(kit, "comp.exe"))
        shutil.copy(args.face, os.path.join(kit, "fonts", "LiberationSerif-Regular.ttf"))
        shutil.copy(args.sound_font, os.path.join(midi, "TimGM6mb.sf2"))

        folder = os.path.join(root, "pages")
        two_kits_pages.write(folder, midi=True)
        linux_html = os.path.join(root, "linux.html")
        windows_html = os.path.join(root, "windows.html")
        linux = subprocess.run([args.linux_comp, "--target", "web", "--pages", folder, "--first",
                                "un.qmx", "-o", linux_html], capture_output=True, text=True,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen",
                                        LC_ALL=driver.WINE_LOCALE))
        status, said = build_windows(runner, env, comp, folder, windows_html)
        if linux.returncode != 0 or status != 0:
            raise AssertionError("builds failed: Linux %d %s | Windows %d %s"
                                 % (linux.returncode, linux.stderr, status, said))
        with open(linux_html, encoding="utf-8") as f:
            linux_images, linux_language, linux_rest = images_and_rest(f.read())
        with open(windows_html, encoding="utf-8") as f:
            windows_images, windows_language, windows_rest = images_and_rest(f.read())
        if "data:audio/midi;base64," not in windows_rest:
            failures.append("the Windows file carries no MIDI music")
        if linux_rest != windows_rest:
            at = next(i for i, (a, b) in enumerate(zip(linux_rest, windows_rest)) if a != b) \
                if any(a != b for a, b in zip(linux_rest, windows_rest)) else min(
                    len(linux_rest), len(windows_rest))
            failures.append("the files differ beyond their pictures, at %d:\nLinux:   %r\n"
                            "Windows: %r" % (at, linux_rest[at - 80:at + 80],
                                             windows_rest[at - 80:at + 80]))
        # Both machines run in the C locale, which names English (Wine adds its country).
        print("languages: Linux %s, Windows %s" % (linux_language, windows_language))
        if linux_language != "en" or windows_language.split("-")[0] != "en":
            failures.append("languages: Linux %r, Windows %r" % (linux_language, windows_language))
        if len(linux_images) != 2 or len(windows_images) != 2:
            failures.append("pictures: %d on Linux, %d on Windows, not 2"
                            % (len(linux_images), len(windows_images)))
        else:
            bitmap = differing_share(linux_images[0], windows_images[0])
            metafile = differing_share(linux_images[1], windows_images[1])
            shifted = shifted_share(linux_images[1], windows_images[1])
            print("differing pixels: bitmap %.4f, metafile %.4f (beyond one pixel %.4f)"
                  % (bitmap, metafile, shifted))
            if bitmap != 0:
                failures.append("the bitmap's pixels differ: %.4f of them" % bitmap)
            if metafile > METAFILE_BOUND or shifted > METAFILE_SHIFTED_BOUND:
                failures.append("the metafile's pixels differ: %.4f of them, above %.3f, or "
                                "%.4f beyond one pixel, above %.3f"
                                % (metafile, METAFILE_BOUND, shifted, METAFILE_SHIFTED_BOUND))

        if chromium.find_chromium() is None:
            print("chromium is not installed: the files are not played")
        else:
            linux_shots = played(linux_html)
            windows_shots = played(windows_html)
            for kit_name, shots in (("Linux", linux_shots), ("Windows", windows_shots)):
                if shots[2]:
                    failures.append("the %s file asked for %s" % (kit_name, shots[2]))
            # The second page has no pictures: the two files draw it alike.
            if pixels(linux_shots[1]) != pixels(windows_shots[1]):
                failures.append("the second page looks different from the two files")
            first = differing_share(linux_shots[0], windows_shots[0])
            print("first page, differing screen pixels: %.4f" % first)
            if outside_box(linux_shots[0], METAFILE_BOX) != outside_box(windows_shots[0],
                                                                         METAFILE_BOX):
                failures.append("the first page looks different outside the metafile")

    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
