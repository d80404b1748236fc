#!/usr/bin/env python3
"""Makes the pictures of the manual and the README from the real programs of a build:
each program is started on an X display of its own (Xvfb at 96 dots per inch, no
window manager, so a window's X geometry is its client area), driven with xdotool as
a person would (the editor's Open dialog, its palette, its panel), and its window is
grabbed with ImageMagick's import, cut to the window and written as a small PNG.

    screenshots.py BUILD_DIR [OUT_DIR] [--only NAME ...]

BUILD_DIR is a build tree of the kit (build/default); the pictures go into OUT_DIR,
by default help/manual beside this script, which the build copies beside help.exe and
installs with the manual. `cmake --build build/default --target screenshots` runs it.

Every picture is one entry of SHOTS: a name and a function that gets the session (the
display, a private home folder, the sample show) and returns the PNG's bytes. A
picture of a Windows program is one more entry whose function starts the program
under Wine on the same display with tests/selfextract/wine/session.py's prefix and
grabs its window the same way.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
import pages  # noqa: E402  (the tests' page-file writer)

SCREEN = "1024x768x24"
# Colours as page files hold them: 0x00BBGGRR.
PALE_YELLOW = 0xDCF5FA
LIGHT_BLUE = 0xFADCB4


def rgb(red, green, blue):
    return blue << 16 | green << 8 | red


def landscape_bmp(width, height):
    """A 24-bit picture of a sky, a sun and two hills in a few flat colours."""
    sky, sun, far, near = (150, 200, 240), (250, 210, 60), (90, 160, 90), (50, 120, 60)
    rows = []
    for y in range(height):  # bottom row first, as bitmaps hold them
        top = height - 1 - y
        row = bytearray()
        for x in range(width):
            colour = sky
            if (x - width * 0.72) ** 2 + (top - height * 0.3) ** 2 < (height * 0.13) ** 2:
                colour = sun
            if top > height * 0.62 + 0.25 * height * ((x / width - 0.3) ** 2):
                colour = far
            if top > height * 0.8 - 0.15 * height * (x / width):
                colour = near
            row += bytes((colour[2], colour[1], colour[0]))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = (b"BM" + (54 + len(pixels)).to_bytes(4, "little") + bytes(4) +
              (54).to_bytes(4, "little"))
    info = ((40).to_bytes(4, "little") + width.to_bytes(4, "little", signed=True) +
            height.to_bytes(4, "little", signed=True) + (1).to_bytes(2, "little") +
            (24).to_bytes(2, "little") + bytes(4) + len(pixels).to_bytes(4, "little") +
            (3780).to_bytes(4, "little") * 2 + bytes(8))
    return header + info + pixels


def write_show(folder):
    """The sample show: a first page with a title, a picture and three buttons, and a
    second page it leads to."""
    os.makedirs(folder)
    with open(os.path.join(folder, "sky.bmp"), "wb") as f:
        f.write(landscape_bmp(150, 100))
    intro = pages.Page(width=360, height=250, colour=PALE_YELLOW)
    intro.place("Label", 1, caption="Welcome to the show", left=16, top=12, font=16,
                colour=PALE_YELLOW)
    intro.place("Label", 2, caption="Click a button to go on.", left=16, top=48, font=10,
                colour=PALE_YELLOW)
    intro.place("Picture", 1, left=16, top=80, slot="sky.bmp")
    intro.place("Button", 1, caption="Next page", left=190, top=80, width=150, height=36,
                action="StartPage(second.qmx);")
    intro.place("Button", 2, caption="Say hello", left=190, top=124, width=150, height=36,
                action="Beep();Message(Hello there!);")
    intro.place("Button", 3, caption="Exit", left=190, top=196, width=150, height=36,
                action="Exit();")
    intro.place("Label", 3, caption="Made with Visual Quom++", left=16, top=196, font=8,
                colour=LIGHT_BLUE)
    intro.write(os.path.join(folder, "intro.qmx"))
    second = pages.Page(width=360, height=250, colour=rgb(230, 240, 250))
    second.place("Label", 1, caption="The second page", left=16, top=12, font=16,
                 colour=rgb(230, 240, 250))
    second.place("Button", 1, caption="Back", left=16, top=190, width=120, height=36,
                 action="StartPage(intro.qmx);")
    second.write(os.path.join(folder, "second.qmx"))


class Session:
    """An Xvfb display with a home folder of its own and the sample show in it."""

    def __init__(self, build, work):
        self.build = os.path.abspath(build)
        self.kit = os.path.join(self.build, "kit")
        self.work = work
        # A person's home and show, as the compiler's picture names them.
        self.home = os.path.join(work, "home", "ann")
        self.show = os.path.join(self.home, "Garden tour")
        runtime = os.path.join(work, "runtime")
        os.makedirs(self.home)
        os.makedirs(runtime, 0o700)
        os.makedirs(os.path.join(work, "tmp"))
        write_show(self.show)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-dpi", "96",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = ":" + f.readline().strip()
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "XDG_")) and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(DISPLAY=display, HOME=self.home, XDG_RUNTIME_DIR=runtime,
                        TMPDIR=os.path.join(work, "tmp"), QT_QPA_PLATFORM="xcb",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.programs = []

    def close(self):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
            program.wait()
        self.xvfb.terminate()
        self.xvfb.wait()

    def start(self, program, *args, cwd=None, env=None):
        process = subprocess.Popen([program, *args], cwd=cwd or self.work,
                                   env=dict(self.env, **(env or {})),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.programs.append(process)
        return process

    def stop(self, process):
        process.terminate()
        process.wait()

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                           env=self.env)
        return r.stdout.split() if r.returncode == 0 else []

    def window(self, title, timeout=60):
        """The id of the shown window of that title, once it is there."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title)
            if found:
                return found[-1]
            time.sleep(0.2)
        raise RuntimeError("no window \"%s\" within %d s" % (title, timeout))

    def gone(self, title, timeout=30):
        deadline = time.monotonic() + timeout
        while self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title):
            if time.monotonic() > deadline:
                raise RuntimeError("window \"%s\" stays open" % title)
            time.sleep(0.2)

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        values = dict(v.split("=") for v in self.xdotool("getwindowgeometry", "--shell", window))
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def click(self, window, x, y, button=1):
        """A click at (x, y) of the window's client area."""
        self.xdotool("mousemove", "--window", window, x, y)
        time.sleep(0.1)
        self.xdotool("click", button)
        time.sleep(0.3)

    def drag(self, window, start, end):
        self.xdotool("mousemove", "--window", window, *start)
        self.xdotool("mousedown", 1)
        for step in range(1, 6):
            x = start[0] + (end[0] - start[0]) * step // 5
            y = start[1] + (end[1] - start[1]) * step // 5
            self.xdotool("mousemove", "--window", window, x, y)
            time.sleep(0.05)
        self.xdotool("mouseup", 1)
        time.sleep(0.3)

    def keys(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)
        time.sleep(0.3)

    def type(self, text):
        self.xdotool("type", "--delay", 20, text)

    def grab(self, box):
        """The screen's pixels in box (x, y, width, height), once they stay the same
        for half a second (the program has painted)."""
        x, y, w, h = box
        last = None
        for _ in range(40):
            shot = subprocess.run(
                ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                 "png:-"], capture_output=True, check=True, env=self.env).stdout
            if shot == last:
                return shot
            last = shot
            time.sleep(0.5)
        return last

    def grab_window(self, window):
        self.xdotool("mousemove", 1020, 760)  # the pointer off the window
        return self.grab(self.geometry(window))


