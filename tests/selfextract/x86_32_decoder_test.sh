#!/usr/bin/env bash
# The decoder as the Windows stub runs it: Tovo's logic built for 32-bit x86 with the
# stub's options (x86_32_logic.sh), where the symbol loop is the assembly one, run
# natively through the decoder's tests and the saved inputs of the decoder's fuzz
# targets. Exits 77 (skipped) where this machine cannot build or run 32-bit programs.
#
#   tests/selfextract/x86_32_decoder_test.sh OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:?usage: x86_32_decoder_test.sh OUT_DIR}
mkdir -p "$out"
. tests/selfextract/x86_32_logic.sh

probe=$out/probe
if ! echo 'int main() { return 0; }' | "${tovo32_cxx[@]}" -x c++ - -lz -ldeflate -o "$probe" \
    2>/dev/null || ! "$probe"; then
  echo "no 32-bit compiler, libraries (zlib1g-dev:i386, libdeflate-dev:i386) or processor mode here"
  exit 77
fi

# The test builds also run the decoder's portable 32-bit loop (InflateWithNarrowBits).
tovo32_logic "$out" -DTOVO_INFLATE_NARROW_LOOP=1

gtest=/usr/src/googletest/googletest
if [ ! -f "$out/libgtest32.a" ]; then
  "${tovo32_cxx[@]}" -O1 -w -I"$gtest/include" -I"$gtest" -c "$gtest/src/gtest-all.cc" \
    -o "$out/gtest-all.o"
  "${tovo32_cxx[@]}" -O1 -w -I"$gtest/include" -c "$gtest/src/gtest_main.cc" \
    -o "$out/gtest_main.o"
  ar rcs "$out/libgtest32.a" "$out/gtest-all.o" "$out/gtest_main.o"
fi

support=(tests/selfextract/entry_harness.cpp tests/selfextract/deflate_streams.cpp)
"${tovo32_cxx[@]}" -O1 -DTOVO_INFLATE_NARROW_LOOP=1 \
  -DTOVO_FIXTURES="\"$PWD/tests/selfextract/fixtures\"" -I. -I"$gtest/include" \
  tests/selfextract/inflate_test.cpp tests/selfextract/inflate_corrupt_test.cpp \
  tests/selfextract/crc_keys_test.cpp "${support[@]}" "$out/libtovo32.a" \
  "$out/libgtest32.a" -lz -ldeflate -pthread -o "$out/decoder_tests32"
for target in inflate inflate_zlib; do
  "${tovo32_cxx[@]}" -O1 -DTOVO_INFLATE_NARROW_LOOP=1 -I. \
    "fuzz/selfextract/${target}_fuzz.cpp" fuzz/selfextract/fuzz_entry.cpp fuzz/replay_main.cpp \
    "$out/libtovo32.a" -lz -o "$out/fuzz_${target}32"
done

"$out/decoder_tests32" --gtest_brief=1
for target in inflate inflate_zlib; do
  "$out/fuzz_${target}32" "fuzz/selfextract/corpus/fuzz_${target}"
done
