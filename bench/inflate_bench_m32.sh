#!/usr/bin/env bash
# The decoder benchmark (inflate_bench.cpp) for the Windows stub's 32-bit code: built as
# a 32-bit Linux program with the options the Windows stub compiles the decoder and the
# rest of its logic with (selfextract/win32/CMakeLists.txt: -Os, the decoder -O2; the
# processor mingw-w64's i686 compiler targets by default), against Debian's 32-bit zlib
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
cxx=(g++ -m32 -march=pentiumpro -fno-pie -no-pie -std=c++20 -DNDEBUG -Wall -Wextra)
stub=(-g0 -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffunction-sections
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-ident -Os)
objects=()
for source in selfextract/*.cpp selfextract/os/os_posix.cpp; do
  [ "$(basename "$source")" = main.cpp ] && continue
  object=$out/$(basename "$source" .cpp).o
  extra=()
  [ "$(basename "$source")" = SFXinflt.cpp ] && extra=(-O2)
  "${cxx[@]}" "${stub[@]}" "${extra[@]}" -I. -c "$source" -o "$object"
  objects+=("$object")
done
rm -f "$out/libtovo32.a"
ar rcs "$out/libtovo32.a" "${objects[@]}"
"${cxx[@]}" -O2 -I. bench/inflate_bench.cpp \
  tests/selfextract/deflate_streams.cpp "$out/libtovo32.a" -lz -ldeflate \
  -o "$out/tovo_inflate_bench_m32"
exec "$out/tovo_inflate_bench_m32" "$@"