def small_png(png):
    """The picture as a PNG of at most 256 colours (window pictures have few), without
    the text chunks that would change with every run."""
    return subprocess.run(
        ["convert", "png:-", "-strip", "+dither", "-colors", "256",
         "-define", "png:compression-level=9", "-define", "png:exclude-chunks=date,time",
         "PNG8:-"], input=png, capture_output=True, check=True).stdout


# ---- the editor ----------------------------------------------------------------------
# Places in the editor's window (client area 560 x 394), from its layout.
OPEN_BUTTON = (104, 28)
BUTTON_TOOL = (54, 78)
PAGE_LEFT, PAGE_TOP = 184, 64
CHANGE_SIZE = (88, 176)
CHOOSER_ARROW = (136, 234)
EVENT_EDITOR = (160, 232)


def editor_with_show(session):
    """The editor started with the sample's first page opened through its Open dialog
    and its "Next page" button selected."""
    editor = session.start(os.path.join(session.kit, "quom"), cwd=session.kit)
    window = session.window("Visual Quom\\+\\+")
    session.click(window, *OPEN_BUTTON)
    session.window("Open Page")
    # Into the show's folder first, as a person goes there.
    session.type(session.show + "/")
    session.keys("Return")
    session.keys("ctrl+a")
    session.type("intro.qmx")
    session.keys("Return")
    session.gone("Open Page")
    session.click(window, PAGE_LEFT + 190 + 20, PAGE_TOP + 80 + 10)  # "Next page"
    time.sleep(0.5)  # the panel shows the selection a tenth of a second later
    return editor, window


