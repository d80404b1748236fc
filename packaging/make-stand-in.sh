#!/usr/bin/env bash
# Makes a stand-in for a shared library the player never calls: a library of the same
# soname exporting the symbols of the real one, so that Qt's libraries, which are bound
# at once when loaded, find all they name; each of its functions ends the program with
# a message naming the library and the function, should one ever be called.
#
#   make-stand-in.sh LIBRARY OUT_DIR [USER...]
#
# OUT_DIR receives the stand-in under LIBRARY's soname. With USERs (the libraries that
# load LIBRARY), only the symbols they import are exported.
set -euo pipefail
library=$1 out_dir=$2
shift 2
users=("$@")
cc=${CC:-cc}
for tool in readelf "$cc"; do
  command -v "$tool" >/dev/null || { echo "make-stand-in: $tool missing (scripts/setup-debian.sh)" >&2; exit 2; }
done
soname=$(readelf -dW "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$soname" ] || { echo "make-stand-in: $library has no soname" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The library's defined dynamic symbols: type, size, name. A versioned name would need
# its version too; none of the libraries left out has one, so such a library is refused.
readelf --dyn-syms -W "$library" |
  awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $8 != "" && ($5 == "GLOBAL" || $5 == "WEAK") { print $4, $3, $8 }' \
  > "$work/symbols"
if [ ${#users[@]} -gt 0 ]; then
  readelf --dyn-syms -W "${users[@]}" | awk '$7 == "UND" && $8 != "" { print $8 }' | sort -u > "$work/imported"
  awk 'NR == FNR { imported[$1] = 1; next } $3 in imported' "$work/imported" "$work/symbols" > "$work/used"
  mv "$work/used" "$work/symbols"
fi
if grep -q '@' "$work/symbols"; then
  echo "make-stand-in: $library has versioned symbols" >&2
  exit 1
fi
{
  cat <<HEADER
/* Stand-in for $soname, made by make-stand-in.sh from the real library's symbols. */
#include <string.h>
#include <unistd.h>
#define EXPORT __attribute__((visibility("default")))
__attribute__((noreturn)) static void left_out(const char* name) {
    static const char before[] = "quom-runtime: $soname was left out of this package as the player never calls it, but ";
    static const char after[] = " was called\n";
    if (write(2, before, sizeof before - 1) < 0 || write(2, name, strlen(name)) < 0 ||
        write(2, after, sizeof after - 1) < 0) {
    }
    _exit(70);
}
HEADER
  # Numbers in readelf's size column are decimal unless written 0x...
  awk '$1 == "FUNC" || $1 == "IFUNC" { printf "EXPORT void %s(void) { left_out(\"%s\"); }\n", $3, $3 }
       $1 == "OBJECT" || $1 == "TLS" || $1 == "NOTYPE" {
         size = $2; if (size ~ /^0x/) size = 0; if (size + 0 < 1) size = 1
         printf "EXPORT char %s[%d];\n", $3, size }' "$work/symbols"
} > "$work/stand_in.c"
"$cc" -shared -fPIC -O0 -fno-builtin -fvisibility=hidden -w -o "$work/$soname" \
  -Wl,-soname,"$soname" "$work/stand_in.c"
mkdir -p "$out_dir"
# (0644, as the copied libraries: a shared library is not a program)
install -m 0644 "$work/$soname" "$out_dir/$soname"
