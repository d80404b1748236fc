"""The Windows editor (quom.exe) under Wine, beside the Linux editor, on the Wine
session's display (Xvfb, 96 dots per inch in both).

The road, the same clicks at the same client coordinates in both editors: Button3
chosen through the palette and the ID dialog and dragged to (50, 30); a BMP loaded into
Picture01 through "Select Picture" and dragged; the page resized; a caption typed; font
size 20 through its input box; the button sized to 200 x 50 in the size dialog; Label5
given the date marker; Beep();Message(Hi); composed with the chooser and a copy
appended with the event editor; Save. The page file and the picture beside it must be
byte for byte what the Linux editor saves. Then, in the Windows editor: New, Open (by
Alt+O) of the saved page, and Test, which must write the same page and picture into the
kit's temp\\ folder and show the page in the Windows player; Help, Compile without its
folder (the error box) and About; and a page opened, a label selected and the wheel
rolled over the chooser without changing the page (wheel_and_caption_change_nothing);
and, in both editors, a page opened over another with an item selected, typed into and
saved: the panel shows the loaded page's texts (open_shows_the_loaded_item).

Before the road each editor's main window is taken as it starts, side by side in one
picture (layout.png in the test's folder): every control of the window's layout must
stand at the same place with the same size in both, told by the edges it draws.

usage: editor_wine_test.py --session FILE --quom quom.exe --player run.exe
                           [--linux-quom quom] [--probe PROBE.exe] [--keep DIR]
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import driver

MAIN = "Visual Quom++"
# Client sizes of the editor's own windows.
CLIENT_SIZES = {
    MAIN: (560, 394),
    "About Visual Quom++": (281, 164),
    "Question": (329, 208),
    "Select size": (430, 267),
    "On Click Event": (405, 275),
}
PLAYER_TITLE = "firstpag.qmx"  # Test starts the player on its first page, no caption
PICTURE = "sun.bmp"
# Places in the main window's client area.
SURFACE_BARE = (484, 264)     # bare page, away from every item the road places
BACKGROUND = (540, 200)       # the grey background right of the page


def fail(message, display=None):
    if display is not None:
        shot = driver.Display(display).screenshot("failure", always=True)
        message += " (screen: %s)" % shot
    print("FAIL: " + message)
    sys.exit(1)


def bitmap_file(width, height):
    """A small 24-bit bitmap of stripes: a real picture, not the placeholder."""
    row_bytes = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in range(height):
        colour = (0x20, 0xC0, 0xF0) if (y // 4) % 2 else (0xF0, 0x60, 0x10)
        rows += bytes(colour) * width + b"\0" * (row_bytes - width * 3)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + info + rows


class Editor:
    """One editor on the display, driven by xdotool at client coordinates of its windows.
    A window's client area is found from its X geometry and its known client size: Wine
    draws a window's frame inside its X window, Qt's X window is the client area."""

    def __init__(self, name, display, process, native_path, slow, list_opens_on_none):
        self.name = name
        self.list_opens_on_none = list_opens_on_none
        self.display = driver.Display(display)
        self.process = process
        self.native_path = native_path
        self.timeout = 240 if slow else 30
        # Input reaches a program in the order it is given; the pause only lets a
        # program show what it did (a window, the panel's refresh) before the next step
        # looks for it.
        self.pause = 0.3
        self.main = None

    def windows(self, title):
        # --all: the process's windows of that title, not every window of the process.
        found = self.display.xdotool("search", "--all", "--onlyvisible", "--pid",
                                     str(self.process.pid), "--name",
                                     "^" + re.escape(title) + "$")
        return found.split()

    def window(self, title):
        # The main window is the first of its title: the error box has the same one.
        if title == MAIN and self.main is not None:
            return self.main
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            found = self.windows(title)
            if found:
                if title == MAIN:
                    self.main = found[0]
                return found[-1]
            if self.process.poll() is not None:
                fail("%s ended (status %s) before %r came" % (self.name, self.process.returncode,
                                                              title), self.display.env["DISPLAY"])
            time.sleep(0.1)
        fail("%s: no window %r in %d s" % (self.name, title, self.timeout),
             self.display.env["DISPLAY"])

    def gone(self, title):
        deadline = time.monotonic() + self.timeout
        while self.windows(title):
            if time.monotonic() > deadline:
                fail("%s: %r stayed open" % (self.name, title), self.display.env["DISPLAY"])
            time.sleep(0.1)

    def origin(self, title):
        """The screen position of the window's client area."""
        window = self.window(title)
        text = self.display.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        width, height = CLIENT_SIZES[title]
        left = (int(values["WIDTH"]) - width) // 2
        top = int(values["HEIGHT"]) - height - left
        return window, int(values["X"]) + left, int(values["Y"]) + top

    def settle(self):
        """Waits until the windows have done what the last input asked (the property
        panel's refresh comes a tenth of a second after a selection)."""
        time.sleep(self.pause)

    def click(self, title, x, y):
        _, left, top = self.origin(title)
        self.display.xdotool("mousemove", str(left + x), str(top + y), "click", "1")
        self.settle()

    def drag(self, title, start, end):
        _, left, top = self.origin(title)
        self.display.xdotool("mousemove", str(left + start[0]), str(top + start[1]),
                             "mousedown", "1")
        self.settle()
        # Through a point on the way, as a hand moves: the rules take every move.
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.display.xdotool("mousemove", str(left + middle[0]), str(top + middle[1]))
        self.settle()
        self.display.xdotool("mousemove", str(left + end[0]), str(top + end[1]))
        self.settle()
        self.display.xdotool("mouseup", "1")
        self.settle()

    def keys(self, *keys):
        for key in keys:
            self.display.xdotool("key", key)
        self.settle()

    def answer(self, title, text):
        """Types text into the focused field of the window of that title, replacing what
        the field held, and presses Enter; waits until the window has closed."""
        window = self.window(title)
        self.display.xdotool("windowfocus", "--sync", window)
        self.settle()
        self.display.xdotool("key", "End", "shift+Home")
        self.display.xdotool("type", "--delay", "30", text)
        self.settle()
        self.display.xdotool("key", "Return")
        self.gone(title)
        self.settle()

    def choose(self, title, arrow, index):
        """Opens the chooser by its arrow and chooses the entry of that index with the
        keyboard, as each system's list takes it: Windows' list opens on no entry and the
        first Down takes the first, Qt's opens on the first entry. (Home would move the
        field's caret in Windows' chooser rather than go to the list's top.)"""
        self.click(title, *arrow)
        downs = index + 1 if self.list_opens_on_none else index
        self.keys(*(["Down"] * downs), "Return")

    def save_page(self, save_as):
        """Save, typing save_as into "Save Page"; waits for the page file, which is
        written last, and whole or not at all."""
        self.click(MAIN, 168, 28)
        self.answer("Save Page", self.native_path(save_as))
        deadline = time.monotonic() + self.timeout
        while not os.path.isfile(save_as + ".qmx"):
            if time.monotonic() > deadline:
                fail("%s: Save wrote no %s.qmx" % (self.name, save_as),
                     self.display.env["DISPLAY"])
            time.sleep(0.1)

    def shot(self, title):
        """The client area's pixels: (width, height, RGB bytes)."""
        _, left, top = self.origin(title)
        width, height = CLIENT_SIZES[title]
        ppm = subprocess.run(["import", "-window", "root", "-crop",
                              "%dx%d+%d+%d" % (width, height, left, top), "-depth", "8",
                              "ppm:-"], env=self.display.env, capture_output=True,
                             timeout=60).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match:
            fail("%s: no picture of its window" % self.name)
        return int(match.group(1)), int(match.group(2)), ppm[match.end():]

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def road(editor, picture, save_as):
    """The same clicks in either editor; save_as is the name typed into "Save Page"."""
    e = editor
    e.click(MAIN, 54, 78)                    # the button tool
    e.click("Question", 84, 140)             # ID 3: Button3
    e.gone("Question")
    e.drag(MAIN, SURFACE_BARE, (184 + 50, 64 + 30))     # Button3 to (50, 30)
    e.click(MAIN, 118, 78)                   # the picture tool
    e.click("Question", 20, 172)             # ID 11: Picture01
    e.answer("Select Picture", e.native_path(picture))
    e.drag(MAIN, SURFACE_BARE, (184 + 120, 64 + 20))    # Picture01 to (120, 20)
    e.drag(MAIN, BACKGROUND, (500, 330))                # the page to 316 x 266
    e.click(MAIN, 184 + 80, 64 + 50)         # Button3 on the page: selected
    e.click(MAIN, 160, 280)                  # font size "..."
    e.answer("Enter Font Size 8-32", "20")
    # The panel's refresh after the selection has come while the input box waited: it
    # would put the caption into the box again in the middle of the typing.
    e.click(MAIN, 88, 154)                   # the caption box
    e.keys("End", "shift+Home")
    e.display.xdotool("type", "--delay", "30", "Start")
    e.settle()
    e.click(MAIN, 88, 176)                   # Change size(Button Only)
    e.drag("Select size", (300, 100), (8 + 200, 8 + 50))
    e.click("Select size", 184 + 31, 212 + 8 + 19)      # OK
    e.gone("Select size")
    e.click(MAIN, 86, 78)                    # the label tool
    e.click("Question", 148, 140)            # ID 5: Label5
    e.gone("Question")
    e.drag(MAIN, SURFACE_BARE, (184 + 20, 64 + 150))    # Label5 to (20, 150)
    e.click(MAIN, 88, 328)                   # Set Label To Show Date
    e.choose(MAIN, (137, 234), 14)           # "Show Message"
    e.answer("Message:", "Hi")
    e.click(MAIN, 160, 232)                  # "...": the event editor
    e.choose("On Click Event", (385, 18), 14)
    e.answer("Message:", "Hi")
    e.click("On Click Event", 171 + 31, 219 + 8 + 19)   # OK
    e.gone("On Click Event")
    e.save_page(save_as)


