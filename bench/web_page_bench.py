#!/usr/bin/env python3
"""Web target benchmark: the size of the HTML file comp.exe writes for a one-page
folder (a page with three buttons, two labels and a picture), and the time headless
Chromium takes from the start of loading the file from disk to the page drawn, as the
median and best of ROUNDS loads (default 10).

    bench/web_page_bench.py [BUILD_DIR]

BUILD_DIR (default build/default) gives comp.exe. Needs chromium and
python3-websocket (scripts/setup-debian.sh)."""
import os
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', 'tests', 'web'))
import chromium  # noqa: E402
import pages  # noqa: E402


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'build', 'default')
    comp = os.path.join(build, 'kit', 'compiler', 'comp.exe')
    if not os.access(comp, os.X_OK):
        sys.exit('missing %s: build the default preset first' % comp)
    rounds = int(os.environ.get('ROUNDS', '10'))
    folder = tempfile.mkdtemp(prefix='quom-web-bench-')
    page = pages.Page(400, 300)
    page.place('Button', 1, left=10, top=10, caption='Hello', action='Beep();Message(Hello);')
    page.place('Button', 2, left=90, top=10, caption='Wait', action='Wait(250);')
    page.place('Button', 3, left=170, top=10, caption='Exit', action='Exit();')
    page.place('Label', 1, left=10, top=80, caption='A page on the web', colour=0xFFFF)
    page.place('Label', 2, left=10, top=120, caption='V_Time')
    page.place('Picture', 1, left=200, top=150, slot='red.bmp')
    page.write(os.path.join(folder, 'firstpag.qmx'))
    with open(os.path.join(folder, 'red.bmp'), 'wb') as f:
        f.write(pages.bmp(64, 48, (200, 30, 30)))
    html = folder + '.html'  # beside the folder of pages, never in it
    run = subprocess.run([comp, '--target', 'web', '--pages', folder, '--first', 'firstpag.qmx',
                          '-o', html], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit('comp.exe failed: ' + run.stdout + run.stderr)
    size = os.path.getsize(html)
    times = []
    with chromium.Browser() as browser:
        for _ in range(rounds):
            browser.load(html)
            browser.wait_for('performance.getEntriesByName("quom-page-drawn").length > 0')
            times.append(browser.evaluate(
                'performance.getEntriesByName("quom-page-drawn")[0].startTime'))
    print('one-page folder: %d bytes (%.1f KiB) of HTML' % (size, size / 1024))
    print('load to page drawn over %d loads: median %.1f ms, best %.1f ms'
          % (rounds, statistics.median(times), min(times)))


if __name__ == '__main__':
    main()
