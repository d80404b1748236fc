#!/usr/bin/env bash
# The Linux package's cost: the size of a one-page package (no Midi) and of the same
# page with a Midi statement, every part of the first as packed (deflated), the newest
# glibc symbol version the travelling programs need (the oldest glibc they run on), and
# the player's start time (until its window is mapped) from the runtime folder against
# the kit's own run.exe, which loads the build machine's system libraries.
#
#   bench/linux_package_bench.sh [BUILD_DIR] [OTHER_RUN_EXE]
#
# BUILD_DIR (default build/default) must hold a release build with the runtime
# (cmake --build build/default). OTHER_RUN_EXE, another player (say the kit's run.exe
# of an earlier commit), is started in the same rounds. ROUNDS (default 7) start
# rounds, interleaved; the median and the best are printed. Runs on an Xvfb display of
# its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
other=${2:+$(realpath "$2")}
rounds=${ROUNDS:-7}
comp=$build/kit/compiler/comp.exe
runtime=$build/kit/quom-runtime
pages_tool=$build/tests/linux-package/bare_desktop_pages
qmx=$build/tools/qmx
for file in "$comp" "$runtime/run.exe" "$pages_tool" "$build/kit/run.exe" "$qmx"; do
  [ -x "$file" ] || { echo "missing $file: build the default preset first" >&2; exit 2; }
done
for tool in Xvfb xdotool unzip objdump; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup-debian.sh)" >&2; exit 2; }
done

work=$(mktemp -d "${BENCH_DIR:-/tmp}/quom-package-bench.XXXXXX")
trap '[ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# The one-page package: the page the editor starts with. The pages the start time is
# measured with: a picture, a button, a second page; and the same with a Midi statement.
mkdir -p "$work/one" "$work/pages" "$work/midi"
"$qmx" new "$work/one/firstpag.qmx" >/dev/null
"$pages_tool" "$work/pages" "$work/midi"
export QT_QPA_PLATFORM=offscreen
"$comp" --pages "$work/one" -o "$work/page.package" --folder play >/dev/null
"$comp" --pages "$work/midi" --first first.qmx -o "$work/midi.package" --folder play >/dev/null
unset QT_QPA_PLATFORM

mib() { echo "scale=1; $1 / 1048576" | bc; }
for package in page midi; do
  bytes=$(stat -c %s "$work/$package.package")
  printf '%s package: %d bytes (%s MiB)\n' "$package" "$bytes" "$(mib "$bytes")"
done
echo "every part of the one-page package, largest first (deflated bytes, name):"
# (unzip warns of the stub before the zip, and says so in its status)
{ unzip -v "$work/page.package" 2>/dev/null || true; } | awk '$1 ~ /^[0-9]+$/ && NF >= 8 && $8 !~ /\/$/ { print $3, $8 }' |
  sort -n -r | awk '{ printf "  %10d  %s\n", $1, $2; sum += $1 }
                    END { printf "  %10d  (all parts; the rest is the stub and the zip directory)\n", sum }'
echo "the Midi part adds: $(( $(stat -c %s "$work/midi.package") - $(stat -c %s "$work/page.package") )) bytes"

newest=$(find "$runtime" -type f \( -name '*.so*' -o -name run.exe \) -exec objdump -T {} + 2>/dev/null |
  grep -o 'GLIBC_[0-9.]*' | sort -u -V | tail -n 1)
echo "newest glibc symbol version needed: $newest"

# The two players, each in a folder with the pages: the kit's run.exe as it is, and
# the travelling one with its runtime (as a package extracts it).
mkdir -p "$work/system" "$work/runtime"
cp -r "$work/pages/." "$work/system/"
cp "$work/pages/first.qmx" "$work/system/firstpag.qmx"
cp "$build/kit/run.exe" "$work/system/run.exe"
cp -r "$work/system/." "$work/runtime/"
cp "$runtime/run.exe" "$runtime/qt.conf" "$work/runtime/"
mkdir "$work/runtime/quom-runtime"
cp -r "$runtime/lib" "$runtime/plugins" "$runtime/fonts" "$work/runtime/quom-runtime/"
kinds=(system runtime)
if [ -n "$other" ]; then
  mkdir -p "$work/other"
  cp -r "$work/system/." "$work/other/"
  cp "$other" "$work/other/run.exe"
  kinds+=(other)
fi
declare -A names=([system]="kit/run.exe (system libraries)"
                  [runtime]="runtime folder (as a package extracts it)" [other]="$other")

# -noreset: by default the server resets when its last client leaves, and a player
# started just after the one before it was killed cannot connect while it does.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

# Milliseconds from the start of run.exe in FOLDER until its window is mapped.
start_ms() {
  local t0 t1 pid
  t0=$(date +%s%N)
  (cd "$1" && exec ./run.exe) >/dev/null 2>&1 &
  pid=$!
  # Polled every 10 ms: xdotool's own --sync looks only every half second.
  local tries=0
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 || [ $tries -ge 3000 ]; do
    sleep 0.01
    tries=$((tries + 1))
  done
  t1=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(( (t1 - t0) / 1000000 ))
}
declare -A times
for round in $(seq "$rounds"); do
  for kind in "${kinds[@]}"; do times[$kind]+="$(start_ms "$work/$kind") "; done
done
echo "player start until its window shows, $rounds rounds (median, best):"
for kind in "${kinds[@]}"; do
  sorted=$(tr ' ' '\n' <<< "${times[$kind]}" | grep . | sort -n)
  median=$(sed -n "$(( (rounds + 1) / 2 ))p" <<< "$sorted")
  printf '  %-60s %5d ms %5d ms\n' "${names[$kind]}" "$median" "$(head -n 1 <<< "$sorted")"
done
