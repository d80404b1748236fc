#!/usr/bin/env bash
# Extraction benchmark: one package of many small files (the system's documentation
# folder, the C++ headers and two Qt libraries, zipped at level 6: some 10,000 entries),
# extracted by the Tovo stub, by unzip and by 7-Zip from the same zip, side by side, and
# the same tree written from an uncompressed tar as the bound no extractor can beat;
# first into a memory file system (/dev/shm), so that the disk's writeback does not
# decide, then into a folder on disk; and the stub's --check, which decodes and checks
# every entry and writes nothing. Prints, for each, the median wall time and the
# median processor time (user + system) of the rounds, its peak memory, and both as a
# ratio to 7-Zip's.
#
#   bench/extract_bench.sh [BUILD_DIR] [OTHER_STUB]
#
# BUILD_DIR (default build/default) gives the stub and tovo-pack. OTHER_STUB, a second
# stub (say one built from an earlier commit), is run in the same rounds, interleaved,
# so that before and after are measured under the same load. ROUNDS (default 5) sets
# the rounds; PIN_CPU=N runs every tool on processor N only (taskset), which keeps a
# loaded machine's figures steadier and takes 7-Zip's second thread away. CORPUS=ZIP
# takes that zip instead of building one; DISK_DIR (default the build folder) is where
# the on-disk rounds extract.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
other=${2:-}
stub=$build/selfextract/tovo
pack=$build/tools/tovo-pack
rounds=${ROUNDS:-5}
for tool in "$stub" "$pack" ${other:+"$other"}; do
  [ -x "$tool" ] || { echo "missing $tool: build the default preset first" >&2; exit 2; }
done
for tool in zip unzip 7zz tar /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup-debian.sh)" >&2; exit 2; }
done
pin=()
if [ -n "${PIN_CPU:-}" ]; then pin=(taskset -c "$PIN_CPU"); fi

work=$(mktemp -d /dev/shm/tovo-bench.XXXXXX)
disk=$(mktemp -d "${DISK_DIR:-$build}/tovo-bench-disk.XXXXXX")
trap 'rm -rf "$work" "$disk"' EXIT

if [ -n "${CORPUS:-}" ]; then
  cp "$CORPUS" "$work/corpus.zip"
else
  qt=$(ls /usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6.* /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.* \
    2>/dev/null | sed 's|^/||' || true)
  # Links are stored as the files they lead to; unreadable or dangling ones are left out.
  (cd / && zip -q -r -6 "$work/corpus.zip" usr/share/doc usr/include/c++ $qt) || [ -s "$work/corpus.zip" ]
fi
"$pack" --stub "$stub" -o "$work/package.run" --zip "$work/corpus.zip" \
  --overwrite always --no-finished >/dev/null
if [ -n "$other" ]; then
  "$pack" --stub "$other" -o "$work/other.run" --zip "$work/corpus.zip" \
    --overwrite always --no-finished >/dev/null
fi
# The same tree as unzip writes it, in an uncompressed tar.
mkdir "$work/tree"
(cd "$work/tree" && unzip -q "$work/corpus.zip" && tar -cf "$work/corpus.tar" .)
entries=$(unzip -Z1 "$work/corpus.zip" | wc -l)
bytes=$(du -sb --apparent-size "$work/tree" | cut -f1)
rm -rf "$work/tree"
printf 'corpus: %d entries, %.0f MB; zip %.0f MB; %s; load %s\n' "$entries" \
  "$(echo "$bytes / 1000000" | bc -l)" \
  "$(echo "$(stat -c %s "$work/corpus.zip") / 1000000" | bc -l)" \
  "${PIN_CPU:+on processor $PIN_CPU, }median of $rounds rounds" "$(cut -d' ' -f1-3 /proc/loadavg)"

# Runs one extraction into an empty folder out; prints "wall_seconds cpu_seconds peak_kb".
run() {
  local out=$1
  shift
  rm -rf "$out" && mkdir "$out"
  (cd "$out" && /usr/bin/time -f '%e %U %S %M' -o "$work/t" "${pin[@]}" "$@" \
    </dev/null >/dev/null 2>&1) || {
    echo "failed: $*" >&2
    exit 1
  }
  read -r wall user system kb < "$work/t"
  echo "$wall $(echo "$user + $system" | bc -l) $kb"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

tools=(stub)
[ -n "$other" ] && tools+=(other)
tools+=(check unzip 7z tar)
declare -A names=([stub]="tovo ($stub)" [other]="tovo ($other)" [check]="tovo --check (writes nothing)"
  [unzip]=unzip [7z]="7-Zip" [tar]="tar (same tree)")

# The stubs' output must match unzip's.
same() {
  rm -rf "$work/a" "$work/b" && mkdir "$work/a" "$work/b"
  (cd "$work/a" && "$1" </dev/null >/dev/null 2>&1)
  (cd "$work/b" && unzip -q "$work/corpus.zip")
  diff -r "$work/a" "$work/b" >/dev/null && echo identical || echo DIFFERENT
}
declare -A trees=([stub]=$(same "$work/package.run"))
[ -n "$other" ] && trees[other]=$(same "$work/other.run")
rm -rf "$work/a" "$work/b"

for place in memory disk; do
  out=$work/out
  [ "$place" = disk ] && out=$disk/out
  declare -A walls=() cpus=() peak=()
  for round in $(seq "$rounds"); do
    for tool in "${tools[@]}"; do
      case $tool in
        stub) result=$(run "$out" "$work/package.run") ;;
        other) result=$(run "$out" "$work/other.run") ;;
        check) result=$(run "$out" "$work/package.run" --check) ;;
        unzip) result=$(run "$out" unzip -q -o "$work/corpus.zip") ;;
        7z) result=$(run "$out" 7zz x -y -bd "$work/corpus.zip") ;;
        tar) result=$(run "$out" tar -xf "$work/corpus.tar") ;;
      esac
      read -r s cpu kb <<< "$result"
      walls[$tool]="${walls[$tool]:-} $s"
      cpus[$tool]="${cpus[$tool]:-} $cpu"
      if [ -z "${peak[$tool]:-}" ] || (( kb > peak[$tool] )); then peak[$tool]=$kb; fi
    done
  done
  rm -rf "$out"
  declare -A wall=() cpu=()
  for tool in "${tools[@]}"; do
    wall[$tool]=$(tr ' ' '\n' <<< "${walls[$tool]}" | grep . | median)
    cpu[$tool]=$(tr ' ' '\n' <<< "${cpus[$tool]}" | grep . | median)
  done
  if [ "$place" = memory ]; then echo; echo "into a memory file system (/dev/shm):"; else
    echo; echo "into a folder on disk ($disk):"; fi
  printf '%-44s %8s %8s %9s %8s %8s  %s\n' tool "wall s" "cpu s" "peak KB" "wall/7z" "cpu/7z" "tree"
  for tool in "${tools[@]}"; do
    printf '%-44s %8.2f %8.2f %9d %8.2f %8.2f  %s\n' "${names[$tool]}" "${wall[$tool]}" \
      "${cpu[$tool]}" "${peak[$tool]}" \
      "$(echo "${wall[$tool]} / ${wall[7z]}" | bc -l)" \
      "$(echo "${cpu[$tool]} / ${cpu[7z]}" | bc -l)" "${trees[$tool]:-}"
  done
  unset walls cpus peak wall cpu
done
