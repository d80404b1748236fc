#!/usr/bin/env bash
# Prints, file by file, how far the kit's drawing of metafiles agrees with GDI's (run
# under Wine), beside libemf2svg + librsvg's, and the median: the figures behind the
# metafile player's design notes in the README.
#
# usage: bench/metafile_bench.sh [BUILD_DIR [CORPUS]]
#   BUILD_DIR  a configured build of the default preset (build/default)
#   CORPUS     the folder of emf/ and emf-corrupted/ (../shared/metafiles)
# Starts a Wine session of its own (a prefix under BUILD_DIR, made once, about a
# minute) and ends it afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
corpus=${2:-$root/../shared/metafiles}
cmake --build "$build" --target metafile_overlap gdi_metafile >/dev/null
work=$build/bench/metafile
mkdir -p "$work"
QT_QPA_PLATFORM=offscreen python3 "$root/tests/pageview/metafile/measure.py" \
  --overlap "$build/tests/pageview/metafile/metafile_overlap" \
  --gdi "$build/tests/pageview/metafile/gdi_metafile.exe" \
  --corpus "$corpus" --work "$work/run" --session-dir "$work/wine"
