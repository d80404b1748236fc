"""The web file of the same folder of pages from both kits: the Linux comp.exe and the
Windows comp.exe under Wine, laid out as the Windows kit ships it (the caption face in
compiler\\fonts). Everything in the two files is the same byte for byte (the show's
data, the font cut to the captions, the script, the language) except the pictures'
PNGs, which each system's own drawing makes: the bitmap's pixels are the same, the
metafile's differ where GDI and the Qt metafile player draw edges differently, by at
most METAFILE_BOUND of its pixels. Both files play in headless Chromium and go to the
second page with a click, which then looks the same from both. A folder with MIDI
music is refused by the Windows kit in plain words, and nothing is written.

usage: web_wine_test.py --session FILE --comp COMP.exe --linux-comp comp.exe --face TTF
"""

import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import driver

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import chromium  # noqa: E402
import pages  # noqa: E402
import two_kits_pages  # noqa: E402

# The share of a metafile's pixels GDI and the Qt player may draw differently: the
# rims of outlines and ellipses (measured 0.0 on the test's shapes; see the report).
METAFILE_BOUND = 0.05
DATA_PNG = re.compile(r'"data:image/png;base64,([A-Za-z0-9+/=]*)"')
# The locale both builds run in, so that both name the pages' language alike.
LOCALE = "de_AT.UTF-8"


def images_and_rest(html):
    found = DATA_PNG.findall(html)
    return [base64.b64decode(b) for b in found], DATA_PNG.sub('"data:image/png"', html)


def pixels(png):
    width, height, rows = pages.read_png(png)
    return width, height, [p for row in rows for p in row]


def differing_share(a, b):
    wa, ha, pa = pixels(a)
    wb, hb, pb = pixels(b)
    if (wa, ha) != (wb, hb):
        return 1.0
    return sum(1 for x, y in zip(pa, pb) if x != y) / float(len(pa))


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
    for option in ("--session", "--comp", "--linux-comp", "--face"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    runner = driver.runner_for(args.session, args.comp)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all", LANG=LOCALE, LC_ALL=LOCALE)
    failures = []
    root = tempfile.mkdtemp(prefix="quom-web-wine-")
    try:
        # The Windows kit's compiler folder: comp.exe and the caption face below it.
        kit = os.path.join(root, "kit", "compiler")
        os.makedirs(os.path.join(kit, "fonts"))
        comp = shutil.copy(args.comp, os.path.join(kit, "comp.exe"))
        shutil.copy(args.face, os.path.join(kit, "fonts", "LiberationSerif-Regular.ttf"))

        folder = os.path.join(root, "pages")
        two_kits_pages.write(folder)
        linux_html = os.path.join(root, "linux.html")
        windows_html = os.path.join(root, "windows.html")
        linux = subprocess.run([args.linux_comp, "--target", "web", "--pages", folder, "--first",
                                "un.qmx", "-o", linux_html], capture_output=True, text=True,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG=LOCALE,
                                        LC_ALL=LOCALE))
        status, said = build_windows(runner, env, comp, folder, windows_html)
        if linux.returncode != 0 or status != 0:
            raise AssertionError("builds failed: Linux %d %s | Windows %d %s"
                                 % (linux.returncode, linux.stderr, status, said))
        with open(linux_html, encoding="utf-8") as f:
            linux_images, linux_rest = images_and_rest(f.read())
        with open(windows_html, encoding="utf-8") as f:
            windows_images, windows_rest = images_and_rest(f.read())
        if linux_rest != windows_rest:
            at = next(i for i, (a, b) in enumerate(zip(linux_rest, windows_rest)) if a != b) \
                if any(a != b for a, b in zip(linux_rest, windows_rest)) else min(
                    len(linux_rest), len(windows_rest))
            failures.append("the files differ beyond their pictures, at %d:\nLinux:   %r\n"
                            "Windows: %r" % (at, linux_rest[at - 80:at + 80],
                                             windows_rest[at - 80:at + 80]))
        if '<html lang="de-AT">' not in windows_rest:
            failures.append("the language is not the build machine's: %r" % windows_rest[:80])
        if len(linux_images) != 2 or len(windows_images) != 2:
            failures.append("pictures: %d on Linux, %d on Windows, not 2"
                            % (len(linux_images), len(windows_images)))
        else:
            bitmap = differing_share(linux_images[0], windows_images[0])
            metafile = differing_share(linux_images[1], windows_images[1])
            print("differing pixels: bitmap %.4f, metafile %.4f" % (bitmap, metafile))
            if bitmap != 0:
                failures.append("the bitmap's pixels differ: %.4f of them" % bitmap)
            if metafile > METAFILE_BOUND:
                failures.append("the metafile's pixels differ: %.4f of them, above %.2f"
                                % (metafile, METAFILE_BOUND))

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
            metafile_area = 80 * 60 / float(480 * 320)
            if first > metafile_area * METAFILE_BOUND:
                failures.append("the first page looks different: %.4f of its pixels" % first)

        # MIDI music: refused in a person's words, nothing written.
        music = os.path.join(root, "music")
        two_kits_pages.write(music, midi=True)
        refused_html = os.path.join(root, "music.html")
        status, said = build_windows(runner, env, comp, music, refused_html)
        print("MIDI on Windows: %d, %s" % (status, said.strip()))
        if status == 0 or "MIDI music" not in said or "cannot put into a web page" not in said:
            failures.append("MIDI on Windows: status %d, %r" % (status, said))
        if os.path.exists(refused_html):
            failures.append("MIDI on Windows: %s was written" % refused_html)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
