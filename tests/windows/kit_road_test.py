"""The Windows kit as a Windows person walks it, under Wine with the shipped 32-bit
programs, driven with real clicks and keys (xdotool) on the Wine session's display.

The road: the kit package quom-kit.exe, started in a downloads folder, extracts into
the temporary folder and its player shows the setup page; Install starts setup.exe,
whose window shows the per-user programs folder; its Install puts the kit there, the
Start-menu shortcuts (the editor, Help, Uninstall, working in the documents folder)
into the person's Programs folder and the uninstall entry into the registry; its Start
the editor starts the installed quom.exe; a page is made (a button placed and given a
caption) and saved into a folder of the documents folder; Compile starts the installed
comp.exe, which is given that folder and builds a Windows package of it; that package,
started, extracts and its player shows the page; the installed comp.exe's command line
builds a Linux package of the folder, the Linux comp.exe's (--linux-comp) byte for byte; Help starts the installed help.exe,
which finds a word of the manual; the uninstall entry's command removes the kit, the
shortcuts and the entry, and leaves the person's files.

The documents folder is a folder of the test's own while it runs (the prefix's
"Documents" leads to the home folder of the machine otherwise).

Each 32-bit program starts in about a minute where qemu-i386 runs Wine's 32-bit half
(ten programs start here), so the road takes no step it does not need.

usage: kit_road_test.py --session FILE --package quom-kit.exe [--build DIR]
                        [--linux-comp comp.exe]

--build: the build folder, where the kit package (no part of the default build) is
brought up to date first (its target kit_package_windows).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import driver

# The setup page and its boxes are titled by the kit package's caption, as the setup's
# own window is; a show's player window by the package's caption, or by the first page's
# file name where a package has none (the show built on the road, whose one page is
# saved as first.qmx).
SETUP = "Quom kit setup"
PLAYER = "first.qmx"
EDITOR = "Visual Quom++"
COMPILER = "Compile pages into a package"
HELP = "Visual Quom++ Help"
# Client sizes of the windows clicked into: the setup page and the editor's main window.
SETUP_PAGE = (420, 240)
SETUP_WINDOW = (520, 230)
EDITOR_CLIENT = (560, 394)
SHELL_FOLDERS = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"
UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuomKit"


class Road:
    def __init__(self, session, work):
        self.session = session
        self.runner = driver.WineRunner(session, slow=True)
        self.display = self.runner.display
        self.env = dict(self.runner.environment(os.environ), WINEDEBUG="-all")
        self.timeout = self.runner.window_timeout
        self.work = work
        self.started = []  # processes the road started itself
        self.pids = set()  # processes whose windows it met

    def fail(self, message):
        shot = self.display.screenshot("failure", always=True)
        raise AssertionError("%s (screen: %s)" % (message, shot))

    def step(self, text):
        print("%6.1f s  %s" % (time.monotonic() - self.began, text), flush=True)

    def start(self, program, cwd, *arguments):
        process = subprocess.Popen([self.runner.loader_for(program), program, *arguments], cwd=cwd,
                                   env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.started.append(process)
        return process

    def windows(self, title, exact=True):
        pattern = "^" + re.escape(title) + ("$" if exact else "")
        found = self.display.xdotool("search", "--all", "--onlyvisible", "--name",
                                     pattern).split()
        for window in found:
            pid = self.display.xdotool("getwindowpid", window).strip()
            if pid.isdigit():
                self.pids.add(int(pid))
        return found

    def wait(self, title, exact=True, count=1, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while time.monotonic() < deadline:
            found = self.windows(title, exact)
            if len(found) >= count:
                return found
            time.sleep(0.3)
        self.fail("no %d window(s) titled %r in %d s" % (count, title, timeout or self.timeout))

    def size(self, window):
        text = self.display.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))

    def wait_window(self, title, fits, what):
        """A window of that title whose size fits(width, height)."""
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            for window in self.windows(title):
                if fits(*self.size(window)):
                    return window
            time.sleep(0.3)
        self.fail("no %s in %d s" % (what, self.timeout))

    def wait_gone(self, window, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while time.monotonic() < deadline:
            if window not in self.display.xdotool("search", "--onlyvisible", "--name", ".").split():
                return
            time.sleep(0.3)
        self.fail("window %s stayed open" % window)

    def close(self, window):
        pid = int(self.display.xdotool("getwindowpid", window).strip())
        os.kill(pid, signal.SIGKILL)
        self.wait_gone(window)

    def wait_file(self, path, what, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while not (os.path.isfile(path) and os.path.getsize(path) > 0):
            if time.monotonic() > deadline:
                self.fail("%s: no %s" % (what, path))
            time.sleep(0.3)

    def origin(self, window, client):
        """The screen position of a window's client area of that size: Wine draws the
        frame inside the window's X window, the same width on every side."""
        text = self.display.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        left = (int(values["WIDTH"]) - client[0]) // 2
        top = int(values["HEIGHT"]) - client[1] - left
        return int(values["X"]) + left, int(values["Y"]) + top

    def click(self, window, client, x, y):
        left, top = self.origin(window, client)
        self.display.xdotool("mousemove", str(left + x), str(top + y), "click", "1")
        time.sleep(0.3)

    def drag(self, window, client, start, end):
        left, top = self.origin(window, client)
        self.display.xdotool("mousemove", str(left + start[0]), str(top + start[1]),
                             "mousedown", "1")
        time.sleep(0.3)
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        for x, y in (middle, end):
            self.display.xdotool("mousemove", str(left + x), str(top + y))
            time.sleep(0.3)
        self.display.xdotool("mouseup", "1")
        time.sleep(0.3)

    def answer_box(self, owner_title, before):
        """Confirms the box a program shows over its window (titled owner_title)."""
        boxes = [w for w in self.wait(owner_title, count=len(before) + 1) if w not in before]
        self.display.press(boxes[0], "Return")
        self.wait_gone(boxes[0])

    def type_into(self, title, text):
        window = self.wait(title)[0]
        self.display.press(window, "End", "shift+Home")
        self.display.press(window, "Return", typed=text)
        self.wait_gone(window)

    def end(self):
        """Ends the programs started and met so far."""
        for process in self.started:
            if process.poll() is None:
                process.kill()
            process.wait()
        # The programs the kit started (the players, the editor, comp.exe, help.exe).
        for pid in self.pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.started = []
        self.pids = set()


