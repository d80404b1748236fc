"""The Windows player (run.exe, 64-bit) under Wine on a 1920x1080 screen: full screen and
scaling, the keyboard, and what a screen reader finds.

Pages written by make_test_pages (access): buttons, a label and a picture that act
(each makes a folder of its own), a label and a picture that do not.
- 640x480 in its window: the screen reader (accessible_tree, MSAA) finds the client
  titled by the page and every item in reading order, acting ones as buttons with their
  captions (a picture by its file's name), the others as text and graphic, at their
  places; no item has the focus. Tab walks the buttons in that order (Shift+Tab back),
  the frame shows only once Tab is pressed; Enter and Space run the focused item.
- F11: the window covers the screen, the page 1440x1080 at (240, 0) on black, smoothed
  (2.25x); a click at an item's scaled centre runs it; Escape gives back the window at
  the page's size, pixel for pixel as before.
- 960x540 started with --full-screen: 2x, every pixel outside the captions the 1x pixel
  as a 2x2 block; the screen reader's places are scaled too; a click lands.
"""

import argparse
import json
import os
import subprocess
import time

import driver
import player_wine_test as player
from player_wine_test import fail

SCREEN = (1920, 1080)
BLACK = (0, 0, 0)


def tree(args, session, press=None):
    """What accessible_tree prints: the client, the children, the focus."""
    runner = driver.WineRunner(session)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    made = subprocess.run([runner.loader_for(args.tree), args.tree,
                           *(["--press", press] if press else [])],
                          env=env, capture_output=True, text=True, timeout=180)
    if made.returncode != 0:
        fail("accessible_tree: status %d: %s" % (made.returncode, made.stderr))
    read = {"children": [], "focus": None}
    for line in made.stdout.splitlines():
        words = line.split("\t")
        if words[0] == "client":
            read["client"] = (words[1], words[2])
        elif words[0] == "child":
            read["children"].append({"role": words[1], "focusable": words[2] == "1",
                                     "box": [int(w) for w in words[3:7]], "name": words[7]})
        elif words[0] == "focus":
            read["focus"] = None if words[1] == "-" else int(words[1])
    return read


