#!/usr/bin/env python3
"""The web page's MIDI music against FluidSynth's rendering of the same file with the
same sound font: a tune of several instruments (program changes, drums, volume and
expression, pan, pitch bend, a tempo change, the sustain pedal) is built into a web
page by comp.exe, rendered whole in headless Chromium through the page's synthesizer
into an OfflineAudioContext, and by the fluidsynth program (reverb and chorus off: the
page's synthesizer has neither). Prints the overall level of each in dB, the
correlation of their loudness envelopes (RMS per 50 ms), their spectral centroids and
the HTML file's size; exits 1 when a figure is outside its bound.

usage: web_music_bench.py COMP_EXE [SOUND_FONT]"""
import array
import base64
import cmath
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import chromium  # noqa: E402
import pages  # noqa: E402

RATE = 44100
WINDOW = RATE // 20  # 50 ms
# The bounds the page's music keeps to.
MIN_CORRELATION = 0.9
MAX_LEVEL_DB = 3.0
MAX_CENTROID_RATIO = 1.25


def var(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def track(events):
    """events: (tick, bytes) in any order."""
    body, last = b'', 0
    for tick, data in sorted(events, key=lambda e: e[0]):
        body += var(tick - last) + data
        last = tick
    body += b'\x00\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(body)) + body


def tune():
    """About eight seconds at 96 ticks a quarter: piano melody, string chords, a bass,
    drums; a tempo change halfway."""
    q = 96
    conductor = [(0, b'\xff\x51\x03' + (500000).to_bytes(3, 'big')),
                 (8 * q, b'\xff\x51\x03' + (400000).to_bytes(3, 'big'))]
    piano = [(0, bytes([0xC0, 0])), (0, bytes([0xB0, 10, 40]))]
    for i, key in enumerate([60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60, 67]):
        piano += [(i * q, bytes([0x90, key, 70 + (i % 4) * 12])), (i * q + q - 10, bytes([0x80, key, 0]))]
    strings = [(0, bytes([0xC1, 48])), (0, bytes([0xB1, 7, 80])), (0, bytes([0xB1, 10, 90]))]
    for i, chord in enumerate([(48, 52, 55), (53, 57, 60), (55, 59, 62), (48, 52, 55)]):
        for key in chord:
            strings += [(i * 4 * q, bytes([0x91, key, 60])), (i * 4 * q + 4 * q - 20, bytes([0x81, key, 0]))]
        strings += [(i * 4 * q + 2 * q, bytes([0xB1, 11, 90])), (i * 4 * q + 3 * q, bytes([0xB1, 11, 127]))]
    bass = [(0, bytes([0xC2, 33])), (0, bytes([0xB2, 64, 127])), (7 * q, bytes([0xB2, 64, 0]))]
    for i, key in enumerate([36, 36, 41, 41, 43, 43, 36, 36]):
        bass += [(i * 2 * q, bytes([0x92, key, 100])), (i * 2 * q + q, bytes([0x82, key, 0]))]
    for step in range(16):  # a bend up and back on the last bass note
        bass.append((14 * q + step * 6, bytes([0xE2, 0, 64 + step * 2])))
    drums = []
    for i in range(32):
        t = i * q // 2
        drums += [(t, bytes([0x99, 42, 80])), (t + 20, bytes([0x89, 42, 0]))]
        if i % 4 == 0:
            drums += [(t, bytes([0x99, 36, 110])), (t + 30, bytes([0x89, 36, 0]))]
        if i % 4 == 2:
            drums += [(t, bytes([0x99, 38, 100])), (t + 30, bytes([0x89, 38, 0]))]
    tracks = [conductor, piano, strings, bass, drums]
    return (b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), q) +
            b''.join(track(t) for t in tracks))


def mono(left, right):
    return [(a + b) / 2 for a, b in zip(left, right)]


def rms_windows(samples):
    out = []
    for at in range(0, len(samples) - WINDOW + 1, WINDOW):
        part = samples[at:at + WINDOW]
        out.append(math.sqrt(sum(x * x for x in part) / WINDOW))
    return out