def shot_editor(session):
    editor, window = editor_with_show(session)
    try:
        return session.grab_window(window)
    finally:
        session.stop(editor)


def shot_chooser(session):
    """The On Click chooser, opened by its arrow: the editor's window with the list."""
    editor, window = editor_with_show(session)
    try:
        session.click(window, *CHOOSER_ARROW)
        return session.grab_window(window)  # the list lies within the window
    finally:
        session.stop(editor)


def shot_event_editor(session):
    editor, window = editor_with_show(session)
    try:
        session.click(window, *EVENT_EDITOR)
        return session.grab_window(session.window("On Click Event"))
    finally:
        session.stop(editor)


def shot_size_dialog(session):
    editor, window = editor_with_show(session)
    try:
        session.click(window, *CHANGE_SIZE)
        dialog = session.window("Select size")
        session.drag(dialog, (200, 150), (140, 60))  # from the dialog's empty surface
        return session.grab_window(dialog)
    finally:
        session.stop(editor)


def shot_id_dialog(session):
    editor, window = editor_with_show(session)
    try:
        session.click(window, *BUTTON_TOOL)
        return session.grab_window(session.window("Question"))
    finally:
        session.stop(editor)


# ---- the player, the compiler, the help program ---------------------------------------
def shot_player(session):
    player = session.start(os.path.join(session.kit, "run.exe"), "intro.qmx", cwd=session.show)
    try:
        return session.grab_window(session.window("intro.qmx"))
    finally:
        session.stop(player)


def shot_player_full_screen(session):
    """The player started with --full-screen on the whole 1024 x 768 screen, shown at
    half its size."""
    player = session.start(os.path.join(session.kit, "run.exe"), "--full-screen", "intro.qmx",
                           cwd=session.show)
    try:
        window = session.window("intro.qmx")
        width, height = (int(v) for v in SCREEN.split("x")[:2])
        deadline = time.monotonic() + 30
        while session.geometry(window)[2:] != (width, height) and time.monotonic() < deadline:
            time.sleep(0.1)
        session.xdotool("mousemove", width - 1, height - 1)
        shot = session.grab((0, 0, width, height))
        return subprocess.run(["convert", "png:-", "-resize", "50%", "png:-"], input=shot,
                              capture_output=True, check=True).stdout
    finally:
        session.stop(player)


def shot_player_focus(session):
    """The player after Tab twice: the frame on the page's second button in reading
    order."""
    player = session.start(os.path.join(session.kit, "run.exe"), "intro.qmx", cwd=session.show)
    try:
        window = session.window("intro.qmx")
        session.xdotool("windowfocus", "--sync", window)
        session.keys("Tab")
        session.keys("Tab")
        return session.grab_window(window)
    finally:
        session.stop(player)


