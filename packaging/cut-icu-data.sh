#!/usr/bin/env bash
# Makes an ICU data library of the same soname as the machine's, holding only the items
# KEEP_LIST names (packaging/icu-data-keep.txt), with ICU's own tools (icu-devtools):
# the data package is sliced out of the library's icudtNN_dat symbol, the kept items
# extracted with icupkg, and a library built of them with pkgdata.
#
#   cut-icu-data.sh LIBICUDATA KEEP_LIST OUT_DIR
#
# LIBICUDATA is the machine's library (say /usr/lib/x86_64-linux-gnu/libicudata.so.72);
# OUT_DIR receives the cut library under its soname.
set -euo pipefail
library=$1 keep_list=$2 out_dir=$3
for tool in icupkg pkgdata nm readelf; do
  command -v "$tool" >/dev/null || { echo "cut-icu-data: $tool missing (scripts/setup-debian.sh)" >&2; exit 2; }
done
real=$(readlink -f "$library")
version=${real##*.so.}      # 72.1
major=${version%%.*}        # 72
soname=libicudata.so.$major
symbol=icudt${major}_dat

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The symbol's file offset: its address less its section's address, plus the section's
# offset in the file.
read -r address size < <(nm -D -S "$real" | awk -v s="$symbol" '$4 == s { print $1, $2 }')
[ -n "${address:-}" ] || { echo "cut-icu-data: $real has no $symbol" >&2; exit 1; }
offset=
while read -r sec_address sec_offset sec_size; do
  if (( 16#$sec_address <= 16#$address && 16#$address < 16#$sec_address + 16#$sec_size )); then
    offset=$(( 16#$address - 16#$sec_address + 16#$sec_offset ))
    break
  fi
done < <(readelf -SW "$real" | sed -e 's/^ *\[ *[0-9]*\] *//' | awk '$2 == "PROGBITS" { print $3, $4, $5 }')
[ -n "$offset" ] || { echo "cut-icu-data: no section of $real holds $symbol" >&2; exit 1; }
package=$work/icudt${major}l.dat
dd if="$real" of="$package" bs=64K skip="$offset" count=$((16#$size)) iflag=skip_bytes,count_bytes status=none
[ "$(stat -c %s "$package")" -eq $((16#$size)) ] || { echo "cut-icu-data: $symbol cut short" >&2; exit 1; }

sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$keep_list" | awk '{ print $1 }' > "$work/keep.lst"
mkdir -p "$work/items" "$work/out" "$work/tmp"
# icupkg names every item it lacks, and fails: a list that no longer matches the
# machine's ICU is noticed here.
icupkg -d "$work/items" -x "$work/keep.lst" "$package" >&2
(cd "$work/items" && pkgdata -q -m dll -e "icudt$major" -L icudata -r "$version" -s . \
   -d "$work/out" -T "$work/tmp" -p "icudt${major}l" "$work/keep.lst" >/dev/null)
mkdir -p "$out_dir"
# (0644, as the copied libraries: a shared library is not a program)
install -m 0644 "$work/out/libicudata.so.$version" "$out_dir/$soname"
