"""How large an HTML file of the web target headless Chromium still loads and plays.

    python3 bench/web_size_limit.py [BUILD_DIR] [MIB ...]

For each size (MiB of wave sound; by default 64 to 768) it builds a one-page show
whose button plays a wave sound of that size, opens it from disk in headless
Chromium, clicks the button and waits until the sound's playing time advances. It
prints, per size, the HTML file's size, whether the page loaded and the sound played,
how long that took and the browser's peak memory. The web target refuses files above
half of the largest one that played (kLargestWebFile in compiler/web/web_target.h).

comp.exe itself refuses files above that limit, so the large files are made the way
comp.exe writes them: comp.exe builds the show with a short sound, and the sound's
base64 in the file is replaced, a piece at a time, by that of the large one. The
sound is silence in a sparse file, so it costs no disk; the HTML files do, each
removed after its round.
"""
import base64
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', 'tests', 'web'))
import chromium  # noqa: E402
import pages  # noqa: E402

RATE, CHANNELS, BITS = 44100, 2, 16
PIECE = 3 * (1 << 20)


def wave_header(data_bytes):
    block = CHANNELS * BITS // 8
    fmt = struct.pack('<HHIIHH', 1, CHANNELS, RATE, RATE * block, block, BITS)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', data_bytes)
    return b'RIFF' + struct.pack('<I', len(body) + data_bytes) + body


def write_large_html(small_html, wave_bytes, output):
    """small_html's one data:audio/wav URL replaced by that of a silent wave of
    wave_bytes bytes."""
    with open(small_html, 'rb') as f:
        text = f.read()
    marker = b'"data:audio/wav;base64,'
    start = text.index(marker) + len(marker)
    end = text.index(b'"', start)
    header = wave_header(wave_bytes - 44)
    with open(output, 'wb') as out:
        out.write(text[:start])
        # The header and the first silence together, so that the pieces after it are
        # whole groups of three bytes.
        first = header + bytes(PIECE - len(header))
        out.write(base64.b64encode(first[:min(len(first), wave_bytes)]))
        left = wave_bytes - len(first)
        silence = base64.b64encode(bytes(PIECE))
        while left >= PIECE:
            out.write(silence)
            left -= PIECE
        if left > 0:
            out.write(base64.b64encode(bytes(left)))
        out.write(text[end:])


def chromium_peak_kib(browser):
    """The largest resident size of the browser's processes seen so far (KiB)."""
    total = 0
    family, grown = {str(browser.process.pid)}, True
    while grown:
        children = set()
        for pid in family:
            children.update(subprocess.run(['pgrep', '-P', pid], capture_output=True,
                                           text=True).stdout.split())
        grown = not children <= family
        family |= children
    for pid in family:
        try:
            with open('/proc/%s/status' % pid) as f:
                for line in f:
                    if line.startswith('VmHWM:'):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def plays(html):
    """(loaded, played, seconds, peak MiB) of html in a fresh headless Chromium."""
    started = time.time()
    with chromium.Browser() as browser:
        try:
            browser.load(html)
        except (AssertionError, RuntimeError):
            return False, False, time.time() - started, chromium_peak_kib(browser) >> 10
        # The element the player plays, once the click has asked it to.
        browser.evaluate('(() => { const play = HTMLMediaElement.prototype.play;'
                         ' HTMLMediaElement.prototype.play = function () {'
                         ' window.quomPlayed = this; return play.call(this); }; })()')
        rect = browser.evaluate('(() => { const r = document.querySelector("[data-name=Button1]")'
                                '.getBoundingClientRect(); return [r.left + 5, r.top + 5]; })()')
        browser.click(*rect)
        try:
            browser.wait_for('window.quomPlayed && window.quomPlayed.currentTime > 0.5', 120)
            played = True
        except (AssertionError, RuntimeError):
            played = False
        return True, played, time.time() - started, chromium_peak_kib(browser) >> 10


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'build', 'default')
    comp = os.path.join(build, 'kit', 'compiler', 'comp.exe')
    if not os.access(comp, os.X_OK):
        sys.exit('missing %s: build the default preset first' % comp)
    sizes = [int(a) for a in sys.argv[2:]] or [64, 128, 256, 384, 512, 640, 768]
    work = tempfile.mkdtemp(prefix='quom-web-limit-')
    try:
        folder = os.path.join(work, 'pages')
        os.makedirs(folder)
        page = pages.Page(300, 120)
        page.place('Button', 1, left=10, top=10, caption='Play', action='Wav(big.wav);')
        page.write(os.path.join(folder, 'firstpag.qmx'))
        with open(os.path.join(folder, 'big.wav'), 'wb') as f:
            f.write(pages.wav())
        small = os.path.join(work, 'small.html')
        run = subprocess.run([comp, '--target', 'web', '--pages', folder, '-o', small],
                             capture_output=True, text=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        if run.returncode != 0:
            sys.exit('comp.exe failed: ' + run.stdout + run.stderr)
        print('%-10s %-14s %-7s %-7s %-9s %s' % ('wave MiB', 'HTML bytes', 'loaded', 'played',
                                                  'seconds', 'Chromium peak MiB'))
        largest = 0
        for mib in sizes:
            html = os.path.join(work, 'large.html')
            write_large_html(small, mib << 20, html)
            size = os.path.getsize(html)
            loaded, played, seconds, peak = plays(html)
            os.remove(html)
            print('%-10d %-14d %-7s %-7s %-9.1f %d' % (mib, size, loaded, played, seconds, peak),
                  flush=True)
            if played:
                largest = max(largest, size)
        print('largest file that played: %d bytes; half of it: %d bytes' % (largest, largest // 2))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    main()
