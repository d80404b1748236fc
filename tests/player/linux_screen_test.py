"""The Linux player on a 1920x1080 X screen, as a person and a screen reader meet it: a
640x480 page played at its own size, in a window enlarged to twice it, and full
screen. The scaled picture must be the page's own scaled (at a whole factor every
pixel an N x N block but where captions are drawn; full screen the page fills
1440x1080 at 240,0 on black), a click at a scaled item's centre must carry out its
action, Tab, Shift+Tab, Enter and Space typed by xdotool must walk and click the items
in reading order, and the accessible tree read through AT-SPI must hold the window by
its title, every button by its caption and the label as text.

    linux_screen_test.py RUN_EXE

Runs its own D-Bus session (dbus-run-session) and Xvfb. A missing tool skips (77)."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "web"))
import pages  # noqa: E402

SKIPPED = 77
SCREEN = (1920, 1080)
PAGE = (640, 480)
TEAL = (0, 128, 128)
YELLOW = (255, 255, 0)
# The buttons (caption, left, top) and the picture that clicks: each action makes a
# folder named after the item, which is how the test sees it was carried out.
BUTTONS = [("Middle", 300, 200), ("First", 20, 20), ("Second", 400, 20), ("Last", 20, 400)]
PICTURE = ("sunset", 500, 300, 48, 32)
LABEL = ("A note", 200, 100)
# Tab's way through the page: top to bottom, then left to right.
READING_ORDER = ["First", "Second", "Middle", "sunset", "Last"]
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
RUN_EXE = None


def missing_tool():
    for tool in ("Xvfb", "xdotool", "import", "dbus-run-session"):
        if shutil.which(tool) is None:
            return "%s is missing (scripts/setup-debian.sh)" % tool
    if not os.access(BUS_LAUNCHER, os.X_OK):
        return "at-spi2-core is missing (scripts/setup-debian.sh)"
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        return "python3-pyatspi is missing (scripts/setup-debian.sh)"
    return None


def write_page(folder):
    page = pages.Page(PAGE[0], PAGE[1], TEAL[0] | TEAL[1] << 8 | TEAL[2] << 16)
    for i, (caption, left, top) in enumerate(BUTTONS, start=1):
        page.place("Button", i, caption=caption, left=left, top=top,
                   action="Mkdir(%s);" % caption.lower())
    name, left, top, width, height = PICTURE
    page.place("Picture", 1, left=left, top=top, slot=name + ".bmp",
               action="Mkdir(%s);" % name)
    with open(os.path.join(folder, name + ".bmp"), "wb") as f:
        f.write(pages.bmp(width, height, (200, 40, 40)))
    caption, left, top = LABEL
    page.place("Label", 1, caption=caption, left=left, top=top,
               colour=YELLOW[0] | YELLOW[1] << 8 | YELLOW[2] << 16)
    page.write(os.path.join(folder, "firstpag.qmx"))
    # A page whose button says something before it makes its folder.
    os.makedirs(os.path.join(folder, "say"))
    say = pages.Page(PAGE[0], PAGE[1])
    say.place("Button", 1, caption="Say", left=20, top=20,
              action="Message(Hello reader);Mkdir(said);")
    say.write(os.path.join(folder, "say", "firstpag.qmx"))


def wait_for(check, seconds=30, what="it"):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("waited %d s for %s" % (seconds, what))


class Screen:
    """An Xvfb screen of SCREEN's size and the AT-SPI bus of this D-Bus session."""

    def __init__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN,
             "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()
        # On this screen, whatever platform the other tests' environment names.
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        self.bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        for process in (self.bus, self.xvfb):
            process.terminate()
            process.wait()

    def xdotool(self, *words):
        return subprocess.run(["xdotool"] + list(words), env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def shot(self):
        """The screen as rows of (r, g, b), once two shots in a row agree."""
        def grab():
            return subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                  env=self.env, check=True, capture_output=True).stdout
        last = grab()
        for _ in range(50):
            time.sleep(0.1)
            now = grab()
            if now == last:
                return read_ppm(now)
            last = now
        raise AssertionError("the screen did not settle")


