#!/usr/bin/env bash
# Extraction benchmark: one package of a large mixed corpus (text, binaries and
# already-compressed files, at least 150 MB), extracted by the Tovo stub, by unzip and
# by 7-Zip from the same zip, side by side, and the same tree written from an
# uncompressed tar as the bound no extractor can beat. Prints, for each, the best wall
# time and the best processor time (user + system) of the rounds, its peak memory, and
# both as a ratio to 7-Zip's.
#
#   bench/extract_bench.sh [BUILD_DIR] [OTHER_STUB]
#
# BUILD_DIR (default build/default) gives the stub and tovo-pack. OTHER_STUB, a second
# stub (say one built from an earlier commit), is run in the same rounds, interleaved,
# so that before and after are measured under the same load. ROUNDS (default 3) sets
# the rounds; PIN_CPU=N runs every tool on processor N only (taskset), which keeps a
# loaded machine's figures steadier and takes 7-Zip's second thread away.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
other=${2:-}
stub=$build/selfextract/tovo
pack=$build/tools/tovo-pack
rounds=${ROUNDS:-3}
for tool in "$stub" "$pack" ${other:+"$other"}; do
  [ -x "$tool" ] || { echo "missing $tool: build the default preset first" >&2; exit 2; }
done
for tool in zip unzip 7zz tar /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup-debian.sh)" >&2; exit 2; }
done
pin=()
if [ -n "${PIN_CPU:-}" ]; then pin=(taskset -c "$PIN_CPU"); fi

work=$(mktemp -d "${BENCH_DIR:-/dev/shm}/tovo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The corpus: C headers (text), shared libraries (binaries), gzip files (already
# compressed), taken from this machine so nothing has to be downloaded.
list=$work/files
find /usr/include -type f > "$list"
find /usr/lib/x86_64-linux-gnu -maxdepth 1 -name '*.so*' -type f -size +200k | sort | sed -n '1,80p' >> "$list"
find /usr/share/doc /usr/share/man -name '*.gz' -type f | sort | sed -n '1,4000p' >> "$list"
corpus_bytes=$(tr '\n' '\0' < "$list" | du -cb --files0-from=- | tail -n 1 | cut -f1)
(cd / && sed 's|^/||' "$list" | zip -q -@ "$work/corpus.zip")
"$pack" --stub "$stub" -o "$work/package.run" --zip "$work/corpus.zip" \
  --overwrite always --no-finished >/dev/null
if [ -n "$other" ]; then
  "$pack" --stub "$other" -o "$work/other.run" --zip "$work/corpus.zip" \
    --overwrite always --no-finished >/dev/null
fi
# The same tree as unzip writes it, in an uncompressed tar.
mkdir "$work/tree"
(cd "$work/tree" && unzip -q "$work/corpus.zip" && tar -cf "$work/corpus.tar" .)
rm -rf "$work/tree"
printf 'corpus: %d files, %.0f MB; zip %.0f MB; %s\n' "$(wc -l < "$list")" \
  "$(echo "$corpus_bytes / 1000000" | bc -l)" \
  "$(echo "$(stat -c %s "$work/corpus.zip") / 1000000" | bc -l)" \
  "${PIN_CPU:+on processor $PIN_CPU, }best of $rounds rounds"

# Runs one extraction into an empty folder; prints "wall_seconds cpu_seconds peak_kb".
run() {
  local out=$work/out
  rm -rf "$out" && mkdir "$out"
  (cd "$out" && /usr/bin/time -f '%e %U %S %M' -o "$work/t" "${pin[@]}" "$@" \
    </dev/null >/dev/null 2>&1) || {
    echo "failed: $*" >&2
    exit 1
  }
  read -r wall user system kb < "$work/t"
  echo "$wall $(echo "$user + $system" | bc -l) $kb"
}

tools=(stub)
[ -n "$other" ] && tools+=(other)
tools+=(unzip 7z tar)
declare -A best_s best_cpu best_kb
for round in $(seq "$rounds"); do
  for tool in "${tools[@]}"; do
    case $tool in
      stub) result=$(run "$work/package.run") ;;
      other) result=$(run "$work/other.run") ;;
      unzip) result=$(run unzip -q -o "$work/corpus.zip") ;;
      7z) result=$(run 7zz x -y -bd "$work/corpus.zip") ;;
      tar) result=$(run tar -xf "$work/corpus.tar") ;;
    esac
    read -r s cpu kb <<< "$result"
    if [ -z "${best_s[$tool]:-}" ] || (( $(echo "$s < ${best_s[$tool]}" | bc) )); then best_s[$tool]=$s; fi
    if [ -z "${best_cpu[$tool]:-}" ] || (( $(echo "$cpu < ${best_cpu[$tool]}" | bc) )); then
      best_cpu[$tool]=$cpu
    fi
    if [ -z "${best_kb[$tool]:-}" ] || (( kb > best_kb[$tool] )); then best_kb[$tool]=$kb; fi
  done
done

# The stubs' output must match unzip's.
same() {
  rm -rf "$work/a" "$work/b" && mkdir "$work/a" "$work/b"
  (cd "$work/a" && "$1" </dev/null >/dev/null 2>&1)
  (cd "$work/b" && unzip -q "$work/corpus.zip")
  diff -r "$work/a" "$work/b" >/dev/null && echo identical || echo DIFFERENT
}
declare -A trees=([stub]=$(same "$work/package.run"))
[ -n "$other" ] && trees[other]=$(same "$work/other.run")

declare -A names=([stub]="tovo ($stub)" [other]="tovo ($other)" [unzip]=unzip [7z]="7-Zip"
  [tar]="tar (same tree)")
printf '%-44s %8s %8s %9s %8s %8s  %s\n' tool "wall s" "cpu s" "peak KB" "wall/7z" "cpu/7z" "tree"
for tool in "${tools[@]}"; do
  printf '%-44s %8.2f %8.2f %9d %8.2f %8.2f  %s\n' "${names[$tool]}" "${best_s[$tool]}" \
    "${best_cpu[$tool]}" "${best_kb[$tool]}" \
    "$(echo "${best_s[$tool]} / ${best_s[7z]}" | bc -l)" \
    "$(echo "${best_cpu[$tool]} / ${best_cpu[7z]}" | bc -l)" "${trees[$tool]:-}"
done
