"""The web player in headless Chromium: pages built by the web target, looked at and
clicked as a person would, compared with the Linux player's drawing of the same page.

    web_player_test.py COMP_EXE GRAB_PLAYER_PAGE STATEMENT_CASES.json

Chromium runs with a fresh profile and its network features switched off; the pages
are opened from disk, and the test checks that they ask for nothing else."""
import atexit
import json
import os
import struct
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
# axe-core's rules, as scripts/setup-debian.sh installs them.
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'node_modules', 'axe-core',
                   'axe.min.js')

try:
    import chromium
    MISSING = None if chromium.find_chromium() else 'chromium is not installed'
except ImportError as e:
    MISSING = 'python3-websocket is not installed (%s)' % e
# Skipped where axe-core is not installed, but never in CI, whose setup installs it.
NO_AXE = None if os.path.exists(AXE) or os.environ.get('CI') else \
    'axe-core is not installed in tests/web/node_modules (scripts/setup-debian.sh installs it)'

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
        # A window of the page's size: the page at its own size, as today.
        cls.browser = chromium.Browser(400, 300)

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

    def test_midi_is_played_by_the_pages_own_synthesizer(self):
        """A Midi statement plays the carried MIDI file through the carried instruments,
        inside the file's policy: notes sound (the same scheduling rendered offline is
        not silent and lasts the tune), PauseMidi and StopMidi act on it, and nothing
        is fetched."""
        folder = own_folder('quom-web-midi-')
        page = pages.Page()
        page.place('Button', 1, left=10, top=10, action='Midi(tune.mid);')
        page.place('Button', 2, left=100, top=10, action='PauseMidi();PauseMidi();StopMidi();')
        page.write(os.path.join(folder, 'firstpag.qmx'))
        with open(os.path.join(folder, 'tune.mid'), 'wb') as f:
            f.write(pages.midi())
        html, _ = make(folder)
        url = self.browser.load(html)
        click_item(self.browser, 'Button1')
        close_boxes_until_idle(self.browser)
        self.browser.wait_for('quomPlayer.musicVoices() > 0')
        click_item(self.browser, 'Button2')
        close_boxes_until_idle(self.browser)
        self.assertEqual(self.browser.evaluate('quomPlayer.events'),
                         ['midi:tune.mid', 'pausemidi', 'pausemidi', 'stopmidi'])
        self.assertEqual(self.browser.evaluate('quomPlayer.musicVoices()'), 0)
        # Two quarter notes at 120 a minute, then their release.
        rendered = self.browser.evaluate(
            'quomPlayer.renderMusic(0, 22050).then((b) => { const d = b.getChannelData(0);'
            ' let sum = 0, last = 0; for (let i = 0; i < d.length; i++) {'
            ' sum += d[i] * d[i]; if (Math.abs(d[i]) > 1e-4) last = i; }'
            ' return [Math.sqrt(sum / d.length), last / 22050]; })')
        self.assertGreater(rendered[0], 0.001)
        self.assertGreater(rendered[1], 0.9)
        self.requests_stay_inside(url)

    def test_midi_notes_are_timed_and_voiced_as_the_synthesizer_reads_them(self):
        """The page reads a MIDI file's notes as FluidSynth does: tracks side by side,
        tempo changes, running status, the sustain pedal, a key struck again, program
        and bank changes and the percussion channel."""
        q = 96  # ticks a quarter; 120 a minute (0.5 s a quarter) until a tempo change

        def track(events):
            body, last = b'', 0
            for tick, data in events:
                delta, out = tick - last, [tick - last & 0x7F]
                delta >>= 7
                while delta:
                    out.insert(0, 0x80 | delta & 0x7F)
                    delta >>= 7
                body += bytes(out) + bytes(data)
                last = tick
            body += b'\x00\xff\x2f\x00'
            return b'MTrk' + struct.pack('>I', len(body)) + body

        def midi(*tracks):
            return (b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), q) +
                    b''.join(track(t) for t in tracks))

        cases = [
            ('a tempo change halves the quarter after it',
             midi([(0, [0xFF, 0x51, 3, 0x07, 0xA1, 0x20]), (q, [0xFF, 0x51, 3, 0x03, 0xD0, 0x90])],
                  [(0, [0x90, 60, 100]), (2 * q, [0x80, 60, 0])]),
             [[0, 60, 0, 0.75, '0:0']]),
            ('running status and a note on of velocity 0 as its note off',
             midi([(0, [0x90, 60, 100]), (q, [62, 90]), (2 * q, [60, 0]), (3 * q, [62, 0])]),
             [[0, 60, 0, 1, '0:0'], [0, 62, 0.5, 1.5, '0:0']]),
            ('the sustain pedal holds a note to its release',
             midi([(0, [0xB0, 64, 127]), (0, [0x90, 60, 100]), (q, [0x80, 60, 0]),
                   (3 * q, [0xB0, 64, 0])]),
             [[0, 60, 0, 1.5, '0:0']]),
            ('a key struck again lets go of its sound before',
             midi([(0, [0x90, 60, 100]), (q, [0x90, 60, 100]), (2 * q, [0x80, 60, 0])]),
             [[0, 60, 0, 0.5, '0:0'], [0, 60, 0.5, 1, '0:0']]),
            ('a program change on another track, a bank, and the drums',
             midi([(0, [0xC1, 48]), (0, [0xB2, 0, 8]), (0, [0xC2, 5])],
                  [(q, [0x91, 60, 100]), (q, [0x92, 60, 100]), (q, [0x99, 36, 100]),
                   (2 * q, [0x81, 60, 0]), (2 * q, [0x82, 60, 0]), (2 * q, [0x89, 36, 0])]),
             [[1, 60, 0.5, 1, '0:48'], [2, 60, 0.5, 1, '8:5'], [9, 36, 0.5, 1, '128:0']]),
        ]
        for label, data, notes in cases:
            with self.subTest(label):
                folder = own_folder('quom-web-notes-')
                page = pages.Page()
                page.place('Button', 1, left=10, top=10, action='Midi(tune.mid);')
                page.write(os.path.join(folder, 'firstpag.qmx'))
                with open(os.path.join(folder, 'tune.mid'), 'wb') as f:
                    f.write(data)
                html, _ = make(folder)
                self.browser.load(html)
                read = self.browser.evaluate('quomPlayer.musicNotes(0)')
                self.assertEqual(len(read), len(notes), read)
                for got, wanted in zip(read, notes):
                    self.assertEqual(got[:2] + got[4:], wanted[:2] + wanted[4:])
                    self.assertAlmostEqual(got[2], wanted[2], places=6)
                    self.assertAlmostEqual(got[3], wanted[3], places=6)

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


