#!/bin/bash
# Writes bench/FIGURES.md, the one table of the kit's measured figures (sizes, times,
# memory, agreement with GDI), each with the command that printed it and when.
#
#   bench/report.sh [BUILD_DIR] [--run NAME]... [--all] [--list]
#
# Each bench's last output is kept in bench/results/NAME.txt. The cheap benches (a few
# seconds each: sizes read from the build, the web page, comp.exe's memory) run every
# time; the others run when named with --run, or all with --all, and otherwise their
# last output is read back. A bench that has never run is listed with the command that
# measures it. BUILD_DIR (default build/default) is a build of the default preset with
# the programs a bench needs (the Windows ones need the cross compilers).
set -u
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=build/default  # from the source folder, where the benches run
results=$here/results
figures=$here/FIGURES.md
run_all=0
declare -A wanted=()

# name | cheap, slow, or named (run only when named: it takes the build apart) | the command, as run from the source folder (BUILD stands for
# BUILD_DIR) | what it measures
benches=(
  "stub-sizes|cheap|bench/report.sh --stub-sizes BUILD|the stubs' linked sizes: the POSIX program's bytes before padding, the Windows program's sections"
  "windows-kit-sizes|cheap|python3 bench/windows_kit_sizes.py BUILD|each shipped Windows program's size and imported DLLs, the Windows kit package"
  "linux-player|cheap|bench/report.sh --linux-player BUILD|the Linux player as packages carry it (stripped, in the runtime folder)"
  "web-page|cheap|python3 bench/web_page_bench.py BUILD|a one-page HTML file's size and the time Chromium takes to draw it"
  "web-music|slow|python3 bench/web_music_bench.py BUILD/kit/compiler/comp.exe|a MIDI tune's web page played by the web player's synthesizer in headless Chromium against FluidSynth's rendering of it"
  "web-memory|cheap|bench/web_memory_bench.sh BUILD|comp.exe's peak memory and time with one large wave sound"
  "linux-package|slow|bench/linux_package_bench.sh BUILD|a one-page Linux package's size and largest parts, the Midi part, the glibc needed, the player's start"
  "temp-folder|slow|python3 bench/temp_folder_bench.py BUILD|what ten runs of a package leave in the temporary folder"
  "temp-folder-wine|slow|python3 bench/temp_folder_bench.py BUILD --wine|the same for a Windows package under Wine"
  "windows-player|slow|python3 bench/windows_player_bench.py BUILD|the Windows player's size, DLLs and start under Wine"
  "windows-editor|slow|python3 bench/windows_editor_bench.py BUILD|the Windows editor's size, DLLs and start under Wine"
  "metafile|slow|bench/metafile_bench.sh BUILD|the kit's metafile drawing against GDI under Wine, file by file, beside libemf2svg + librsvg"
  "page-looks|slow|python3 bench/page_looks.py BUILD|one corpus of pages in every program that shows pages, against the Linux player"
  "web-size-limit|slow|python3 bench/web_size_limit.py BUILD|the largest HTML file headless Chromium loads and plays"
  "extract|slow|ROUNDS=7 bench/extract_bench.sh BUILD|extraction of a package of many small files by the stub against unzip, 7-Zip and tar"
  "inflate|slow|bench/inflate_inputs.sh BUILD/bench/inputs >/dev/null && taskset -c 1 BUILD/bench/tovo_inflate_bench BUILD/bench/inputs/*|the stub's decoder against zlib and libdeflate, per input and level"
  "inflate-m32|slow|bench/inflate_inputs.sh BUILD/bench/inputs >/dev/null && taskset -c 1 bench/inflate_bench_m32.sh BUILD/bench/inputs/*|the same for the Windows stub's 32-bit code"
  "build-start|named|rm -rf BUILD && time CCACHE_DISABLE=1 bash scripts/start.sh --build-only|the Linux kit's build from a fresh clone without ccache (run only when named: it removes the build)"
  "build-windows|named|for kind in i686 i686-tests x86_64; do ninja -C BUILD/windows/\$kind -t clean && echo \$kind && time env CCACHE_DISABLE=1 ninja -C BUILD/windows/\$kind -j2 >/dev/null; done|the Windows project's build without ccache, for each kind (run only when named: it cleans them)"
)