# The main window's controls (left, top, width, height in the client area), each drawn
# with edges of its own: the toolbar's buttons, the palette, the property panel's boxes
# and buttons, the swatch and the design surface.
LAYOUT = [
    ("New", (8, 8, 65, 41)), ("Open", (72, 8, 65, 41)), ("Save", (136, 8, 65, 41)),
    ("Test", (200, 8, 65, 41)), ("Help", (264, 8, 65, 41)), ("Compile", (328, 8, 65, 41)),
    ("About", (413, 8, 65, 41)), ("Exit", (485, 8, 65, 41)),
    ("pointer tool", (8, 64, 28, 28)), ("button tool", (40, 64, 28, 28)),
    ("label tool", (72, 64, 28, 28)), ("picture tool", (104, 64, 28, 28)),
    ("caption box", (8, 144, 161, 21)), ("Change size", (8, 168, 161, 17)),
    ("Change Form Color", (8, 184, 161, 17)), ("action chooser", (8, 224, 137, 21)),
    ("action ...", (152, 224, 17, 17)), ("swatch", (40, 248, 105, 17)),
    ("colour ...", (152, 248, 17, 17)), ("font size ...", (152, 272, 17, 17)),
    ("Show Time", (8, 296, 161, 17)), ("Show Date", (8, 320, 161, 17)),
    ("design surface", (184, 64, 329, 241)),
]