# What the keyboard and screen readers reach on a 640x480 page: a button of each kind of
# action, a clickable label and picture, text, a picture without an action, and a
# button with no caption.
NAVY = 0x800000  # blue 128
RED, BLUE = (255, 0, 0), (0, 0, 255)
FOCUS_ORDER = ['Button1', 'Button2', 'Label1', 'Picture1', 'Button3']
AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']


def reached(folder):
    page = pages.Page(640, 480, SILVER)
    page.place('Button', 1, left=20, top=20, width=100, height=40, caption='Go', action='Beep();')
    page.place('Button', 2, left=140, top=20, width=100, height=40, caption='Ask',
               action='Message(Asked);')
    page.place('Label', 1, left=20, top=100, caption='Wait here', action='Wait(1);', colour=0xFFFFFF)
    page.place('Label', 2, left=300, top=100, caption='Just text', colour=YELLOW, font=14)
    page.place('Picture', 1, left=400, top=200, slot='checks.bmp', action='Wait(2);')
    page.place('Picture', 2, left=20, top=300, slot='Harbour.bmp')
    page.place('Button', 3, left=140, top=300, caption='', action='Wait(3);')
    page.write(os.path.join(folder, 'firstpag.qmx'))
    with open(os.path.join(folder, 'checks.bmp'), 'wb') as f:
        f.write(pages.bmp(32, 24, lambda x, y: RED if (x + y) % 2 else BLUE))
    with open(os.path.join(folder, 'Harbour.bmp'), 'wb') as f:
        f.write(pages.bmp(40, 30, (0, 128, 0)))


# The caption's text boxes on the page at its own size, widened by two pixels: where a
# caption drawn at a larger size may differ from the page's pixels scaled.
CAPTION_BOXES = ('[...document.querySelectorAll(".button .caption, .label")].map(e => {'
                 ' const r = document.createRange(); r.selectNodeContents(e);'
                 ' const b = r.getBoundingClientRect();'
                 ' return [Math.floor(b.left) - 2, Math.floor(b.top) - 2, Math.ceil(b.right) + 2,'
                 ' Math.ceil(b.bottom) + 2]; })')