def level_db(samples):
    return 10 * math.log10(sum(x * x for x in samples) / len(samples) + 1e-20)


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    return cov / math.sqrt(va * vb)


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    tw = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + tw[k] for k in range(n // 2)] + [even[k] - tw[k] for k in range(n // 2)]


def centroid(samples):
    """The power-weighted mean frequency over 2048-sample windows every quarter second."""
    size, total, weighted = 2048, 0.0, 0.0
    for at in range(0, len(samples) - size, RATE // 4):
        spectrum = fft(samples[at:at + size])
        for k in range(1, size // 2):
            p = abs(spectrum[k]) ** 2
            total += p
            weighted += p * k * RATE / size
    return weighted / total


def fluidsynth(midi_path, font, out):
    subprocess.run(['fluidsynth', '-ni', '-R', '0', '-C', '0', '-r', str(RATE), '-F', out, font,
                    midi_path], check=True, capture_output=True)
    with wave.open(out) as w:
        data = array.array('h', w.readframes(w.getnframes()))
    return [x / 32768 for x in data[0::2]], [x / 32768 for x in data[1::2]]


def browser_render(html):
    with chromium.Browser() as browser:
        browser.load(html)
        text = browser.evaluate(
            'quomPlayer.renderMusic(0, %d).then((b) => { const n = b.length;'
            ' const out = new Int16Array(2 * n); const l = b.getChannelData(0),'
            ' r = b.getChannelData(1); for (let i = 0; i < n; i++) {'
            ' out[2 * i] = Math.max(-32768, Math.min(32767, Math.round(l[i] * 32768)));'
            ' out[2 * i + 1] = Math.max(-32768, Math.min(32767, Math.round(r[i] * 32768))); }'
            ' const bytes = new Uint8Array(out.buffer); let s = "";'
            ' for (let i = 0; i < bytes.length; i += 8192)'
            ' s += String.fromCharCode(...bytes.subarray(i, i + 8192)); return btoa(s); })' % RATE)
    data = array.array('h', base64.b64decode(text))
    return [x / 32768 for x in data[0::2]], [x / 32768 for x in data[1::2]]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    comp = sys.argv[1]
    font = sys.argv[2] if len(sys.argv) > 2 else '/usr/share/sounds/sf2/TimGM6mb.sf2'
    if shutil.which('fluidsynth') is None or chromium.find_chromium() is None:
        print('needs the fluidsynth program and chromium (scripts/setup-debian.sh)')
        return 77
    work = tempfile.mkdtemp(prefix='quom-music-bench-')
    try:
        folder = os.path.join(work, 'pages')
        os.makedirs(folder)
        page = pages.Page()
        page.place('Button', 1, left=10, top=10, action='Midi(tune.mid);')
        page.write(os.path.join(folder, 'firstpag.qmx'))
        midi_path = os.path.join(folder, 'tune.mid')
        with open(midi_path, 'wb') as f:
            f.write(tune())
        html = os.path.join(work, 'tune.html')
        subprocess.run([comp, '--target', 'web', '--pages', folder, '--output', html], check=True,
                       capture_output=True)
        print('MIDI file: %d bytes; HTML file: %d bytes' % (os.path.getsize(midi_path),
                                                           os.path.getsize(html)))
        ref = mono(*fluidsynth(midi_path, font, os.path.join(work, 'fluidsynth.wav')))
        web = mono(*browser_render(html))
        n = min(len(ref), len(web))
        ref, web = ref[:n], web[:n]
        level = level_db(web) - level_db(ref)
        corr = correlation(rms_windows(ref), rms_windows(web))
        c_ref, c_web = centroid(ref), centroid(web)
        print('seconds compared: %.2f' % (n / RATE))
        print('level: FluidSynth %.1f dBFS, page %.1f dBFS, difference %+.1f dB (bound %.1f)'
              % (level_db(ref), level_db(web), level, MAX_LEVEL_DB))
        print('loudness envelope correlation (50 ms RMS): %.3f (bound %.2f)' % (corr, MIN_CORRELATION))
        print('spectral centroid: FluidSynth %.0f Hz, page %.0f Hz, ratio %.2f (bound %.2f)'
              % (c_ref, c_web, c_web / c_ref, MAX_CENTROID_RATIO))
        ok = (abs(level) <= MAX_LEVEL_DB and corr >= MIN_CORRELATION and
              1 / MAX_CENTROID_RATIO <= c_web / c_ref <= MAX_CENTROID_RATIO)
        print('within bounds' if ok else 'OUTSIDE BOUNDS')
        return 0 if ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