def pixel(shot, x, y):
    width, _, data = shot
    at = (y * width + x) * 3
    return data[at:at + 3]


def missing_edges(shot):
    """The controls of LAYOUT whose edge is not where the table puts it: at the middle
    of each side, the pixel on the edge must differ from the one just outside."""
    missing = []
    for name, (left, top, width, height) in LAYOUT:
        right, bottom = left + width - 1, top + height - 1
        mid_x, mid_y = left + width // 2, top + height // 2
        sides = {"top": ((mid_x, top), (mid_x, top - 1)),
                 "bottom": ((mid_x, bottom), (mid_x, bottom + 1)),
                 "left": ((left, mid_y), (left - 1, mid_y)),
                 "right": ((right, mid_y), (right + 1, mid_y))}
        for side, (edge, outside) in sides.items():
            if pixel(shot, *edge) == pixel(shot, *outside):
                missing.append("%s (%s)" % (name, side))
    return missing


def write_ppm(path, shot):
    width, height, data = shot
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + data)


def check_layout(editor, folder):
    """The main window as it starts (main-NAME.ppm in the test's folder), with the edges
    of every control of the layout where the table puts them."""
    # The window may be on the display before all of it is painted.
    deadline = time.monotonic() + editor.timeout
    while True:
        shot = editor.shot(MAIN)
        missing = missing_edges(shot)
        if not missing or time.monotonic() > deadline:
            break
        time.sleep(0.3)
    write_ppm(os.path.join(folder, "main-%s.ppm" % editor.name), shot)
    if missing:
        fail("%s: no edge at %s" % (editor.name, ", ".join(missing)))


