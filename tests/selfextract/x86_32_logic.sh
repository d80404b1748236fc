# Builds Tovo's logic as the Windows stub compiles it, as a 32-bit x86 Linux library:
# the stub's options, -Os with the decoder at -O2, for the processor mingw-w64's i686
# compiler targets by default. Sourced by bench/inflate_bench_m32.sh and
# tests/selfextract/x86_32_decoder_test.sh, from the repository's root.
#
#   tovo32_logic OUT_DIR [OPTION...]    makes OUT_DIR/libtovo32.a; options go to every file
tovo32_cxx=(g++ -m32 -march=pentiumpro -fno-pie -no-pie -std=c++20 -DNDEBUG -Wall -Wextra)
tovo32_logic() {
  local out=$1
  shift
  local stub=(-g0 -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffunction-sections
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-ident -Os)
  local objects=() source object extra
  mkdir -p "$out"
  for source in selfextract/*.cpp selfextract/os/os_posix.cpp; do
    [ "$(basename "$source")" = main.cpp ] && continue
    object=$out/$(basename "$source" .cpp).o
    extra=()
    [ "$(basename "$source")" = SFXinflt.cpp ] && extra=(-O2)
    "${tovo32_cxx[@]}" "${stub[@]}" "${extra[@]}" "$@" -I. -c "$source" -o "$object"
    objects+=("$object")
  done
  rm -f "$out/libtovo32.a"
  ar rcs "$out/libtovo32.a" "${objects[@]}"
}