# The POSIX stub's bytes before padding (the end of its last loaded segment; the build
# drops the section headers) and the Windows stub's sections.
stub_sizes() {
    python3 - "$1/selfextract/tovo" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
phoff = struct.unpack_from("<Q", data, 0x20)[0]
size, count = struct.unpack_from("<HH", data, 0x36)
end = phoff + size * count
for i in range(count):
    offset, filesz = struct.unpack_from("<QQ", data, phoff + i * size + 8)[0], \
        struct.unpack_from("<Q", data, phoff + i * size + 32)[0]
    end = max(end, offset + filesz)
print("POSIX stub      %s bytes linked, %s bytes left below the file's %s" %
      (format(end, ","), format(len(data) - end, ","), format(len(data), ",")))
PY
    local win=$1/windows/i686/tovo-win32.exe
    if [ -f "$win" ] && command -v i686-w64-mingw32-objdump >/dev/null; then
        local name hex
        i686-w64-mingw32-objdump -h "$win" | awk '$2 ~ /^\.(text|data|rdata|bss)$/ {print $2, $3}' |
            while read -r name hex; do
                printf 'Windows stub    %-6s 0x%s bytes (%d)\n' "$name" "$hex" "$((16#$hex))"
            done
    else
        echo "Windows stub    not built"
    fi
}

# The Linux player as packages carry it, stripped, in the runtime folder.
linux_programs() {
    local player=$1/kit/quom-runtime/run.exe
    if [ -f "$player" ]; then
        echo "quom-runtime/run.exe  $(stat -c %s "$player" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta') bytes"
    else
        echo "quom-runtime/run.exe  not built (cmake --build $1 --target linux_runtime)"
    fi
}

case "${1:-}" in
    --stub-sizes) stub_sizes "${2:-$source_dir/$build}"; exit ;;
    --linux-player) linux_programs "${2:-$source_dir/$build}"; exit ;;
esac

while [ $# -gt 0 ]; do
    case "$1" in
        --run) wanted[$2]=1; shift ;;
        --all) run_all=1 ;;
        --list) printf '%s\n' "${benches[@]}" | cut -d'|' -f1,2,3 | tr '|' '\t'; exit ;;
        -*) echo "usage: bench/report.sh [BUILD_DIR] [--run NAME]... [--all] [--list]" >&2; exit 2 ;;
        *) build=$(realpath --relative-to="$source_dir" "$1") ;;
    esac
    shift
done
mkdir -p "$results"

# Runs one bench into its results file, with a header naming the command and the
# machine. A bench that fails keeps its last output; what it said goes to the terminal.
measure() {
    local name=$1 out=$results/$1.txt
    local shown=${2//BUILD/$build}
    echo "running $name: $shown" >&2
    {
        echo "command: $shown"
        echo "measured: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
        echo
    } > "$out.new"
    if (cd "$source_dir" && eval "$shown") >> "$out.new" 2>&1; then
        # Paths as seen from the source folder, wherever it lies.
        sed "s#$source_dir/##g" "$out.new" > "$out"
        rm -f "$out.new"
    else
        echo "$name failed; its last output is kept:" >&2
        sed '1,3d' "$out.new" >&2
        rm -f "$out.new"
    fi
}

{
    echo "# The kit's measured figures"
    echo
    echo "Written by \`bench/report.sh\` from the benches' last outputs (\`bench/results/\`);"
    echo "do not edit by hand. Each section is one command's output as it printed it, with"
    echo "when and where it ran. The cheap benches run whenever the report is written; the"
    echo "others run with \`bench/report.sh --run NAME\` (or \`--all\`), and a bench that has"
    echo "not run yet shows only its command. Timing figures mean something only in an"
    echo "optimised build (the default preset) and on a quiet machine."
    echo
    echo "| bench | what it measures | measured |"
    echo "|---|---|---|"
} > "$figures.new"
sections=$(mktemp)
for entry in "${benches[@]}"; do
    IFS='|' read -r name cost command what <<< "$entry"
    if [ "$cost" = cheap ] || { [ $run_all = 1 ] && [ "$cost" = slow ]; } ||
        [ -n "${wanted[$name]:-}" ]; then
        measure "$name" "$command"
    fi
    out=$results/$name.txt
    when="not yet"
    [ -f "$out" ] && when=$(sed -n 's/^measured: \([^,]*\),.*/\1/p' "$out")
    echo "| [$name](#$name) | $what | $when |" >> "$figures.new"
    {
        echo
        echo "## $name"
        echo
        if [ -f "$out" ]; then
            echo '```'
            cat "$out"
            echo '```'
        else
            echo "Not measured yet: \`${command//BUILD/$build}\`, or \`bench/report.sh --run $name\`."
        fi
    } >> "$sections"
done
cat "$sections" >> "$figures.new"
rm -f "$sections"
mv "$figures.new" "$figures"
echo "wrote $figures" >&2