def read_ppm(data):
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6" and parts[3] == b"255", parts[:4]
    width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
    return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


class Player:
    """run.exe on the page, its window found and its geometry known."""

    def __init__(self, screen, folder, *words):
        self.screen = screen
        env = dict(screen.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.log = os.path.join(folder, "player.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen([RUN_EXE] + list(words), cwd=folder, env=env,
                                            stdout=log, stderr=log)
        try:
            self.window = wait_for(lambda: self.find_window(), what="the player's window")
        except AssertionError:
            self.process.kill()
            self.process.wait()
            with open(self.log, errors="replace") as log:
                raise AssertionError("no window; the player said:\n" + log.read())

    def find_window(self):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                           env=self.screen.env, capture_output=True, text=True)
        return r.stdout.split()[0] if r.stdout.split() else None

    def geometry(self):
        values = {}
        for line in self.screen.xdotool("getwindowgeometry", "--shell", self.window).split():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def keys(self, *keys):
        self.screen.xdotool("windowfocus", "--sync", self.window, "key", *keys)

    def click(self, x, y):
        self.screen.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the player did not end on SIGTERM")


def fit(area):
    """The scaled page's rectangle and factor on an area, as the player fits it."""
    scale = max(1.0, min(area[0] / PAGE[0], area[1] / PAGE[1]))
    width, height = round(PAGE[0] * scale), round(PAGE[1] * scale)
    return (area[0] - width) // 2, (area[1] - height) // 2, width, height, scale


class LinuxScreenTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="quom-screen-")
        # Run even when the set-up fails half way, unlike tearDownClass.
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        write_page(cls.work)
        cls.screen = Screen()
        cls.addClassCleanup(cls.screen.close)
        # The page at its own size, the picture every scaled one is held against.
        player = Player(cls.screen, cls.work)
        x, y, w, h = player.geometry()
        shot = cls.screen.shot()
        cls.own = [row[x:x + w] for row in shot[y:y + h]]
        player.end()

    def made(self, name):
        path = os.path.join(self.work, name)
        wait_for(lambda: os.path.isdir(path), what="%s's action" % name)
        os.rmdir(path)

    def caption_boxes(self):
        """The page rectangles where captions are drawn: inside the buttons' bevels, and
        the label (measured on the page at its own size: its yellow runs)."""
        boxes = [(left + 2, top + 2, 61, 37) for _, left, top in BUTTONS]
        _, left, top = LABEL
        width = next(i for i in range(PAGE[0] - left) if self.own[top][left + i] != YELLOW)
        height = next(i for i in range(PAGE[1] - top) if self.own[top + i][left] != YELLOW)
        return boxes + [(left, top, width, height)]

    def check_picture(self, shot, area):
        left, top, width, height, scale = fit(area)
        self.assertEqual(self.own[0][0], TEAL)
        for y in range(0, area[1], 5):
            for x in range(0, area[0], 5):
                if not (left <= x < left + width and top <= y < top + height):
                    self.assertEqual(shot[y][x], (0, 0, 0), "black around the page at %d,%d" % (x, y))
        if scale != int(scale):
            # Smooth: the page's colour away from its items, its picture's inside red.
            self.assertEqual(shot[top + 5][left + width - 5], TEAL)
            name, px, py, pw, ph = PICTURE
            cx, cy = left + int((px + pw / 2) * scale), top + int((py + ph / 2) * scale)
            self.assertEqual(shot[cy][cx], (200, 40, 40))
            return
        n = int(scale)
        captions = self.caption_boxes()
        differing = []
        for y in range(height):
            for x in range(width):
                px, py = x // n, y // n
                if shot[top + y][left + x] == self.own[py][px]:
                    continue
                if any(bx <= px < bx + bw and by <= py < by + bh for bx, by, bw, bh in captions):
                    continue
                differing.append((x, y))
        self.assertEqual(differing[:5], [], "%d pixels not the page's scaled" % len(differing))

    def check_clicks(self, player, area):
        left, top, _, _, scale = fit(area)
        for caption, x, y in BUTTONS:
            player.click(left + int((x + 32.5) * scale), top + int((y + 20.5) * scale))
            self.made(caption.lower())
        name, x, y, w, h = PICTURE
        player.click(left + int((x + w / 2) * scale), top + int((y + h / 2) * scale))
        self.made(name)

    def check_keyboard(self, player):
        # Tab to the first item, Enter; on to the second, Space; Shift+Tab back to the
        # first and once more round to the last, the keypad's Enter.
        player.keys("Tab", "Return")
        self.made(READING_ORDER[0].lower())
        player.keys("Tab", "space")
        self.made(READING_ORDER[1].lower())
        player.keys("Tab", "Tab", "Return")
        self.made(READING_ORDER[3].lower())
        player.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "KP_Enter")
        self.made(READING_ORDER[-1].lower())

    def check_reader(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)

        def frame():
            for app in desktop:
                for i in range(app.childCount if app else 0):
                    child = app.getChildAtIndex(i)
                    if child.getRole() == pyatspi.ROLE_FRAME and child.name == "firstpag.qmx":
                        return child
            return None
        window = wait_for(frame, what="the page's window on AT-SPI")
        items = [window.getChildAtIndex(i) for i in range(window.childCount)]
        buttons = [a.name for a in items if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        labels = [a.name for a in items if a.getRole() == pyatspi.ROLE_LABEL]
        self.assertEqual(buttons, READING_ORDER)
        self.assertEqual(labels, [LABEL[0]])
        for a in items:
            if a.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                self.assertTrue(a.getState().contains(pyatspi.STATE_FOCUSABLE), a.name)

    def play(self, area, *words, resize=None):
        player = Player(self.screen, self.work, *words)
        try:
            if resize:
                self.screen.xdotool("windowsize", player.window, str(resize[0]), str(resize[1]))
            wait_for(lambda: player.geometry()[2:] == area, what="the window at %dx%d" % area)
            x, y, w, h = player.geometry()
            shot = self.screen.shot()
            self.check_picture([row[x:x + w] for row in shot[y:y + h]], area)
            self.check_clicks(player, area)
            self.check_keyboard(player)
            self.check_reader()
        finally:
            player.end()

    def test_message_box_read_and_answered(self):
        import pyatspi
        player = Player(self.screen, os.path.join(self.work, "say"))
        try:
            player.click(52, 40)
            desktop = pyatspi.Registry.getDesktop(0)

            def alert():
                for app in desktop:
                    for i in range(app.childCount if app else 0):
                        child = app.getChildAtIndex(i)
                        if child.getRole() == pyatspi.ROLE_ALERT:
                            return child
                return None
            box = wait_for(alert, what="the Message box on AT-SPI")
            self.assertEqual(box.description, "Hello reader")
            parts = [box.getChildAtIndex(i) for i in range(box.childCount)]
            self.assertEqual([(p.getRole(), p.name) for p in parts],
                             [(pyatspi.ROLE_LABEL, "Hello reader"), (pyatspi.ROLE_PUSH_BUTTON, "OK")])
            # Its OK pressed through AT-SPI closes it: the action goes on.
            parts[1].do_action(0)
            self.made(os.path.join("say", "said"))
        finally:
            player.end()

    def test_own_size(self):
        self.play(PAGE)

    def test_enlarged_twice(self):
        self.play((1280, 960), resize=(1280, 960))

    def test_full_screen(self):
        self.assertEqual(fit(SCREEN)[:4], (240, 0, 1440, 1080))
        self.play(SCREEN, "--full-screen")


def main():
    global RUN_EXE
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    RUN_EXE = os.path.abspath(sys.argv[1])
    if not os.environ.get("QUOM_SCREEN_TEST_BUS"):
        if shutil.which("dbus-run-session") is None:
            print("SKIPPED: dbus-run-session is missing (scripts/setup-debian.sh)")
            return SKIPPED
        # pyatspi is Debian's, for Debian's own Python.
        python = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable
        env = dict(os.environ, QUOM_SCREEN_TEST_BUS="1")
        return subprocess.run(["dbus-run-session", "--", python, os.path.abspath(__file__)] +
                              sys.argv[1:], env=env).returncode
    why = missing_tool()
    if why:
        print("SKIPPED: " + why)
        return SKIPPED
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