def wait_until(what, check, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = check()
        if found:
            return found
        time.sleep(0.3)
    fail("%s: not within %d s" % (what, timeout))


def made(folder, name):
    return os.path.isdir(os.path.join(folder, name))


def root_pixels(screen):
    return screen.pixels("root")


def check_tree(read, layout, origin, scale, title):
    """The children as the page's reading order has them, at their places."""
    if read["client"] != ("client", title):
        fail("the client reads as %s, not a client titled %r" % (read["client"], title))
    got = [(c["role"], c["name"]) for c in read["children"]]
    want = [(role, name) for role, name, _, _ in layout["read"]]
    if got != want:
        fail("the screen reader reads %s, not %s" % (got, want))
    for child, (role, name, _, centre) in zip(read["children"], layout["read"]):
        if child["focusable"] != (role == "button"):
            fail("%s: focusable is %s" % (name, child["focusable"]))
        x = origin[0] + int(centre[0] * scale)
        y = origin[1] + int(centre[1] * scale)
        left, top, width, height = child["box"]
        if not (left <= x < left + width and top <= y < top + height):
            fail("%s lies at %s on the screen, not around %s" % (name, child["box"], (x, y)))


def caption_boxes(read, origin, layout):
    """Where captions are drawn, in 1x page pixels: inside a button's raised edges; a
    label and a pixel around it (its text, drawn larger, may come out a pixel wider)."""
    boxes = []
    for c, (_, name, _, _) in zip(read["children"], layout["read"]):
        if name in ("ocean", "sand"):
            continue
        left, top = c["box"][0] - origin[0], c["box"][1] - origin[1]
        right, bottom = left + c["box"][2], top + c["box"][3]
        # Buttons are 65x41 in this page; the rest are labels.
        edge = 2 if (c["box"][2], c["box"][3]) == (65, 41) else -1
        boxes.append((left + edge, top + edge, right - edge, bottom - edge))
    return boxes


def crop(shot, left, top, width, height):
    full_width, _, data = shot
    rows = [data[((top + y) * full_width + left) * 3:((top + y) * full_width + left + width) * 3]
            for y in range(height)]
    return width, height, b"".join(rows)


def compare_scaled(small, large, factor, skip):
    """Every pixel of large (outside the caption boxes) is small's pixel under it."""
    width, height, data = small
    large_width, _, large_data = large
    wrong = 0
    first = None
    for y in range(height * factor):
        sy = y // factor
        for x in range(width * factor):
            sx = x // factor
            if any(l <= sx < r and t <= sy < b for l, t, r, b in skip):
                continue
            at = (sy * width + sx) * 3
            big = (y * large_width + x) * 3
            if large_data[big:big + 3] != data[at:at + 3]:
                wrong += 1
                first = first or (x, y, tuple(large_data[big:big + 3]), tuple(data[at:at + 3]))
    if wrong:
        fail("%d pixels of the %dx page differ from the page's own; the first at %s"
             % (wrong, factor, first))


def start(args, session, size, extra=()):
    folder = player.own_folder("quom-wine-access-")
    layout = json.loads(subprocess.run([args.pages, folder, "access", "%dx%d" % size],
                                       check=True, capture_output=True, text=True).stdout)
    screen = player.Screen(session["display"])
    process, window = player.start_player(screen, session, args.player, folder, 60, list(extra))
    return folder, layout, screen, process, window


def stop(process):
    if process.poll() is None:
        process.kill()
        process.wait()


def keyboard_and_readers(args, session):
    folder, layout, screen, process, window = start(args, session, (640, 480))
    try:
        first = layout["first"]
        player.wait_for_page(screen, window, first, 60)
        before = crop(root_pixels(screen), *player.page_area(root_pixels(screen), first["colour"]))
        origin = player.page_area(root_pixels(screen), first["colour"])[:2]
        read = tree(args, session)
        check_tree(read, layout, origin, 1, "firstpag.qmx")
        if read["focus"] not in (None, 0):
            fail("item %s has the focus before Tab was pressed" % read["focus"])
        buttons = [i + 1 for i, r in enumerate(layout["read"]) if r[0] == "button"]
        # Tab through every button and round to the first; Shift+Tab back to the last.
        for step, want in enumerate(buttons + [buttons[0]]):
            screen.display.press(window, "Tab")
            wait_until("the focus on child %d after Tab %d" % (want, step + 1),
                       lambda: tree(args, session)["focus"] == want)
        shot = crop(root_pixels(screen), origin[0], origin[1], 640, 480)
        if shot == before:
            fail("no focus frame shows after Tab")
        screen.display.press(window, "shift+Tab")
        wait_until("the focus back on the last button",
                   lambda: tree(args, session)["focus"] == buttons[-1])
        # Enter runs the focused item (the last button); Space the first, after Tab.
        screen.display.press(window, "Return")
        wait_until("Enter running " + layout["read"][buttons[-1] - 1][1],
                   lambda: made(folder, layout["read"][buttons[-1] - 1][2]))
        screen.display.press(window, "Tab", "space")
        wait_until("Space running " + layout["read"][buttons[0] - 1][1],
                   lambda: made(folder, layout["read"][buttons[0] - 1][2]))
        # A screen reader presses a button too.
        tree(args, session, press="Go on")
        wait_until("the screen reader pressing Go on", lambda: made(folder, "label"))
    finally:
        stop(process)


def full_screen_by_keys(args, session):
    """F11 to 2.25x and back with Escape; the window's pixels as before."""
    folder, layout, screen, process, window = start(args, session, (640, 480))
    try:
        first = layout["first"]
        player.wait_for_page(screen, window, first, 60)
        area = player.page_area(root_pixels(screen), first["colour"])
        before = crop(root_pixels(screen), *area)
        screen.display.press(window, "F11")
        fit = (240, 0, 1440, 1080)
        wait_until("the page 1440x1080 at (240, 0) after F11",
                   lambda: player.page_area(root_pixels(screen), first["colour"]) == fit)
        shot = root_pixels(screen)
        for x, y in ((0, 0), (239, 540), (1680, 540), (1919, 1079)):
            if player.pixel(shot, x, y) != BLACK:
                fail("full screen: (%d, %d) is %s, not black" % (x, y, player.pixel(shot, x, y)))
        # The ocean picture's halves, smoothed at 2.25x but solid inside.
        for (x, y), colour in (((50, 35), (255, 0, 0)), ((70, 35), (0, 0, 255))):
            got = player.pixel(shot, 240 + int(x * 2.25), int(y * 2.25))
            if got != colour:
                fail("full screen: page pixel (%d, %d) shows as %s, not %s" % (x, y, got, colour))
        read = tree(args, session)
        check_tree(read, layout, (240, 0), 2.25, "firstpag.qmx")
        one = next(r for r in layout["read"] if r[1] == "One")
        screen.display.xdotool("mousemove", str(240 + int(one[3][0] * 2.25)),
                               str(int(one[3][1] * 2.25)), "click", "1")
        wait_until("a click at One's scaled centre", lambda: made(folder, "one"))
        screen.display.press(window, "Escape")
        wait_until("the window back at the page's size after Escape",
                   lambda: crop(root_pixels(screen), *area) == before)
        if process.poll() is not None:
            fail("Escape ended the player")
    finally:
        stop(process)


def whole_factor(args, session):
    """960x540: at 1x in its window, then started full screen at 2x."""
    size = (960, 540)
    folder, layout, screen, process, window = start(args, session, size)
    try:
        first = layout["first"]
        player.wait_for_page(screen, window, first, 60)
        area = player.page_area(root_pixels(screen), first["colour"])
        small = crop(root_pixels(screen), *area)
        skip = caption_boxes(tree(args, session), area[:2], layout)
    finally:
        stop(process)
    folder, layout, screen, process, window = start(args, session, size, ["--full-screen"])
    try:
        wait_until("the page over the whole screen",
                   lambda: player.page_area(root_pixels(screen), first["colour"])
                   == (0, 0) + SCREEN)
        compare_scaled(small, root_pixels(screen), 2, skip)
        read = tree(args, session)
        check_tree(read, layout, (0, 0), 2, "firstpag.qmx")
        three = next(r for r in layout["read"] if r[1] == "Three")
        screen.display.xdotool("mousemove", str(three[3][0] * 2), str(three[3][1] * 2),
                               "click", "1")
        wait_until("a click at Three's scaled centre", lambda: made(folder, "three"))
    finally:
        stop(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--tree", required=True)
    args = parser.parse_args()
    driver.skip_unless_ready(args.session, 64)
    session = driver.load_session(args.session)
    player.SHOT_DISPLAY.append(session["display"])
    width, height = map(int, driver.Display(session["display"]).xdotool(
        "getdisplaygeometry").split())
    if (width, height) != SCREEN:
        fail("the session's screen is %dx%d, not %dx%d" % ((width, height) + SCREEN))
    keyboard_and_readers(args, session)
    full_screen_by_keys(args, session)
    whole_factor(args, session)
    print("ok")


if __name__ == "__main__":
    main()
