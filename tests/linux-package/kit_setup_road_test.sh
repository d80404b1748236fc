#!/usr/bin/env bash
# The kit package as a person installs it, on this machine's Qt with an Xvfb display and
# real clicks and keys: started from a downloads folder, it extracts into the temporary
# folder and shows its setup page; Install starts the setup window, whose Install puts
# the kit into the data folder of a home folder of the test's own, the commands into its
# ~/.local/bin and the applications entries into the data folder; the editor starts from
# its entry in the documents folder; quom-comp on the search path runs; when the setup
# and the page end, the temporary folder holds nothing of them; quom-kit-uninstall
# leaves nothing of the kit and everything else.
#
#   kit_setup_road_test.sh BUILD_DIR
#
# Skips (status 77) without Xvfb or xdotool.
set -euo pipefail
build=$(realpath "$1")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

cmake --build "$build" --target kit_package >/dev/null

work=$(mktemp -d /var/tmp/quom-kit-setup-road-XXXXXX)
home=$work/home
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$home/Documents" "$home/.local/bin" "$work/downloads" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
echo "the person's own" > "$home/.local/bin/tool"
cp "$build/quom-kit.package" "$work/downloads/"

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=:$(cat "$work/display")

# The person's session: a home folder, a documents folder the desktop names, a
# temporary folder of the test's own.
mkdir -p "$home/.config"
echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' > "$home/.config/user-dirs.dirs"
session() {
  env -i DISPLAY="$display" HOME="$home" PATH="$home/.local/bin:/usr/bin:/bin" \
    TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 "$@"
}
wait_for() {
  local i
  for i in $(seq 600); do eval "$1" && return 0; sleep 0.2; done
  return 1
}
# The first visible window whose title matches $1 and that is not window $2: the setup
# page and the setup's own window bear the same title.
window_named() {
  DISPLAY=$display xdotool search --onlyvisible --name "$1" 2>/dev/null |
    grep -vx -- "${2:-none}" | head -1
}
pid_of() { DISPLAY=$display xdotool getwindowpid "$1"; }
before=$(cd "$home" && find . | sort)

(cd "$work/downloads" && session ./quom-kit.package) >"$work/package.log" 2>&1 &
started+=($!)
wait_for '[ -n "$(window_named "^Quom kit setup$")" ]' ||
  { cat "$work/package.log"; fail "the setup page did not appear"; }
page=$(window_named "^Quom kit setup$")
DISPLAY=$display xdotool mousemove --window "$page" 110 130 click 1
wait_for '[ -n "$(window_named "^Quom kit setup$" "$page")" ]' ||
  fail "Install started no setup window"
setup=$(window_named "^Quom kit setup$" "$page")
# Return in the folder's field is Install (there is no window manager to raise it).
DISPLAY=$display xdotool windowfocus --sync "$setup" key Return
kit=$home/.local/share/quom-kit
wait_for '[ -s "$kit/install-list.txt" ]' || fail "the setup wrote no install list"
[ -z "$(ls -A "$work/downloads" | grep -v '^quom-kit.package$')" ] ||
  fail "the kit package wrote beside itself: $(ls "$work/downloads")"
echo "installed into the data folder: $(grep -c '^file ' "$kit/install-list.txt") files listed"

# The applications entry starts the editor in the documents folder.
entry=$home/.local/share/applications/quom-kit-editor.desktop
grep -qx "Path=$home/Documents" "$entry" || fail "the entry's working folder: $(grep Path= "$entry")"
program=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")
[ "$program" = "$kit/quom" ] || fail "the entry starts $program"
(cd "$home/Documents" && exec env -i DISPLAY="$display" HOME="$home" PATH=/usr/bin:/bin \
  XDG_RUNTIME_DIR="$work/runtime" "$program") \
  >"$work/editor.log" 2>&1 &
editor=$!
started+=("$editor")
wait_for '[ -n "$(window_named "^Visual Quom\+\+$")" ]' ||
  { cat "$work/editor.log"; fail "the installed editor did not start"; }
[ "$(readlink "/proc/$editor/cwd")" = "$home/Documents" ] || fail "the editor works elsewhere"
kill "$editor"
echo "the editor started from its entry, in the documents folder"

session sh -c 'quom-comp --help' 2>&1 | grep -q "usage: comp.exe" || fail "quom-comp is not on the search path"
echo "quom-comp runs from the search path"

# The setup ends, then the page: the temporary folder the package extracted into goes
# with the last program that holds it.
setup_pid=$(pid_of "$setup")
kill "$setup_pid"
wait_for '! kill -0 "$setup_pid" 2>/dev/null' || fail "the setup did not end"
kill "$(pid_of "$page")"
wait_for '[ -z "$(ls -A "$work/tmp")" ]' || fail "the temporary folder kept $(ls "$work/tmp")"
echo "the package's temporary folder is gone"

session quom-kit-uninstall --yes >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "the uninstall failed"; }
after=$(cd "$home" && find . | grep -v '^\./\.config/\|^\./\.cache' | sort)
[ "$after" = "$(grep -v '^\./\.config/\|^\./\.cache' <<< "$before")" ] ||
  fail "the uninstall left: $(diff <(echo "$before") <(echo "$after") || true)"
[ "$(cat "$home/.local/bin/tool")" = "the person's own" ] || fail "the person's command changed"
echo "the uninstall left nothing of the kit, and the person's files"
echo ok
