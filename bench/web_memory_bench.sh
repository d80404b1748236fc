#!/usr/bin/env bash
# comp.exe --target web with one large wave sound: its peak memory (maximum resident
# set size, /usr/bin/time -v), how long it takes and what it answers, for each size.
# The sounds are silent 16-bit stereo waves in sparse files (no disk for the sound;
# the HTML file written is real and removed after each round).
#
#   bench/web_memory_bench.sh [BUILD_DIR] [BYTES ...]
#
# BYTES default to 200000000 (a 200 MB sound, written) and 209715200 (200 MiB, larger
# than the largest HTML file the web target writes, so refused).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(200000000 209715200)
comp=$build/kit/compiler/comp.exe
[ -x "$comp" ] || { echo "missing $comp: build the default preset first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (scripts/setup-debian.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pages"
PYTHONPATH=tests/web python3 -c '
import sys, pages
page = pages.Page()
page.place("Button", 1, left=10, top=10, action="Wav(big.wav);")
page.write(sys.argv[1])' "$work/pages/firstpag.qmx"

printf '%-12s %-8s %-14s %-9s %s\n' "wave bytes" status "peak KiB" seconds answer
for bytes in "${sizes[@]}"; do
  python3 -c '
import struct, sys
n = int(sys.argv[2])
fmt = struct.pack("<HHIIHH", 1, 2, 44100, 44100 * 4, 4, 16)
with open(sys.argv[1], "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", n - 8) + b"WAVEfmt " + struct.pack("<I", 16) + fmt +
            b"data" + struct.pack("<I", n - 44))
    f.truncate(n)' "$work/pages/big.wav" "$bytes"
  status=0
  QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$work/time.txt" \
    "$comp" --target web --pages "$work/pages" -o "$work/show.html" >"$work/said.txt" 2>&1 || status=$?
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  printf '%-12s %-8s %-14s %-9s %s\n' "$bytes" "$status" "$peak" "$elapsed" "$(grep -v QStandardPaths "$work/said.txt" | head -1 | cut -c1-90)"
  rm -f "$work/show.html"
done
