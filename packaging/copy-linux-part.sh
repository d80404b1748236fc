#!/usr/bin/env bash
# Copies what the Windows kit carries for Linux packages into OUT (the kit's
# compiler/linux/): the POSIX stub as OUT/tovo and the Linux runtime with its player as
# OUT/quom-runtime/, without the part only the Linux kit's own programs load (kit/).
# Files keep their times, so that the Windows comp.exe writes the times the Linux one
# writes for the same files.
#
#   copy-linux-part.sh OUT STUB RUNTIME
set -euo pipefail
out=$1 stub=$2 runtime=$3
rm -rf "$out"
mkdir -p "$out"
cp -p "$stub" "$out/tovo"
cp -R -p "$runtime" "$out/quom-runtime"
rm -rf "$out/quom-runtime/kit"
