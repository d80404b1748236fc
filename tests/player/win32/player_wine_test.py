"""The Windows player (run.exe) under Wine, on the Wine session's display.

Full set (the 64-bit build of the player's sources): two linked pages written by
make_test_pages. The first page's window has the page's size and colour, its RGB label
and its BMP picture (named caf\\xe9.bmp in the page) at their places, as the Linux
player draws them when one is given (--linux-player); a real click on its button makes a
folder and shows the second page in the same window; a click there brings up the
message box, which is answered, and Exit ends the player with status 0. A damaged page
gives a box and status 1 with the file and line on standard error. A hostile page (a
picture claiming 30000x30000 pixels, an action showing its page 300 times) costs
bounded time and memory, and so do metafile bombs (an EMF and a WMF of 200,000
page-sized ellipses each).

--smoke (the shipped 32-bit player, under emulation here): the first page's window and
the damaged page only.

--comp (comp.exe of the kit): the same two pages made into a Windows package with
comp.exe --target windows, started under Wine as a Windows user would start it; the
stub extracts and starts the shipped player, whose window is then used as above. A
Windows comp.exe runs under Wine too, with its own default target, and packs the stub
given with --stub and the player given with --player. With --sign the Linux comp.exe
signs the package with a throw-away certificate (osslsigncode), which osslsigncode
verify accepts, and the signed package is used the same way.
"""

import argparse
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import json

import driver

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(driver.__file__))))
import signing  # noqa: E402

# The player's window and the boxes of its page are titled by the first page (no caption
# is given); the box of a page that cannot be shown, before any window, by the player.
TITLE = r"^(firstpag\.qmx|Quom Player)$"


SHOT_DISPLAY = []


def fail(message):
    """Ends the test as failed, with a picture of the screen as it was."""
    if SHOT_DISPLAY:
        shot = driver.Display(SHOT_DISPLAY[0]).screenshot("failure", always=True)
        message += " (screen: %s)" % shot
    print("FAIL: " + message)
    sys.exit(1)


class Screen:
    def __init__(self, display):
        self.display = driver.Display(display)

    def windows(self, pid):
        # Without pid, started by a package's stub: any window of that title.
        by_pid = [] if pid is None else ["--pid", str(pid)]
        return self.display.xdotool("search", "--onlyvisible", *by_pid, "--name",
                                    TITLE).split()

    def wait_windows(self, pid, count, timeout, process=None, ended=None):
        """The windows once there are count of them. When the process ends first: fails,
        or with ended (a list) appends what it wrote there and returns None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.windows(pid)
            if len(found) >= count:
                return found
            if process is not None and pid is not None and process.poll() is not None:
                error = process.stderr.read().decode("utf-8", "replace") if process.stderr else ""
                what = "status %s, it wrote %r" % (process.returncode, error)
                if ended is None:
                    fail("the player ended (%s) before its window came" % what)
                ended.append(what)
                return None
            time.sleep(0.3)
        if process is not None and process.poll() is None:
            process.kill()  # it would hold the display for the tests after this one
            process.wait()
        fail("no %d window(s) titled %r in %d s" % (count, TITLE, timeout))

    def pixels(self, window):
        """The window's pixels as (width, height, bytes of RGB)."""
        ppm = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=self.display.env,
                             capture_output=True, timeout=60).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match:
            fail("no screenshot of window %s" % window)
        width, height = int(match.group(1)), int(match.group(2))
        return width, height, ppm[match.end():]


def pixel(shot, x, y):
    width, _, data = shot
    at = (y * width + x) * 3
    return tuple(data[at:at + 3])


def page_area(shot, colour):
    """The bounding box (left, top, width, height) of the pixels of the page's colour:
    the client area, wherever the window's frame puts it."""
    width, height, data = shot
    xs, ys = [], []
    target = bytes(colour)
    for y in range(0, height):
        row = data[y * width * 3:(y + 1) * width * 3]
        start = 0
        first = None
        last = None
        while True:
            at = row.find(target, start)
            if at < 0:
                break
            if at % 3 == 0:
                if first is None:
                    first = at // 3
                last = at // 3
            start = at + 1
        if first is not None:
            xs += [first, last]
            ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def wait_for_page(screen, window, page, timeout):
    """The page's client area once the window shows it at its size."""
    deadline = time.monotonic() + timeout
    area = None
    while time.monotonic() < deadline:
        area = page_area(screen.pixels(window), page["colour"])
        if area and (area[2], area[3]) == tuple(page["size"]):
            return area
        time.sleep(0.5)
    fail("the window did not show the page of size %s in colour %s (found %s)"
         % (page["size"], page["colour"], area))


