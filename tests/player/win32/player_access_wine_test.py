"""The Windows player (run.exe, 64-bit) under Wine on a 1920x1080 screen: full screen and
scaling, the keyboard, and what a screen reader finds.

Pages written by make_test_pages (access): buttons, a label and a picture that act
(each makes a folder of its own), a label and a picture that do not.

The keyboard and the screen reader, on a 640x480 page in its window: the screen reader
(accessible_tree.exe, through MSAA) finds the client titled by the page and every item
in reading order, acting ones as buttons named by their captions (a picture by its
file's name), the others as text and graphic, at their places; no item has the focus.
Tab walks the buttons in that order and round (Shift+Tab back), the frame shows only
once Tab is pressed; Enter and Space, and the screen reader's default action, run them.

Scaling, a table of pages and ways to the whole screen: each page is first shown in its
window at 1x. Full screen (by F11, or started with --full-screen), the page lies where
it fits on black; at whole factors every pixel outside the captions is the 1x pixel as
an N x N block, at others the inside of the picture's halves keeps its colours; the
screen reader's places are scaled; a click at an item's scaled centre runs it. Escape
gives back the window at the page's size, pixel for pixel as before.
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

# Name, page size, how the page reaches the whole screen, where it lies there (left,
# top, width, height), the scale, the item clicked there.
SCALING = [
    ("640x480 by F11, 2.25x", (640, 480), "F11", (240, 0, 1440, 1080), 2.25, "One"),
    ("640x480 started full screen, 2.25x", (640, 480), "--full-screen", (240, 0, 1440, 1080),
     2.25, "ocean"),
    ("960x540 started full screen, 2x", (960, 540), "--full-screen", (0, 0, 1920, 1080), 2,
     "Three"),
    ("480x360 by F11, 3x", (480, 360), "F11", (240, 0, 1440, 1080), 3, "Two"),
]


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


def screen_shot(screen):
    return screen.pixels("root")


def crop(shot, left, top, width, height):
    full_width, _, data = shot
    rows = [data[((top + y) * full_width + left) * 3:((top + y) * full_width + left + width) * 3]
            for y in range(height)]
    return width, height, b"".join(rows)


def check_tree(read, layout, origin, scale):
    """The client titled by the page, the children in reading order at their places."""
    if read["client"] != ("client", "firstpag.qmx"):
        fail("the client reads as %s, not a client titled by the page" % (read["client"],))
    got = [(c["role"], c["name"]) for c in read["children"]]
    want = [(r["role"], r["name"]) for r in layout["read"]]
    if got != want:
        fail("the screen reader reads %s, not %s" % (got, want))
    for child, item in zip(read["children"], layout["read"]):
        if child["focusable"] != (item["role"] == "button"):
            fail("%s: focusable is %s" % (item["name"], child["focusable"]))
        x = origin[0] + int(item["centre"][0] * scale)
        y = origin[1] + int(item["centre"][1] * scale)
        left, top, width, height = child["box"]
        if not (left <= x < left + width and top <= y < top + height):
            fail("%s lies at %s on the screen, not around %s" % (item["name"], child["box"], (x, y)))
        if item["box"] and scale == int(scale):
            want_box = [origin[0] + item["box"][0] * scale, origin[1] + item["box"][1] * scale,
                        item["box"][2] * scale, item["box"][3] * scale]
            if child["box"] != want_box:
                fail("%s lies at %s on the screen, not %s" % (item["name"], child["box"], want_box))


def caption_boxes(read, origin, layout):
    """Where captions are drawn, in page pixels: inside a button's raised edges; a label
    and a pixel around it (its text, drawn larger, may come out a pixel wider)."""
    boxes = []
    for child, item in zip(read["children"], layout["read"]):
        if not item["caption"]:
            continue
        left, top = child["box"][0] - origin[0], child["box"][1] - origin[1]
        right, bottom = left + child["box"][2], top + child["box"][3]
        edge = 2 if item["box"] else -1
        boxes.append((left + edge, top + edge, right - edge, bottom - edge))
    return boxes


def compare_blocks(small, large, factor, skip):
    """Every pixel of large (outside the caption boxes) is small's pixel under it."""
    width, height, data = small
    large_width, _, large_data = large
    wrong = 0
    first = None
    for y in range(height * factor):
        sy = y // factor
        for x in range(width * factor):
            sx = x // factor
            if any(left <= sx < right and top <= sy < bottom
                   for left, top, right, bottom in skip):
                continue
            at = (sy * width + sx) * 3
            big = (y * large_width + x) * 3
            if large_data[big:big + 3] != data[at:at + 3]:
                wrong += 1
                first = first or (x, y, tuple(large_data[big:big + 3]), tuple(data[at:at + 3]))
    if wrong:
        fail("%d pixels of the %dx page are not its own pixels as blocks; the first at %s"
             % (wrong, factor, first))