def holds_caption(page):
    with open(page, "rb") as f:
        return b"\r\nHello\r\n" in f.read()


def install_places(road):
    """The kit's folder and its Start-menu folder in the prefix."""
    user = os.path.join(road.session["prefix"], "drive_c", "users", os.environ.get("USER", "root"))
    return (os.path.join(user, "AppData", "Local", "Programs", "Quom kit"),
            os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                         "Programs", "Quom kit"))


def forget_install(road):
    """Takes away what an install of the kit left in the prefix (a road that failed)."""
    for folder in install_places(road):
        shutil.rmtree(folder, ignore_errors=True)
    registry(road, "delete", UNINSTALL_KEY, "/f")


def registry(road, *words):
    return subprocess.run([road.session["wine64"], "reg", *words], env=road.env,
                          capture_output=True, text=True, timeout=600).stdout


def shell_folder(road, value=None):
    """The documents folder's registry value; set to value when one is given."""
    reg = road.session["wine64"]
    if value is None:
        out = subprocess.run([reg, "reg", "query", SHELL_FOLDERS, "/v", "Personal"],
                             env=road.env, capture_output=True, text=True, timeout=600).stdout
        m = re.search(r"Personal\s+REG_\w+\s+(.*)", out)
        return m.group(1).strip() if m else None
    subprocess.run([reg, "reg", "add", SHELL_FOLDERS, "/v", "Personal", "/t", "REG_EXPAND_SZ",
                    "/d", value, "/f"], env=road.env, capture_output=True, check=True,
                   timeout=600)


