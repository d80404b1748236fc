#!/usr/bin/env bash
# Builds the Linux kit (the editor and its sibling programs: the player, comp.exe,
# help.exe, qmx) and starts the editor. Installs only what that needs; scripts/test.sh
# installs and builds the rest. With --build-only it builds and starts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
start=yes
if [ "${1:-}" = --build-only ]; then
  start=no
  shift
fi
bash scripts/setup-debian.sh --editor
cmake --preset default -DQUOM_WINDOWS_BUILDS=OFF >/dev/null
cmake --build --preset default -j "$(nproc)" --target quom run_exe comp_exe help_exe qmx
if [ "$start" = yes ]; then
  exec build/default/kit/quom "$@"
fi