CHECK_BUTTON = (337, 397)  # in comp.exe's window (560 x 420), from its layout
FOLDER_FIELD = (295, 49)


def shot_compiler(session):
    """comp.exe's window as the editor's Compile starts it, with the show's folder typed
    into the folder field (it starts at the Test folder or the documents folder) and
    Check pressed."""
    editor, _ = editor_with_show(session)
    session.stop(editor)
    compiler = session.start(os.path.join(session.kit, "compiler", "comp.exe"),
                             cwd=os.path.join(session.kit, "compiler"))
    try:
        window = session.window("Compile pages into a package")
        session.click(window, *FOLDER_FIELD)
        session.keys("ctrl+a")
        session.type(session.show)
        session.keys("Tab")
        time.sleep(0.3)
        session.click(window, *CHECK_BUTTON)
        return session.grab_window(window)
    finally:
        session.stop(compiler)


def shot_help(session):
    helper = session.start(os.path.join(session.kit, "help", "help.exe"),
                           cwd=os.path.join(session.kit, "help"))
    try:
        return session.grab_window(session.window("Visual Quom\\+\\+ Help.*"))
    finally:
        session.stop(helper)


# ---- the kit's setup ---------------------------------------------------------------------
def shot_setup_page(session):
    """The kit package's setup page, as the kit package's build writes it."""
    stage = os.path.join(session.work, "setup-page")
    os.makedirs(stage)
    subprocess.run([os.path.join(session.build, "packaging", "kit_setup_page"),
                    os.path.join(stage, "firstpag.qmx"), "quom"], check=True)
    player = session.start(os.path.join(session.kit, "run.exe"),
                           os.path.join(stage, "firstpag.qmx"), cwd=stage)
    try:
        return session.grab_window(session.window("Quom Player"))
    finally:
        session.stop(player)


def shot_setup(session):
    """The setup's window as it opens, for a person whose home folder is /home/you."""
    setup = session.start(os.path.join(session.kit, "quom-setup"), env={"HOME": "/home/you"})
    try:
        return session.grab_window(session.window("Quom kit setup"))
    finally:
        session.stop(setup)


SHOTS = [
    ("editor.png", shot_editor),
    ("editor-chooser.png", shot_chooser),
    ("editor-id-dialog.png", shot_id_dialog),
    ("editor-size-dialog.png", shot_size_dialog),
    ("editor-event-editor.png", shot_event_editor),
    ("player.png", shot_player),
    ("player-full-screen.png", shot_player_full_screen),
    ("player-focus.png", shot_player_focus),
    ("compiler.png", shot_compiler),
    ("help.png", shot_help),
    ("setup-page.png", shot_setup_page),
    ("setup.png", shot_setup),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("out", nargs="?", default=os.path.join(SOURCE, "help", "manual"))
    parser.add_argument("--only", nargs="*", default=None, help="names of pictures to make")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if shutil.which(tool) is None:
            sys.exit("screenshots: %s is missing (scripts/setup-debian.sh installs it)" % tool)
    for program in ("kit/quom", "kit/run.exe", "kit/compiler/comp.exe", "kit/help/help.exe",
                    "kit/quom-setup", "packaging/kit_setup_page"):
        if not os.access(os.path.join(args.build, program), os.X_OK):
            sys.exit("screenshots: %s/%s is not built" % (args.build, program))
    chosen = [(n, f) for n, f in SHOTS if args.only is None or n in args.only]
    # A fixed folder, so that the folder comp.exe's window names is the same at every
    # run and tells nothing of the machine's build tree; kept until the next run, to
    # look at.
    work = os.path.join(tempfile.gettempdir(), "quom-screenshots")
    shutil.rmtree(work, ignore_errors=True)
    session = Session(args.build, work)
    try:
        for name, take in chosen:
            png = small_png(take(session))
            with open(os.path.join(args.out, name), "wb") as f:
                f.write(png)
            print("%s: %d bytes" % (name, len(png)))
    finally:
        session.close()


if __name__ == "__main__":
    main()