def linux_package_from_windows(road, installed, show):
    """The installed comp.exe builds a Linux package of the show from the Linux part the
    kit carries, and it is the Linux comp.exe's package of the show byte for byte: the
    kit package and the setup kept the runtime's file times."""
    road.step("a Linux package of the show, by the installed comp.exe's command line")
    comp = os.path.join(installed, "compiler", "comp.exe")
    built = os.path.join(road.work, "show-windows.package")
    wanted = os.path.join(road.work, "show-linux.package")
    common = ["--target", "linux", "--first", "first.qmx"]
    made = subprocess.run(
        [road.runner.loader_for(comp), comp, "--pages", driver.native_path(show), "-o",
         driver.native_path(built), *common], env=road.env, stdin=subprocess.DEVNULL,
        capture_output=True, timeout=road.runner.run_timeout)
    if made.returncode != 0 or not os.path.isfile(built):
        road.fail("the installed comp.exe built no Linux package: %d %r"
                  % (made.returncode, made.stderr[-2000:]))
    subprocess.run([road.linux_comp, "--pages", show, "-o", wanted, *common], check=True,
                   capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    with open(built, "rb") as f, open(wanted, "rb") as g:
        if f.read() != g.read():
            road.fail("the installed comp.exe's Linux package differs from the Linux comp.exe's"
                      " (%d and %d bytes)" % (os.path.getsize(built), os.path.getsize(wanted)))


def walk(road, package):
    downloads = os.path.join(road.work, "Downloads")
    documents = os.path.join(road.work, "Documents")
    show = os.path.join(documents, "show")
    os.makedirs(downloads)
    os.makedirs(show)
    kit_package = os.path.join(downloads, "quom-kit.exe")
    shutil.copy(package, kit_package)

    installed, start_menu = install_places(road)
    road.step("the kit package, started from the downloads folder")
    road.start(kit_package, downloads)
    setup_page = road.wait(SETUP)[0]
    road.step("Install on the setup page: the setup's window")
    road.click(setup_page, SETUP_PAGE, 16 + 94, 110 + 20)
    setup = [w for w in road.wait(SETUP, count=2) if w != setup_page][0]
    road.step("Install in the setup's window")
    road.click(setup, SETUP_WINDOW, 16 + 75, 118 + 15)
    road.wait_file(os.path.join(installed, "install-list.txt"), "the setup's Install")
    if os.listdir(downloads) != ["quom-kit.exe"]:
        road.fail("the kit package wrote beside itself: %s" % os.listdir(downloads))
    for name in ("quom.exe", "run.exe", "setup.exe", os.path.join("compiler", "comp.exe"),
                 os.path.join("compiler", "windows", "tovo.exe"),
                 os.path.join("help", "help.exe"), os.path.join("help", "index.html")):
        copy = os.path.join(installed, name)
        if not os.path.isfile(copy) or os.path.getsize(copy) == 0:
            road.fail("Install did not copy %s" % name)
    if not os.path.isdir(os.path.join(installed, "temp")):
        road.fail("Install made no temp folder")
    documents_native = driver.native_path(documents).encode("utf-16-le")
    for name in ("Quom kit editor.lnk", "Quom kit Help.lnk", "Uninstall Quom kit.lnk"):
        shortcut = os.path.join(start_menu, name)
        if not os.path.isfile(shortcut):
            road.fail("no shortcut %s" % shortcut)
        with open(shortcut, "rb") as f:
            if documents_native not in f.read():
                road.fail("the shortcut %s does not work in the documents folder" % name)
    entry = registry(road, "query", UNINSTALL_KEY, "/v", "UninstallString")
    if "setup.exe" not in entry:
        road.fail("no uninstall entry: %s" % entry)

    road.step("Start the editor, in the setup's window")
    road.click(setup, SETUP_WINDOW, 354 + 75, 118 + 15)
    editor = road.wait(EDITOR)[0]
    road.step("a page: Button3 placed, captioned, saved")
    road.click(editor, EDITOR_CLIENT, 54, 78)          # the button tool
    road.click(road.wait("Question")[0], (329, 208), 84, 140)   # ID 3
    road.drag(editor, EDITOR_CLIENT, (484, 264), (184 + 50, 64 + 30))
    road.click(editor, EDITOR_CLIENT, 88, 154)          # the caption box
    road.display.xdotool("key", "End", "shift+Home")
    road.display.xdotool("type", "--delay", "30", "Hello")
    time.sleep(0.3)
    road.click(editor, EDITOR_CLIENT, 168, 28)          # Save
    road.type_into("Save Page", driver.native_path(os.path.join(show, "first")))
    saved = os.path.join(show, "first.qmx")
    road.wait_file(saved, "Save")
    if not holds_caption(saved):
        road.fail("the saved page has no button captioned Hello")

    road.step("Compile")
    road.click(editor, EDITOR_CLIENT, 360, 28)
    compiler = road.wait(COMPILER)[0]
    road.display.press(compiler, "alt+d")
    road.display.press(compiler, "End", "shift+Home")
    road.display.press(compiler, "Return", typed=driver.native_path(show))
    built = os.path.join(documents, "show.exe")
    road.wait_file(built, "Build")
    road.answer_box(COMPILER, [compiler])
    road.display.press(compiler, "Escape")              # Close
    road.wait_gone(compiler)

    if road.linux_comp:
        linux_package_from_windows(road, installed, show)

    road.step("the setup's windows closed, as the person is done with them")
    # The kit package extracted into the temporary folder, where the package built
    # extracts too: its player's run.exe cannot be replaced while it runs.
    for window in (setup, setup_page):
        road.close(window)

    road.step("the package built, started")
    # The package extracts into the temporary folder (><): the page found there after
    # it is started is the one it carries.
    extracted = os.path.join(road.session["prefix"], "drive_c", "users",
                             os.environ.get("USER", "root"), "Temp", "firstpag.qmx")
    if os.path.exists(extracted):
        os.remove(extracted)
    road.start(built, documents)
    # Its player's window has the page's size (the editor's fresh page, 329 x 241, is
    # the client area inside Wine's frame); the setup page's player is larger.
    shown = road.wait_window(PLAYER, lambda w, h: 329 <= w <= 329 + 16 and 241 <= h <= 241 + 40,
                             "the package's player at the page's size")
    if not (os.path.isfile(extracted) and holds_caption(extracted)):
        road.fail("the package's player shows no page with the button made: %s" % extracted)
    road.display.press(shown, "alt+F4")
    road.wait_gone(shown)

    road.step("Help, and a word found")
    road.click(editor, EDITOR_CLIENT, 296, 28)
    helper = road.wait(HELP + " - ", exact=False)[0]
    road.display.press(helper, "ctrl+f")
    road.display.press(helper, "Return", typed="RenameDone")
    road.wait(HELP + " - The action language", timeout=60)

    road.step("the uninstall entry's command")
    road.end()  # the kit's programs, whose files Windows keeps while they run
    road.start(os.path.join(installed, "setup.exe"), documents, "--uninstall")
    question = road.wait(SETUP)[0]
    road.display.press(question, "Return")              # Yes
    road.wait_gone(question)
    said = road.wait(SETUP)[0]
    road.display.press(said, "Return")
    road.wait_gone(said)
    for left in (installed, start_menu):
        if os.path.exists(left):
            road.fail("the uninstall left %s" % left)
    if "QuomKit" in registry(road, "query", UNINSTALL_KEY):
        road.fail("the uninstall left the uninstall entry")
    if not os.path.isfile(saved):
        road.fail("the uninstall took the person's page")
    road.step("done")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--build", default="")
    parser.add_argument("--linux-comp", default="")
    args = parser.parse_args()
    driver.skip_unless_ready(args.session, 32)
    if args.build:
        made = subprocess.run(["cmake", "--build", args.build, "--target", "kit_package_windows"],
                              capture_output=True, text=True)
        if made.returncode != 0:
            print("FAIL: the kit package was not built:\n" + made.stdout[-3000:] + made.stderr)
            sys.exit(1)
    session = driver.load_session(args.session)
    work = tempfile.mkdtemp(prefix="quom-kit-road-")
    road = Road(session, work)
    road.linux_comp = args.linux_comp
    road.began = time.monotonic()
    documents_before = shell_folder(road)
    shell_folder(road, driver.native_path(os.path.join(work, "Documents")))
    forget_install(road)
    try:
        walk(road, args.package)
    except AssertionError as e:
        print("FAIL: %s" % e)
        sys.exit(1)
    finally:
        road.end()
        forget_install(road)
        shell_folder(road, documents_before or "%USERPROFILE%\\Documents")
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