def start_windows_editor(session, kit):
    env = driver.wine_environment(os.environ, session["prefix"], session["display"])
    # Where a probe started as help.exe writes the folder it runs in.
    env["TOVO_PROBE_RESULT"] = driver.native_path(os.path.join(kit, "probe.txt"))
    quom = os.path.join(kit, "quom.exe")
    process = subprocess.Popen([session["wine32"], quom], cwd=kit, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    return Editor("windows", session["display"], process, driver.native_path, slow=True,
                  list_opens_on_none=True)


def start_linux_editor(session, quom, folder):
    runtime = os.path.join(folder, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, DISPLAY=session["display"], QT_QPA_PLATFORM="xcb",
               QT_FONT_DPI="96", XDG_RUNTIME_DIR=runtime)
    env.pop("QT_SCALE_FACTOR", None)
    process = subprocess.Popen([os.path.abspath(quom)], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return Editor("linux", session["display"], process, os.path.abspath, slow=False,
                  list_opens_on_none=False)


def same_bytes(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        return a.read() == b.read()


def compare_saves(windows_folder, linux_folder):
    for name in ("road.qmx", PICTURE):
        ours, theirs = os.path.join(windows_folder, name), os.path.join(linux_folder, name)
        for path in (ours, theirs):
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                fail("%s was not saved" % path)
        if not same_bytes(ours, theirs):
            diff = subprocess.run(["diff", "-a", ours, theirs], capture_output=True,
                                  text=True, errors="replace").stdout
            fail("%s differs from what the Linux editor saved:\n%s" % (name, diff[:2000]))


def player_windows(display):
    found = display.xdotool("search", "--onlyvisible", "--name",
                            "^" + re.escape(PLAYER_TITLE) + "$")
    return found.split()


def open_and_test(editor, saved, kit):
    """New, Open of the saved page, Test: the page and its picture in temp\\ are the
    saved ones, and the Windows player shows the page at its size."""
    e = editor
    e.click(MAIN, 40, 28)                    # New
    e.keys("alt+o")                          # Open, by its underlined letter
    e.answer("Open Page", e.native_path(os.path.join(saved, "road.qmx")))
    e.click(MAIN, 232, 28)                   # Test
    deadline = time.monotonic() + e.timeout
    while not player_windows(e.display):
        if time.monotonic() > deadline:
            fail("Test showed no player window", e.display.env["DISPLAY"])
        time.sleep(0.3)
    window = player_windows(e.display)[0]
    try:
        for name, written in (("road.qmx", "firstpag.qmx"), (PICTURE, PICTURE)):
            if not same_bytes(os.path.join(saved, name), os.path.join(kit, "temp", written)):
                fail("Test wrote a temp\\%s other than the saved %s: Open did not read the page "
                     "back whole" % (written, name))
        text = e.display.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        width, height = int(values["WIDTH"]), int(values["HEIGHT"])
        # The player's client area is the page (316 x 266), inside Wine's frame.
        if not (316 <= width <= 316 + 16 and 266 <= height <= 266 + 40):
            fail("the player's window is %dx%d, not the 316x266 page in a frame"
                 % (width, height), e.display.env["DISPLAY"])
    finally:
        pid = e.display.xdotool("getwindowpid", window).strip()
        if pid.isdigit():
            os.kill(int(pid), 9)


def siblings_and_about(editor, kit, probe):
    """Help starts help\\help.exe in its folder; Compile without a compiler\\ folder
    ends in the error box, titled as the program; About shows the About box, which its
    OK button closes."""
    e = editor
    result = os.path.join(kit, "probe.txt")
    os.makedirs(os.path.join(kit, "help"), exist_ok=True)
    shutil.copy(probe, os.path.join(kit, "help", "help.exe"))
    e.click(MAIN, 264 + 32, 28)              # Help
    deadline = time.monotonic() + e.timeout
    while not os.path.isfile(result):
        if time.monotonic() > deadline:
            fail("Help started no help.exe", e.display.env["DISPLAY"])
        time.sleep(0.1)
    with open(result, encoding="latin-1") as f:
        folder = f.readline().strip()
    if folder.rstrip("\\").lower() != e.native_path(os.path.join(kit, "help")).lower():
        fail("help.exe started in %s, not in the help folder" % folder)
    e.click(MAIN, 328 + 32, 28)              # Compile: no compiler folder
    deadline = time.monotonic() + e.timeout
    while len(e.windows(MAIN)) < 2:
        if time.monotonic() > deadline:
            fail("Compile without its folder showed no error box", e.display.env["DISPLAY"])
        time.sleep(0.1)
    box = [w for w in e.windows(MAIN) if w != e.main][0]
    e.display.press(box, "Return")
    while len(e.windows(MAIN)) > 1:
        if time.monotonic() > deadline:
            fail("the error box did not close", e.display.env["DISPLAY"])
        time.sleep(0.1)
    e.click(MAIN, 413 + 32, 28)              # About
    e.window("About Visual Quom++")
    e.click("About Visual Quom++", 109 + 31, 120 + 19)
    e.gone("About Visual Quom++")


def wheel_and_caption_change_nothing(editor, saved, folder):
    """Regression, for two faults the Qt editor had: the mouse wheel over the closed
    action chooser stepped through its entries and composed each one it passed into the
    selected item's action; and selecting an item wrote the caption box's shown text back
    into the item, so a caption holding a lone LF (shown as a blank) became another. A
    page whose Label1 has the caption "a<LF>b" is opened, Label1 selected, the wheel
    rolled over the chooser, and the page saved again: the same bytes."""
    e = editor
    with open(os.path.join(saved, "road.qmx"), "rb") as f:
        lines = f.read().split(b"\r\n")
    # Lines 11, 31 and 51: Label1's caption, left and top.
    lines[10], lines[30], lines[50] = b"a\nb", b"200", b"200"
    pages = os.path.join(folder, "faults")
    os.makedirs(pages, exist_ok=True)
    page = os.path.join(pages, "faults.qmx")
    with open(page, "wb") as f:
        f.write(b"\r\n".join(lines))
    shutil.copy(os.path.join(saved, PICTURE), pages)
    e.click(MAIN, 104, 28)                   # Open
    e.answer("Open Page", e.native_path(page))
    e.click(MAIN, 184 + 203, 64 + 206)       # Label1: selected, its caption shown
    e.click(MAIN, 60, 234)                   # the chooser's field
    _, left, top = e.origin(MAIN)
    e.display.xdotool("mousemove", str(left + 60), str(top + 234))
    for button in ("4", "4", "5", "5", "5"):
        e.display.xdotool("click", button)
    e.settle()
    again = os.path.join(pages, "again")
    e.save_page(again)
    if not same_bytes(page, again + ".qmx"):
        diff = subprocess.run(["diff", "-a", page, again + ".qmx"], capture_output=True,
                              text=True, errors="replace").stdout
        fail("selecting Label1 and rolling the wheel over the chooser changed the page:\n"
             + diff[:2000])


def open_shows_the_loaded_item(editor, saved, folder):
    """Regression: after Open the property panel and the action holder kept the former
    page's texts, so one keystroke in the caption box, or an OK in the event editor, wrote
    them into the page just loaded. A show of two pages: second.qmx's Button1 "Back" leads
    to intro.qmx, whose Button1 "Next page" leads to second.qmx. With second.qmx open and
    Button1 selected, intro.qmx is opened, "!" typed at the caption's end, the event editor
    opened and confirmed, and the page saved: Button1 must be "Next page!" and still lead
    to second.qmx."""
    e = editor
    with open(os.path.join(saved, "road.qmx"), "rb") as f:
        lines = f.read().split(b"\r\n")
    pages = os.path.join(folder, "show-" + e.name)
    os.makedirs(pages, exist_ok=True)
    shutil.copy(os.path.join(saved, PICTURE), pages)
    # Lines 1, 21, 41 and 61: Button1's caption, left, top and action.
    for name, caption, action in (("intro", b"Next page", b"StartPage(second.qmx);"),
                                  ("second", b"Back", b"StartPage(intro.qmx);")):
        lines[0], lines[20], lines[40], lines[60] = caption, b"200", b"200", action
        with open(os.path.join(pages, name + ".qmx"), "wb") as f:
            f.write(b"\r\n".join(lines))
    e.click(MAIN, 104, 28)                   # Open
    e.answer("Open Page", e.native_path(os.path.join(pages, "second.qmx")))
    e.click(MAIN, 184 + 210, 64 + 210)       # Button1: selected, "Back" shown
    e.click(MAIN, 104, 28)                   # Open
    e.answer("Open Page", e.native_path(os.path.join(pages, "intro.qmx")))
    e.click(MAIN, 88, 154)                   # the caption box
    e.keys("End")
    e.display.xdotool("type", "--delay", "30", "!")
    e.settle()
    e.click(MAIN, 160, 232)                  # "...": the event editor
    e.click("On Click Event", 171 + 31, 219 + 8 + 19)   # OK
    e.gone("On Click Event")
    again = os.path.join(pages, "intro-saved")
    e.save_page(again)
    with open(again + ".qmx", "rb") as f:
        written = f.read().split(b"\r\n")
    if written[0] != b"Next page!" or written[60] != b"StartPage(second.qmx);":
        fail("%s: after Open the panel wrote the former page's texts: Button1 is %r with "
             "the action %r" % (e.name, written[0], written[60]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--quom", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--linux-quom", default="")
    parser.add_argument("--probe", default="", help="a Windows program that writes the folder "
                        "it runs in to TOVO_PROBE_RESULT (tovo_command_probe.exe)")
    parser.add_argument("--keep", default="", help="a folder for the pictures and saved files")
    args = parser.parse_args()
    driver.skip_unless_ready(args.session, 32)
    session = driver.load_session(args.session)
    # A kept folder is made afresh: a page saved there before would bring up the
    # question before it is overwritten.
    folder = args.keep or tempfile.mkdtemp(prefix="quom-editor-wine-")
    if args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder, exist_ok=True)
    kit = os.path.join(folder, "kit")
    os.makedirs(os.path.join(kit, "temp"), exist_ok=True)
    shutil.copy(args.quom, os.path.join(kit, "quom.exe"))
    shutil.copy(args.player, os.path.join(kit, "run.exe"))
    pictures = os.path.join(folder, "pictures")
    os.makedirs(pictures, exist_ok=True)
    picture = os.path.join(pictures, PICTURE)
    with open(picture, "wb") as f:
        f.write(bitmap_file(24, 16))

    # One editor at a time: both would open their windows at the same place.
    starts = [("windows", lambda: start_windows_editor(session, kit))]
    if args.linux_quom:
        starts.append(("linux", lambda: start_linux_editor(session, args.linux_quom, folder)))
    saved = {}
    for name, start in starts:
        saved[name] = os.path.join(folder, "saved-" + name)
        os.makedirs(saved[name], exist_ok=True)
        editor = start()
        try:
            check_layout(editor, folder)
            road(editor, picture, os.path.join(saved[name], "road"))
            if name == "windows":
                open_and_test(editor, saved[name], kit)
                if args.probe:
                    siblings_and_about(editor, kit, args.probe)
                wheel_and_caption_change_nothing(editor, saved[name], folder)
            open_shows_the_loaded_item(editor, saved[name], folder)
        finally:
            editor.end()
    if args.linux_quom:
        # Both main windows side by side, for a person to look at.
        subprocess.run(["convert", os.path.join(folder, "main-windows.ppm"),
                        os.path.join(folder, "main-linux.ppm"), "+append",
                        os.path.join(folder, "layout.png")], capture_output=True, timeout=60)
        compare_saves(saved["windows"], saved["linux"])
    else:
        print("no Linux editor given: the saved files are not compared")
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
