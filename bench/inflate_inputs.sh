#!/usr/bin/env bash
# The decoder benchmark's inputs, one of each kind, made from this machine's files:
#   headers.tar     6 MB of the C++ headers (/usr/include/c++) as a tar
#   qtwidgets.so    6 MB of a Qt library
#   image.bmp       a 1200 x 900 picture (ImageMagick's rose, enlarged), 24-bit BMP
#   sound.wav       30 s of 16-bit stereo tones with a little noise, 44.1 kHz
#   compressed.gz   4 MB of the documentation folder's gzip files, one after the other
#
#   bench/inflate_inputs.sh DIR      then: tovo_inflate_bench DIR/*  (or inflate_bench_m32.sh)
set -euo pipefail
dir=${1:?usage: inflate_inputs.sh DIR}
mkdir -p "$dir"
tar -cf - -C /usr/include c++ 2>/dev/null | head -c 6000000 > "$dir/headers.tar" || true
head -c 6000000 "$(readlink -f /usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6)" > "$dir/qtwidgets.so"
convert rose: -resize '1200x900!' "bmp3:$dir/image.bmp"
python3 - "$dir/sound.wav" <<'PY'
import math, random, struct, sys, wave
random.seed(1)
rate, frames = 44100, 44100 * 30
out = wave.open(sys.argv[1], "wb")
out.setnchannels(2)
out.setsampwidth(2)
out.setframerate(rate)
samples = bytearray()
phase = [0.0] * 4
notes = [196, 220, 247, 262, 294, 330, 349, 392, 440, 494, 523]
for i in range(frames):
    if i % 11025 == 0:  # a new chord every quarter second
        freq = [random.choice(notes) for _ in range(4)]
    s = 0.0
    for k in range(4):
        phase[k] += 2 * math.pi * freq[k] / rate
        s += math.sin(phase[k]) * 0.5 ** k
    v = int(8000 * s * math.exp(-(i % 11025) / 8000.0) + random.gauss(0, 40))
    v = max(-32768, min(32767, v))
    samples += struct.pack("<hh", v, v * 3 // 4)
out.writeframes(bytes(samples))
out.close()
PY
find /usr/share/doc -name '*.gz' -type f | sort | xargs cat 2>/dev/null | head -c 4000000 \
  > "$dir/compressed.gz" || true
ls -l "$dir"