class ScaledAndReachedTest(unittest.TestCase):
    """The page at larger sizes, with the keyboard, and as a screen reader finds it."""

    @classmethod
    def setUpClass(cls):
        if MISSING:
            raise unittest.SkipTest(MISSING)
        cls.folder = own_folder('quom-web-reached-')
        reached(cls.folder)
        cls.html, cls.notes = make(cls.folder)
        cls.browser = chromium.Browser(640, 480)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.browser.set_viewport(640, 480)

    def show(self, width, height):
        self.browser.set_viewport(width, height)
        self.browser.load(self.html)
        self.browser.wait_for('document.fonts.status === "loaded"')
        self.browser.wait_for('quomPlayer.fitted() && document.documentElement.clientWidth === %d'
                              % width)

    def test_the_fit_is_every_players_rule(self):
        """The same table as the page library's own (tests/page/page_access_test.cpp);
        an empty page is shown as 1x1 there before the rule is applied, as here."""
        cases = [((640, 480, 1920, 1080), (2.25, 240, 0, 1440, 1080)),
                 ((640, 480, 1280, 960), (2.0, 0, 0, 1280, 960)),
                 ((640, 480, 1920, 1440), (3.0, 0, 0, 1920, 1440)),
                 ((640, 480, 640, 480), (1.0, 0, 0, 640, 480)),
                 ((640, 480, 1300, 2000), (2.03125, 0, 512, 1300, 975)),
                 ((640, 480, 320, 240), (1.0, 0, 0, 640, 480)),
                 ((1, 1, 100, 50), (50.0, 25, 0, 50, 50))]
        self.browser.load(self.html)
        for args, want in cases:
            with self.subTest(args):
                got = self.browser.evaluate('(f => [f.scale, f.left, f.top, f.width, f.height])'
                                            '(quomPlayer.fitPage(%d, %d, %d, %d))' % args)
                self.assertEqual(got, list(want))

    def test_scaled_page_is_the_page_scaled_and_clicks_land_on_its_items(self):
        self.show(640, 480)
        reference = pages.read_png(self.browser.screenshot(640, 480))[2]
        captions = self.browser.evaluate(CAPTION_BOXES)
        items = self.browser.evaluate('Object.fromEntries([...document.querySelectorAll(".item")]'
                                      '.map(e => [e.dataset.name, [e.offsetLeft, e.offsetTop,'
                                      ' e.offsetWidth, e.offsetHeight]]))')
        # Window, scale, the page's place in it; the last is a full screen of 1920x1080.
        for width, height, scale, left, top in ((640, 480, 1, 0, 0), (1280, 960, 2, 0, 0),
                                                (1920, 1080, 2.25, 240, 0)):
            with self.subTest('%dx%d' % (width, height)):
                self.show(width, height)
                fit = self.browser.evaluate('quomPlayer.fitted()')
                self.assertEqual([fit['scale'], fit['left'], fit['top'], fit['width'], fit['height']],
                                 [scale, left, top, round(640 * scale), round(480 * scale)])
                shot = pages.read_png(self.browser.screenshot(width, height))[2]
                self.check_margins_black(shot, width, height, fit)
                if scale == int(scale):
                    self.check_whole_factor(shot, reference, fit, captions)
                else:
                    self.check_smooth(shot, reference, fit, items['Picture1'])
                self.check_clicks(fit, items)

    def check_margins_black(self, shot, width, height, fit):
        button = self.browser.evaluate('(r => [r.left, r.top, r.right, r.bottom])'
                                       '(document.querySelector(".full-screen")'
                                       '.getBoundingClientRect())')
        right, bottom = fit['left'] + fit['width'], fit['top'] + fit['height']
        stray = [(x, y) for y in range(0, height, 3) for x in range(0, width, 3)
                 if not (fit['left'] <= x < right and fit['top'] <= y < bottom)
                 and not (button[0] - 3 <= x < button[2] + 3 and button[1] - 3 <= y < button[3] + 3)
                 and shot[y][x] != (0, 0, 0)]
        self.assertEqual(stray[:5], [], 'the page is not alone on black')
        # The page's own corners are the page's.
        for x, y in ((fit['left'], fit['top']), (right - 1, bottom - 1)):
            self.assertEqual(shot[y][x], shot[fit['top'] + 1][fit['left'] + 1], (x, y))

    def check_whole_factor(self, shot, reference, fit, captions):
        n, left, top = int(fit['scale']), fit['left'], fit['top']

        def in_caption(px, py):
            return any(b[0] <= px < b[2] and b[1] <= py < b[3] for b in captions)
        wrong = [(x, y) for y in range(fit['height']) for x in range(fit['width'])
                 if shot[top + y][left + x] != reference[y // n][x // n]
                 and not in_caption(x // n, y // n)]
        self.assertEqual(wrong[:5], [], '%d pixels differ from the page scaled by %d' % (len(wrong), n))

    def check_smooth(self, shot, reference, fit, picture):
        s, left, top = fit['scale'], fit['left'], fit['top']
        # Inside a plain area the colour is the page's own.
        for px, py in ((630, 470), (60, 50), (30, 310)):
            self.assertEqual(shot[top + int((py + 0.5) * s)][left + int((px + 0.5) * s)],
                             reference[py][px], (px, py))
        # The red and blue checks, smoothed, mix into colours of neither.
        x0, y0, w, h = picture
        mixed = {shot[top + int(y * s)][left + int(x * s)]
                 for y in range(y0 + 2, y0 + h - 2) for x in range(x0 + 2, x0 + w - 2)}
        self.assertTrue(any(c not in (RED, BLUE) for c in mixed), 'the picture is not smoothed')

    def check_clicks(self, fit, items):
        for name, event in (('Button1', 'beep'), ('Label1', 'wait:1'), ('Picture1', 'wait:2')):
            x, y, w, h = items[name]
            self.browser.evaluate('quomPlayer.events.length = 0')
            self.browser.click(fit['left'] + (x + w / 2) * fit['scale'],
                               fit['top'] + (y + h / 2) * fit['scale'])
            close_boxes_until_idle(self.browser)
            self.assertEqual(self.browser.evaluate('quomPlayer.events'), [event], name)

    def focused(self):
        return self.browser.evaluate('document.activeElement.dataset.name ||'
                                     ' document.activeElement.className')

    def test_tab_walks_the_reading_order_and_enter_or_space_runs_the_action(self):
        self.show(640, 480)
        untouched = self.browser.screenshot(640, 480)
        self.assertEqual(self.focused(), '')  # focus starts on no item
        walked = []
        for _ in FOCUS_ORDER + ['full-screen']:
            self.browser.press('Tab')
            walked.append(self.focused())
        self.assertEqual(walked, FOCUS_ORDER + ['full-screen tucked'])
        back = []
        for _ in range(3):
            self.browser.press('Tab', shift=True)
            back.append(self.focused())
        self.assertEqual(back, ['Button3', 'Picture1', 'Label1'])
        # A frame shows where the keyboard is; the page is otherwise as the mouse sees it.
        framed = pages.read_png(self.browser.screenshot(640, 480))[2]
        x, y = self.browser.evaluate('(e => [e.offsetLeft - 1, e.offsetTop + 2])'
                                     '(document.activeElement)')
        self.assertNotEqual(framed[y][x], pages.read_png(untouched)[2][y][x], 'no focus frame')

        for name, key, event in (('Label1', 'Enter', 'wait:1'), ('Label1', 'Space', 'wait:1'),
                                 ('Picture1', 'Space', 'wait:2'), ('Button1', 'Enter', 'beep'),
                                 ('Button1', 'Space', 'beep')):
            with self.subTest(name=name, key=key):
                self.browser.evaluate('quomPlayer.events.length = 0;'
                                      ' document.querySelector("[data-name=%s]").focus()' % name)
                self.browser.press(key)
                close_boxes_until_idle(self.browser)
                self.assertEqual(self.browser.evaluate('quomPlayer.events'), [event])

        # The mouse focuses what it clicks, but draws no frame: the page looks as before.
        self.show(640, 480)
        for name in ('Button1', 'Label1'):
            click_item(self.browser, name)
            close_boxes_until_idle(self.browser)
            self.assertEqual(self.focused(), name)
            self.assertEqual(self.browser.screenshot(640, 480), untouched, name)

    def test_a_message_box_takes_the_keyboard_and_gives_it_back(self):
        self.show(640, 480)
        for _ in range(2):
            self.browser.press('Tab')
        self.assertEqual(self.focused(), 'Button2')
        self.browser.press('Enter')
        self.browser.wait_for('document.querySelector(".box") !== null')
        self.assertEqual(self.browser.evaluate('[document.activeElement.textContent,'
                                               ' document.activeElement.closest("[role]").getAttribute("role")]'),
                         ['OK', 'alertdialog'])
        self.browser.press('Tab')  # the page beneath is out of reach
        self.assertIsNone(self.browser.evaluate('document.activeElement.closest(".page")'))
        self.browser.wait_for('document.activeElement.textContent === "OK"')
        self.browser.press('Enter')
        self.browser.wait_for('!quomPlayer.busy()')
        self.assertEqual(self.focused(), 'Button2')

    def test_screen_readers_find_roles_names_and_the_pages_language(self):
        self.show(640, 480)
        found = self.browser.evaluate(
            '[...document.querySelectorAll(".item")].map(e => [e.dataset.name,'
            ' e.getAttribute("role") || e.tagName.toLowerCase(),'
            ' e.getAttribute("aria-label") || e.getAttribute("alt") || e.textContent])')
        self.assertEqual(found, [['Button1', 'button', 'Go'], ['Button2', 'button', 'Ask'],
                                 ['Label1', 'button', 'Wait here'], ['Label2', 'div', 'Just text'],
                                 ['Picture1', 'button', 'checks'], ['Picture2', 'img', 'Harbour'],
                                 ['Button3', 'button', 'Button3']])
        self.assertEqual(self.browser.evaluate('[document.documentElement.lang, document.title]'),
                         ['en', os.path.basename(self.folder)])

    def test_full_screen_button_beside_the_page(self):
        self.show(1920, 1080)
        button = '.full-screen'
        self.assertEqual(self.browser.evaluate('document.querySelector("%s").className' % button),
                         'full-screen')
        x, y = centre(self.browser, button)
        fit = self.browser.evaluate('quomPlayer.fitted()')
        self.assertGreaterEqual(x, fit['left'] + fit['width'])  # in the black beside the page
        self.browser.click(x, y)
        self.browser.wait_for('document.fullscreenElement !== null')
        self.browser.wait_for('document.querySelector("%s").textContent === "Leave full screen"' % button)
        self.browser.click(*centre(self.browser, button))
        self.browser.wait_for('document.fullscreenElement === null')
        # Escape is the browser's: it leaves full screen and never ends the page.
        self.browser.click(*centre(self.browser, button))
        self.browser.wait_for('document.fullscreenElement !== null')
        self.browser.press('Escape')
        self.browser.wait_for('document.fullscreenElement === null')
        self.assertEqual(self.browser.evaluate('quomPlayer.shownPage()'), 'firstpag.qmx')
        # A window the page fills leaves no room beside it: the button shows only while
        # the keyboard is on it.
        self.show(1280, 960)
        self.assertEqual(self.browser.evaluate('document.querySelector("%s").offsetWidth' % button), 1)

    @unittest.skipIf(NO_AXE, NO_AXE)
    def test_axe_finds_nothing_a_page_can_mend(self):
        with open(AXE) as f:
            source = f.read()
        self.browser.set_viewport(1920, 1080)
        folder = own_folder('quom-web-tour-axe-')
        tour(folder)
        for html in (self.html, make(folder)[0]):
            with self.subTest(os.path.basename(html)):
                self.assertEqual(self.browser.run_axe(html, source, AXE_TAGS), [])

    @unittest.skipIf(NO_AXE, NO_AXE)
    def test_contrast_the_author_chose_is_warned_of_and_is_axes_only_finding(self):
        folder = own_folder('quom-web-contrast-')
        page = pages.Page(320, 240, SILVER)
        page.place('Label', 1, left=10, top=10, caption='Dark', colour=NAVY)
        page.place('Picture', 1, left=10, top=60, action='Beep();')
        page.write(os.path.join(folder, 'firstpag.qmx'))
        html, notes = make(folder)
        self.assertIn('Warning: firstpag.qmx: Label1: its text is hard to read on its colour'
                      ' (contrast 1.3:1, at least 4.5:1 needed)', notes)
        self.assertIn('Warning: firstpag.qmx: Picture1: a clickable picture with neither caption'
                      ' nor file name', notes)
        with open(AXE) as f:
            violations = self.browser.run_axe(html, f.read(), AXE_TAGS)
        self.assertEqual([(v['id'], len(v['nodes'])) for v in violations], [('color-contrast', 1)])
        self.assertIn('data-name="Label1"', violations[0]['nodes'][0])


if __name__ == '__main__':
    COMP_EXE, GRAB_PLAYER_PAGE, CASES = sys.argv[1:4]
    if MISSING:
        # ctest reports the test as skipped (SKIP_RETURN_CODE), with this line.
        print('skipped: %s (scripts/setup-debian.sh installs it)' % MISSING)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
