#!/usr/bin/env bash
# The decoder benchmark (inflate_bench.cpp) for the Windows stub's 32-bit code: built as
# a 32-bit Linux program with the options the Windows stub compiles the decoder and the
# rest of its logic with (tests/selfextract/x86_32_logic.sh), against Debian's 32-bit zlib
# and libdeflate (gcc-multilib, g++-multilib, zlib1g-dev:i386, libdeflate-dev:i386 from
# scripts/setup-debian.sh). Runs natively, so its ratios count as the stub's own.
#
#   bench/inflate_bench_m32.sh [--quick] [FILE...]    (arguments as tovo_inflate_bench's)
#
# OUT_DIR (default build/inflate-bench-m32) holds the objects and the program.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${OUT_DIR:-build/inflate-bench-m32}
mkdir -p "$out"
. tests/selfextract/x86_32_logic.sh
tovo32_logic "$out"
"${tovo32_cxx[@]}" -O2 -I. bench/inflate_bench.cpp \
  tests/selfextract/deflate_streams.cpp "$out/libtovo32.a" -lz -ldeflate \
  -o "$out/tovo_inflate_bench_m32"
exec "$out/tovo_inflate_bench_m32" "$@"