def check_spots(shot, origin, spots, who):
    for x, y, colour in spots:
        got = pixel(shot, origin[0] + x, origin[1] + y)
        if list(got) != colour:
            fail("%s: pixel (%d, %d) of the page is %s, not %s" % (who, x, y, got, colour))


def click(screen, window, area, point):
    # A window just resized to a new page takes a moment before Wine passes it clicks.
    time.sleep(1)
    screen.display.xdotool("mousemove", "--window", window, str(area[0] + point[0]),
                           str(area[1] + point[1]), "click", "1")


def linux_drawing(linux_player, folder, display, layout):
    """The Linux player's window of the same first page: the same spots, same colours."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([linux_player], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        screen = Screen(display)
        windows = screen.wait_windows(process.pid, 1, 60, process)
        area = wait_for_page(screen, windows[0], layout["first"], 30)
        check_spots(screen.pixels(windows[0]), area, layout["first"]["spots"], "Linux player")
    finally:
        process.kill()
        process.wait()


def run_player(session, player, folder, args=()):
    runner = driver.WineRunner(session)
    # Without the relay channel the driver's answering uses: standard error holds only
    # what the player writes.
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    return subprocess.Popen([runner.loader_for(player), player, *args], cwd=folder, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def start_player(screen, session, player, folder, timeout, args=()):
    """Starts the player and returns it with its first window (the page's, or a box).
    Right after another program of the session ended, Wine may fail to give a new
    process its windows for a moment; a player that ends before any window is started
    again, twice at most, and the test fails with what each start wrote."""
    ended = []
    for _ in range(3):
        process = run_player(session, player, folder, args)
        found = screen.wait_windows(process.pid, 1, timeout, process, ended)
        if found:
            return process, found[0]
        time.sleep(2)
    fail("the player ended before its window came, each of %d times: %s"
         % (len(ended), "; ".join(ended)))


def ends(process, timeout):
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the player did not end in %d s" % timeout)
    return process.returncode


def is_windows_program(path):
    with open(path, "rb") as f:
        return f.read(2) == b"MZ"


def start_package(args, session, pages):
    """Makes the Windows package of the pages and starts it; returns the stub's process
    and the folder it extracts into."""
    work = os.path.dirname(pages)
    package = os.path.join(work, "pages.exe")
    extracted = os.path.join(work, "extracted")
    runner = driver.WineRunner(session)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    if is_windows_program(args.comp):
        native = driver.native_path
        made = subprocess.run([runner.loader_for(args.comp), args.comp, "--pages", native(pages),
                               "--first", "firstpag.qmx", "-o", native(package), "--folder",
                               native(extracted), "--stub", native(args.stub), "--player",
                               native(args.player)],
                              env=env, capture_output=True, text=True, timeout=900)
    else:
        signed = []
        if args.sign:
            cert, key = signing.throwaway_certificate(work)
            signed = ["--sign-with", cert, "--sign-key", key]
        made = subprocess.run([args.comp, "--pages", pages, "--first", "firstpag.qmx", "-o",
                               package, "--target", "windows", "--folder",
                               driver.native_path(extracted), *signed],
                              capture_output=True, text=True)
    if made.returncode != 0:
        fail("comp.exe --target windows: status %d: %s" % (made.returncode, made.stderr))
    if args.sign:
        if not signing.verifies(package, cert):
            fail("osslsigncode verify refuses the package comp.exe signed")
        print("signed package: %d bytes" % os.path.getsize(package))
    stub = subprocess.Popen([runner.loader_for(package), package], cwd=work, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    return stub, extracted


def own_folder(prefix):
    """A new folder for a run's pages, removed when the test program ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, folder, True)
    return folder


def two_pages(args, session, timeout):
    work = own_folder("quom-wine-player-")
    pages = os.path.join(work, "pages")
    layout = json.loads(subprocess.run([args.pages, pages], check=True, capture_output=True,
                                       text=True).stdout)
    if args.linux_player:
        linux_drawing(args.linux_player, pages, session["display"], layout)
    screen = Screen(session["display"])
    if args.comp:
        process, folder = start_package(args, session, pages)
        pid = None
    else:
        process, window = start_player(screen, session, args.player, pages, timeout)
        folder, pid = pages, process.pid
    try:
        if args.comp:
            window = screen.wait_windows(None, 1, timeout, process)[0]
        first = layout["first"]
        area = wait_for_page(screen, window, first, timeout)
        check_spots(screen.pixels(window), area, first["spots"], "Windows player")
        if args.smoke:
            return
        click(screen, window, area, first["button"])
        second = layout["second"]
        area = wait_for_page(screen, window, second, 30)
        if not os.path.isdir(os.path.join(folder, "made")):
            fail("the click did not make the folder")
        click(screen, window, area, second["button"])
        boxes = [w for w in screen.wait_windows(pid, 2, 30, process) if w != window]
        screen.display.press(boxes[0], "Return")
        if pid is None:
            deadline = time.monotonic() + 30
            while screen.windows(None) and time.monotonic() < deadline:
                time.sleep(0.3)
            if screen.windows(None):
                fail("Exit did not end the package's player")
        else:
            status = ends(process, 30)
            if status != 0:
                fail("Exit ended the player with status %d" % status)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def damaged_page(args, session, timeout):
    folder = own_folder("quom-wine-damaged-")
    subprocess.run([args.pages, folder, "damaged"], check=True, capture_output=True)
    screen = Screen(session["display"])
    process, box = start_player(screen, session, args.player, folder, timeout, ["bad.qmx"])
    try:
        screen.display.press(box, "Return")
        status = ends(process, 60)
        error = process.stderr.read().decode("utf-8", "replace")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    if status != 1:
        fail("a damaged page ended the player with status %d, not 1" % status)
    if not re.search(r"bad\.qmx, line \d+ \(", error):
        fail("no file and line for the damaged page on standard error: %r" % error)


def hostile_page(args, session, timeout):
    """A picture claiming 30000x30000 pixels and an action showing its page 300 times:
    the window comes, the action ends, the player stays within bounded memory."""
    folder = own_folder("quom-wine-hostile-")
    layout = json.loads(subprocess.run([args.pages, folder, "hostile"], check=True,
                                       capture_output=True, text=True).stdout)
    screen = Screen(session["display"])
    process, window = start_player(screen, session, args.player, folder, timeout)
    try:
        area = wait_for_page(screen, window, layout["first"], timeout)
        click(screen, window, area, layout["first"]["button"])
        deadline = time.monotonic() + 60
        while not os.path.isdir(os.path.join(folder, "survived")):
            if process.poll() is not None:
                fail("the player ended (status %s) during the action" % process.returncode)
            if time.monotonic() > deadline:
                fail("300 pages were not shown in 60 s")
            time.sleep(0.3)
        with open("/proc/%d/status" % process.pid) as f:
            peak = [line for line in f if line.startswith("VmHWM:")]
        kib = int(peak[0].split()[1]) if peak else 0
        if kib > 400 * 1024:
            fail("the player took %d MiB at its peak" % (kib // 1024))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def metafile_bombs(args, session, timeout):
    """Guards against a metafile holding the player for minutes: an EMF and a WMF of
    200,000 page-sized ellipses each (a budget of records alone let GDI draw them all)
    and then a green one. The page shows within the usual time, with the first ellipses
    drawn and not the green one, as the Linux player draws it: GDI's playback is paid
    record by record, by pixels as well as records."""
    folder = own_folder("quom-wine-bombs-")
    layout = json.loads(subprocess.run([args.pages, folder, "bombs"], check=True,
                                       capture_output=True, text=True).stdout)
    if args.linux_player:
        linux_drawing(args.linux_player, folder, session["display"], layout)
    screen = Screen(session["display"])
    process, window = start_player(screen, session, args.player, folder, timeout)
    try:
        area = wait_for_page(screen, window, layout["first"], timeout)
        check_spots(screen.pixels(window), area, layout["first"]["spots"], "Windows player")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--linux-player", default="")
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--comp", default="")
    parser.add_argument("--stub", default="")
    parser.add_argument("--sign", action="store_true",
                        help="with --comp: the package signed with a throw-away certificate")
    args = parser.parse_args()
    # A package's stub is a 32-bit program, whatever player is given.
    bits = 64 if driver.is_64bit(args.player) and not args.comp else 32
    driver.skip_unless_ready(args.session, bits)
    session = driver.load_session(args.session)
    SHOT_DISPLAY.append(session["display"])
    timeout = 30 if bits == 64 else 240
    two_pages(args, session, timeout)
    if not args.comp:
        damaged_page(args, session, timeout)
    if not args.comp and not args.smoke:
        hostile_page(args, session, timeout)
        metafile_bombs(args, session, timeout)
    print("ok")


if __name__ == "__main__":
    main()
