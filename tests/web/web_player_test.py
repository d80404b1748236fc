"""The web player in headless Chromium: pages built by the web target, looked at and
clicked as a person would, compared with the Linux player's drawing of the same page.

    web_player_test.py COMP_EXE GRAB_PLAYER_PAGE STATEMENT_CASES.json

Chromium runs with a fresh profile and its network features switched off; the pages
are opened from disk, and the test checks that they ask for nothing else."""
import atexit
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pages  # noqa: E402

COMP_EXE = GRAB_PLAYER_PAGE = CASES = None

try:
    import chromium
    MISSING = None if chromium.find_chromium() else 'chromium is not installed'
except ImportError as e:
    MISSING = 'python3-websocket is not installed (%s)' % e

HOSTILE = '<img src=x onerror="document.title=1">&amp; </script><!-- \'"'
SILVER = 12632256  # 0xC0C0C0
YELLOW = 0x00FFFF  # red and green


def own_folder(prefix):
    """A new folder for a test's pages; it and the HTML file made beside it go when the
    test program ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, folder, True)
    atexit.register(lambda: os.path.exists(folder + '.html') and os.remove(folder + '.html'))
    return folder


def make(folder, first='firstpag.qmx', output=None):
    # Beside the folder of pages: comp.exe writes nothing into it.
    output = output or folder.rstrip('/') + '.html'
    run = subprocess.run([COMP_EXE, '--target', 'web', '--pages', folder, '--first', first,
                          '-o', output], capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError('comp.exe failed: %s%s' % (run.stdout, run.stderr))
    return output, run.stdout


def tour(folder):
    """Two linked pages with buttons, labels, a picture and a sound."""
    first = pages.Page(400, 300, SILVER)
    first.place('Button', 1, left=10, top=10, caption='Hi', action='Beep();Message(Hi);')
    first.place('Button', 2, left=90, top=10, caption='Next', action='StartPage(second.qmx);')
    first.place('Button', 3, left=170, top=10, caption='Sound', action='WaitWav(ding.wav);')
    first.place('Button', 11, left=250, top=10, width=80, height=30, caption='Exit',
                action='Exit();', font=12)
    first.place('Label', 2, left=10, top=80, caption=HOSTILE, colour=YELLOW)
    first.place('Label', 3, left=10, top=120, caption='Plain AWAY To Ty', font=14)
    first.place('Picture', 1, left=200, top=150, slot='red.bmp')
    first.place('Picture', 12, left=300, top=150, slot='blue.bmp')
    first.place('Label', 13, left=290, top=160, caption='over', colour=0xFFFFFF)
    first.write(os.path.join(folder, 'firstpag.qmx'))
    second = pages.Page(250, 120, 0x00FF00)
    second.place('Button', 1, left=5, top=5, caption='Back', action='StartPage(firstpag.qmx);')
    second.place('Label', 1, left=5, top=60, caption='V_Time')
    second.write(os.path.join(folder, 'second.qmx'))
    with open(os.path.join(folder, 'red.bmp'), 'wb') as f:
        f.write(pages.bmp(40, 30, (255, 0, 0)))
    with open(os.path.join(folder, 'blue.bmp'), 'wb') as f:
        f.write(pages.bmp(50, 50, (0, 0, 255)))
    with open(os.path.join(folder, 'ding.wav'), 'wb') as f:
        f.write(pages.wav())


def centre(browser, selector):
    rect = browser.evaluate('(() => { const r = document.querySelector(%s).getBoundingClientRect();'
                            ' return [r.left + r.width / 2, r.top + r.height / 2]; })()'
                            % json.dumps(selector))
    return rect[0], rect[1]


def click_item(browser, name):
    browser.click(*centre(browser, '[data-name="%s"]' % name))


def close_boxes_until_idle(browser, timeout=20):
    """Clicks OK in every box the action shows, until it has run to its end."""
    end = time.time() + timeout
    while time.time() < end:
        if browser.evaluate('document.querySelector(".box button") !== null'):
            browser.click(*centre(browser, '.box button'))
        elif not browser.evaluate('quomPlayer.busy()'):
            return
        time.sleep(0.03)
    raise AssertionError('the action did not end')


class WebPlayerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if MISSING:
            raise unittest.SkipTest(MISSING)
        cls.folder = own_folder('quom-web-tour-')
        tour(cls.folder)
        cls.html, cls.notes = make(cls.folder)
        cls.browser = chromium.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def requests_stay_inside(self, url):
        for request in self.browser.requests():
            self.assertTrue(request == url or request.startswith(url + '#') or request.startswith('data:'),
                            'the page asked for %s' % request[:100])

    def test_drawn_where_and_as_the_linux_player_draws(self):
        url = self.browser.load(self.html)
        self.browser.wait_for('document.fonts.status === "loaded"')
        # The carried font was accepted (a browser refuses a font it finds malformed).
        self.assertEqual(self.browser.evaluate('[...document.fonts].map(f => f.family + " " + f.status)'),
                         ['QuomItem loaded'])
        shot = pages.read_png(self.browser.screenshot(400, 300))
        grab_file = os.path.join(self.folder, 'linux.png')
        subprocess.run([GRAB_PLAYER_PAGE, os.path.join(self.folder, 'firstpag.qmx'), grab_file],
                       check=True)
        with open(grab_file, 'rb') as f:
            linux = pages.read_png(f.read())
        with open(os.path.join(self.folder, 'web.png'), 'wb') as f:
            f.write(self.browser.screenshot(400, 300))
        self.assertEqual(shot[:2], linux[:2])
        web_rows, linux_rows = shot[2], linux[2]

        def near(a, b, tolerance=8):
            return all(abs(x - y) <= tolerance for x, y in zip(a, b))

        # Places whose colour says that an item stands where it should: the page, a
        # button's face and its light and dark edges, the labels' backgrounds, the
        # pictures, and a label standing above a picture.
        probes = {'page': (395, 295), 'button face': (14, 40), 'button light edge': (30, 10),
                  'button dark edge': (30, 50), 'inner dark edge': (30, 49),
                  'yellow label': (11, 81), 'red picture': (220, 165), 'red picture corner': (239, 179),
                  'beside the picture': (241, 165), 'blue picture': (345, 195),
                  'white label over the picture': (291, 161)}
        for what, (x, y) in probes.items():
            self.assertTrue(near(web_rows[y][x], linux_rows[y][x]),
                            '%s at %d,%d: browser %s, Linux player %s'
                            % (what, x, y, web_rows[y][x], linux_rows[y][x]))
        # The captions' ink: the player draws hinted letters on whole pixels, the
        # browser unhinted ones spaced to the same width, so their pixels differ at the
        # edges; the dark pixels, each widened by one, overlap all the same. Measured:
        # 0.715 as drawn, 0.644 without kerning (the player kerns), 0.569 a pixel too
        # large, 0.506 in another serif face.
        def ink(rows):
            dark = {(x, y) for y in range(300) for x in range(400) if max(rows[y][x]) < 110}
            return {(x + dx, y + dy) for x, y in dark for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
        web_ink, linux_ink = ink(web_rows), ink(linux_rows)
        overlap = len(web_ink & linux_ink) / len(web_ink | linux_ink)
        self.assertGreater(overlap, 0.68, 'the captions\' ink overlaps by %.3f' % overlap)
        self.requests_stay_inside(url)

    def test_clicked_through_start_page_message_back_and_exit(self):
        url = self.browser.load(self.html)
        click_item(self.browser, 'Button1')
        self.browser.wait_for('document.querySelector(".box") !== null')
        self.assertEqual(self.browser.evaluate('document.querySelector(".box p").textContent'), 'Hi')
        close_boxes_until_idle(self.browser)
        self.assertEqual(self.browser.evaluate('quomPlayer.events'), ['beep', 'message:Hi'])

        click_item(self.browser, 'Button2')
        self.browser.wait_for('quomPlayer.shownPage() === "second.qmx"')
        self.assertEqual(self.browser.evaluate('location.hash'), '#second.qmx')
        self.assertEqual(self.browser.evaluate('[document.querySelector(".page").offsetWidth,'
                                               ' document.querySelector(".page").offsetHeight]'),
                         [250, 120])
        clock = self.browser.evaluate('document.querySelector("[data-name=Label1]").textContent')
        self.assertRegex(clock, r'\d+:\d\d:\d\d')

        # The browser's Back button returns to the page before.
        history = self.browser.send('Page.getNavigationHistory')
        self.browser.send('Page.navigateToHistoryEntry',
                          entryId=history['entries'][history['currentIndex'] - 1]['id'])
        self.browser.wait_for('quomPlayer.shownPage() === "firstpag.qmx"')
        click_item(self.browser, 'Button01')
        self.browser.wait_for('document.getElementById("stage").textContent === "The presentation has ended."')
        self.assertIsNone(self.browser.evaluate('quomPlayer.shownPage()'))
        self.requests_stay_inside(url)

    def test_clocks_read_by_the_one_rule(self):
        """The clock labels' texts in the browser's language, as the Linux and Windows
        players write them for the same locale (tests/player/page_player_test.cpp,
        tests/pageview/win32/clock_text_test.cpp). Regression: the browser wrote the date
        as it liked, and the time with the narrow blank of its language."""
        when = 'new Date(2026, 11, 4, 14, 5, 9)'
        try:
            for locale, time_text, date_text in (('en_US', '2:05:09 PM', '12/4/2026'),
                                                 ('de_DE', '14:05:09', '04.12.2026')):
                self.browser.send('Emulation.setLocaleOverride')
                self.browser.send('Emulation.setLocaleOverride', locale=locale)
                self.browser.load(self.html)
                got = self.browser.evaluate('[quomPlayer.clockText("time", %s), '
                                            'quomPlayer.clockText("date", %s)]' % (when, when))
                self.assertEqual(got, [time_text, date_text], locale)
        finally:
            self.browser.send('Emulation.setLocaleOverride')

    def test_an_address_opened_from_disk_shows_its_page(self):
        self.browser.load(self.html, '#second.qmx')
        self.browser.wait_for('quomPlayer.shownPage() === "second.qmx"')
        click_item(self.browser, 'Button1')  # Back, to the first page by name
        self.browser.wait_for('quomPlayer.shownPage() === "firstpag.qmx"')

    def test_hostile_caption_stays_text(self):
        self.browser.load(self.html)
        label = '[data-name="Label2"]'
        self.assertEqual(self.browser.evaluate('document.querySelector(%s).textContent' % json.dumps(label)),
                         HOSTILE)
        self.assertEqual(self.browser.evaluate('document.querySelector(%s).childElementCount'
                                               % json.dumps(label)), 0)
        self.assertEqual(self.browser.evaluate('document.querySelectorAll("img").length'), 2)
        self.assertNotEqual(self.browser.evaluate('document.title'), '1')

    def test_the_files_policy_refuses_what_would_leave_it(self):
        """Whatever text got into the page, the file's own policy refuses to fetch:
        a picture and a script asked for on this machine's loopback are blocked."""
        self.browser.load(self.html)
        self.browser.evaluate('(() => { const i = document.createElement("img");'
                              ' i.src = "http://127.0.0.1:9/leak.png"; document.body.append(i);'
                              ' const s = document.createElement("script");'
                              ' s.src = "http://127.0.0.1:9/leak.js"; document.body.append(s); })()')
        self.browser.pump(0.5)
        blocked = [e['params'].get('blockedReason') for e in self.browser.events
                   if e.get('method') == 'Network.loadingFailed']
        self.assertEqual(blocked, ['csp', 'csp'])

    def test_sound_waited_for_plays_to_its_end(self):
        url = self.browser.load(self.html)
        click_item(self.browser, 'Button3')
        close_boxes_until_idle(self.browser)
        self.assertEqual(self.browser.evaluate('quomPlayer.events'), ['waitwav:ding.wav'])
        self.requests_stay_inside(url)

    def test_every_kind_of_wave_sound_the_check_lets_through_plays(self):
        """The web target accepts the wave sounds the Linux player plays: PCM of 8, 16,
        24 or 32 bits, 1 to 8 channels, plain or extensible. Each must play here."""
        kinds = {'u8mono.wav': {}, 's16stereo.wav': dict(channels=2, bits=16, rate=44100),
                 's24.wav': dict(channels=2, bits=24, rate=48000), 's32.wav': dict(bits=32),
                 'extensible.wav': dict(channels=2, bits=16, extensible=True),
                 'eight.wav': dict(channels=8, bits=16)}
        folder = own_folder('quom-web-waves-')
        page = pages.Page()
        page.place('Button', 1, left=10, top=10,
                   action=''.join('WaitWav(%s);' % name for name in kinds))
        page.write(os.path.join(folder, 'firstpag.qmx'))
        for name, kind in kinds.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(pages.wav(**kind))
        html, _ = make(folder)
        self.browser.load(html)
        click_item(self.browser, 'Button1')
        close_boxes_until_idle(self.browser)
        self.assertEqual(self.browser.evaluate('quomPlayer.events'),
                         ['waitwav:' + name for name in kinds])

    def test_desktop_only_statements_are_notes_not_boxes(self):
        folder = own_folder('quom-web-desktop-')
        page = pages.Page()
        page.place('Button', 1, left=10, top=10, action='Shell(calc.exe);Beep();')
        page.write(os.path.join(folder, 'firstpag.qmx'))
        open(os.path.join(folder, 'calc.exe'), 'wb').close()
        html, notes = make(folder)
        self.assertIn('Note: firstpag.qmx: Button1 action, Shell: Shell(calc.exe) works only in the '
                      'desktop packages', notes)
        self.browser.load(html)
        click_item(self.browser, 'Button1')
        close_boxes_until_idle(self.browser)
        self.assertEqual(self.browser.evaluate('quomPlayer.events'), ['desktop-only:Shell', 'beep'])
        self.browser.pump(0.2)
        self.assertTrue(any('Shell(calc.exe): works only in the desktop packages' in line
                            for line in self.browser.console()), self.browser.console())

    def test_statement_cases(self):
        with open(CASES) as f:
            cases = json.load(f)['cases']
        for case in cases:
            with self.subTest(case['name']):
                folder = own_folder('quom-web-case-')
                page = pages.Page()
                page.place('Button', 1, left=10, top=10, action=case['action'])
                page.write(os.path.join(folder, 'firstpag.qmx'))
                for name in case.get('files', []):
                    path = os.path.join(folder, *name.split('/'))
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, 'wb') as f:
                        if name.endswith('.qmx'):
                            f.write(b'')
                        elif name.endswith('.wav'):
                            f.write(pages.wav())
                        elif name.endswith('.mid'):
                            f.write(pages.midi())
                        else:
                            f.write(b'data')
                    if name.endswith('.qmx'):
                        pages.Page().write(path)
                html, _ = make(folder)
                url = self.browser.load(html)
                click_item(self.browser, 'Button1')
                close_boxes_until_idle(self.browser)
                self.assertEqual(self.browser.evaluate('quomPlayer.events'),
                                 case.get('web_events', case['events']))
                self.requests_stay_inside(url)


if __name__ == '__main__':
    COMP_EXE, GRAB_PLAYER_PAGE, CASES = sys.argv[1:4]
    if MISSING:
        # ctest reports the test as skipped (SKIP_RETURN_CODE), with this line.
        print('skipped: %s (scripts/setup-debian.sh installs it)' % MISSING)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