def check_smoothed(shot, fit, scale):
    """Away from edges the picture's red and blue halves and the page keep their colours."""
    for (x, y), colour in (((50, 35), (255, 0, 0)), ((70, 35), (0, 0, 255)),
                           ((250, 250), (0, 128, 255))):
        got = player.pixel(shot, fit[0] + int(x * scale), fit[1] + int(y * scale))
        if got != colour:
            fail("page pixel (%d, %d) shows as %s at %sx, not %s" % (x, y, got, scale, colour))


def start(args, session, folder, extra=()):
    screen = player.Screen(session["display"])
    process, window = player.start_player(screen, session, args.player, folder, 60, list(extra))
    return screen, process, window


def stop(process):
    if process.poll() is None:
        process.kill()
        process.wait()


def write_pages(args, size):
    folder = player.own_folder("quom-wine-access-")
    layout = json.loads(subprocess.run([args.pages, folder, "access", "%dx%d" % size],
                                       check=True, capture_output=True, text=True).stdout)
    return folder, layout


def keyboard_and_readers(args, session):
    folder, layout = write_pages(args, (640, 480))
    screen, process, window = start(args, session, folder)
    try:
        first = layout["first"]
        player.wait_for_page(screen, window, first, 60)
        area = player.page_area(screen_shot(screen), first["colour"])
        before = crop(screen_shot(screen), *area)
        read = tree(args, session)
        check_tree(read, layout, area[:2], 1)
        if read["focus"] not in (None, 0):
            fail("item %s has the focus before Tab was pressed" % read["focus"])
        buttons = [i + 1 for i, r in enumerate(layout["read"]) if r["role"] == "button"]
        for step, want in enumerate(buttons + [buttons[0]]):
            screen.display.press(window, "Tab")
            wait_until("the focus on child %d after Tab %d" % (want, step + 1),
                       lambda: tree(args, session)["focus"] == want)
        if crop(screen_shot(screen), *area) == before:
            fail("no focus frame shows after Tab")
        screen.display.press(window, "shift+Tab")
        wait_until("the focus back on the last button",
                   lambda: tree(args, session)["focus"] == buttons[-1])
        last, first_button = layout["read"][buttons[-1] - 1], layout["read"][buttons[0] - 1]
        screen.display.press(window, "Return")
        wait_until("Enter running " + last["name"], lambda: made(folder, last["makes"]))
        screen.display.press(window, "Tab", "space")
        wait_until("Space running " + first_button["name"],
                   lambda: made(folder, first_button["makes"]))
        tree(args, session, press="Go on")
        wait_until("the screen reader pressing Go on", lambda: made(folder, "label"))
    finally:
        stop(process)


def scaled(args, session, case):
    name, size, way, fit, scale, clicked = case
    print("scaling: " + name)
    folder, layout = write_pages(args, size)
    colour = layout["first"]["colour"]
    screen, process, window = start(args, session, folder)
    try:
        player.wait_for_page(screen, window, layout["first"], 60)
        area = player.page_area(screen_shot(screen), colour)
        small = crop(screen_shot(screen), *area)
        skip = caption_boxes(tree(args, session), area[:2], layout)
        if way == "F11":
            screen.display.press(window, "F11")
        else:
            stop(process)
            screen, process, window = start(args, session, folder, [way])
        wait_until("%s: the page at %s" % (name, fit),
                   lambda: player.page_area(screen_shot(screen), colour) == fit)
        shot = screen_shot(screen)
        around = [(x, y) for x, y in ((0, 0), (fit[0] - 1, 540), (fit[0] + fit[2], 540),
                                      (1919, 1079))
                  if 0 <= x < SCREEN[0]
                  and not (fit[0] <= x < fit[0] + fit[2] and fit[1] <= y < fit[1] + fit[3])]
        for x, y in around:
            if player.pixel(shot, x, y) != BLACK:
                fail("%s: (%d, %d) is %s, not black" % (name, x, y, player.pixel(shot, x, y)))
        if scale == int(scale):
            compare_blocks(small, crop(shot, *fit), int(scale), skip)
        else:
            check_smoothed(shot, fit, scale)
        check_tree(tree(args, session), layout, fit[:2], scale)
        item = next(r for r in layout["read"] if r["name"] == clicked)
        screen.display.xdotool("mousemove", str(fit[0] + int(item["centre"][0] * scale)),
                               str(fit[1] + int(item["centre"][1] * scale)), "click", "1")
        wait_until("%s: a click at %s's scaled centre" % (name, clicked),
                   lambda: made(folder, item["makes"]))
        screen.display.press(window, "Escape")

        def back_as_before():
            shot = screen_shot(screen)
            now = player.page_area(shot, colour)
            return now is not None and now[2:] == area[2:] and crop(shot, *now) == small

        wait_until("%s: the window back at the page's size after Escape" % name, back_as_before)
        if process.poll() is not None:
            fail("%s: Escape ended the player" % name)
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
    size = tuple(map(int, driver.Display(session["display"]).xdotool(
        "getdisplaygeometry").split()))
    if size != SCREEN:
        fail("the session's screen is %s, not %s" % (size, SCREEN))
    keyboard_and_readers(args, session)
    for case in SCALING:
        scaled(args, session, case)
    print("ok")


if __name__ == "__main__":
    main()
