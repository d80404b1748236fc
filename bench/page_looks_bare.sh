#!/usr/bin/env bash
# The Linux player's part of bench/page_looks.py: a package made by comp.exe, unpacked
# on the bare Debian 12 desktop root (tests/linux-package/bare_desktop.sh) and its player
# started there on each page in turn; each window is saved as OUT/PAGE.png.
#
#   page_looks_bare.sh BUILD_DIR SOURCE_DIR PACKAGE OUT PAGE...
#
# Needs root; skips (status 77) saying why where it cannot run.
set -euo pipefail
source_dir=$(realpath "$2")
. "$source_dir/tests/linux-package/bare_desktop.sh"
enter_namespace "$@"
package=$(realpath "$3")
out=$(realpath "$4")
shift 4
need_tools Xvfb xdotool import unzip
lower=$(bare_root)
make_work_folder quom-page-looks
make_desktop "$lower"
start_display

mkdir -p "$root/show"
# The package is the stub with the archive after it; unzip reads past the stub (and
# says so, status 1).
unzip -q -o "$package" -d "$root/show" || [ $? -eq 1 ] || fail "the package cannot be unpacked"
chmod +x "$root/show/run.exe"
for page in "$@"; do
  desktop_program "cd /show && exec ./run.exe '$page'" >"$work/player.log" 2>&1 &
  pid=$!
  window=$(wait_window --pid "$pid") || { cat "$work/player.log"; fail "no window for $page"; }
  sleep 1.5
  DISPLAY=$display import -window "$window" "$out/$page.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
