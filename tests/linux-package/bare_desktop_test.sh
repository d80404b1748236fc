#!/usr/bin/env bash
# A package made by comp.exe, and the kit package, on a bare Debian 12 desktop: in a
# chroot of scripts/bare-root.sh's root (no Qt, nothing but X11, GL, fontconfig, one
# font family and ALSA) with an Xvfb display. The package's first page must show with
# its picture, a real click must carry out Wav, Mkdir and StartPage (the wave's samples
# reaching ALSA, which writes them into a file here), a package with a Midi page must
# carry FluidSynth and play through it; the kit package's setup must install the kit
# for the desktop's user, whose quom, comp.exe and help.exe must start there, its
# command quom-comp make a package that plays, and its uninstall leave nothing.
#
#   bare_desktop_test.sh BUILD_DIR SOURCE_DIR
#
# Needs root; the network too when the bare root is not cached yet. Skips (status 77)
# saying why where it cannot run.
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
. "$source_dir/tests/linux-package/bare_desktop.sh"
enter_namespace "$@"
need_tools Xvfb xdotool import convert python3 chroot unzip
lower=$(bare_root)

cmake --build "$build" --target comp_exe linux_runtime bare_desktop_pages kit_package >/dev/null
comp=$build/kit/compiler/comp.exe

make_work_folder quom-bare-test
make_desktop "$lower"
start_display

mkdir -p "$work/pages" "$work/midi"
"$build/tests/linux-package/bare_desktop_pages" "$work/pages" "$work/midi"
QT_QPA_PLATFORM=offscreen "$comp" --pages "$work/pages" --first first.qmx -o "$work/pages.package" \
  --folder play >/dev/null
QT_QPA_PLATFORM=offscreen "$comp" --pages "$work/midi" --first first.qmx -o "$work/midi.package" \
  --folder play-midi >/dev/null
echo "one-page package: $(stat -c %s "$work/pages.package") bytes; with Midi: $(stat -c %s "$work/midi.package") bytes"
page_entries=$(unzip -Z1 "$work/pages.package" 2>/dev/null || true)
midi_entries=$(unzip -Z1 "$work/midi.package" 2>/dev/null || true)
grep -qx 'quom-runtime/lib/libQt6Core.so.6' <<< "$page_entries" || fail "the package carries no runtime"
grep -q '^quom-runtime/midi/' <<< "$page_entries" &&
  fail "a package without Midi pages carries the synthesizer"
# The player draws on Qt GUI alone: Qt Widgets (3 MB deflated) travels with the kit only.
grep -q 'libQt6Widgets' <<< "$page_entries" && fail "a page package carries Qt Widgets"
grep -qx 'quom-runtime/midi/libfluidsynth.so.3' <<< "$midi_entries" ||
  fail "a package with a Midi page lacks the synthesizer"

mkdir -p "$root/work"
cp "$work/midi.package" "$root/work/"

# The package: its page with the red picture, and a click on its button.
plays_with_a_click "$work/pages.package"

# The package with a Midi page: FluidSynth from the package plays through ALSA.
rm -f "$root/sound.raw"
run_package /work midi.package
window=$(wait_window --name "^first\.qmx$") ||
  { cat "$work/midi.package.log"; fail "the MIDI package's player did not appear"; }
DISPLAY=$display xdotool mousemove --window "$window" 100 140 click 1
midi_played() {
  [ -s "$root/sound.raw" ] && python3 -c 'import sys
sys.exit(0 if any(open(sys.argv[1], "rb").read()) else 1)' "$root/sound.raw"
}
wait_for midi_played || { cat "$work/midi.package.log"; fail "Midi(tune.mid) played nothing through ALSA"; }
echo "Midi: FluidSynth from the package played through ALSA"
kill "$(DISPLAY=$display xdotool getwindowpid "$window")"

# The kit package: its setup page shows, its Install starts the setup, which installs
# the kit into the data folder with its commands and applications entries; the kit's
# programs start from there, and its comp.exe makes a package that plays.
mkdir -p "$root/kit"
cp "$build/quom-kit.package" "$root/kit/"
run_package /kit quom-kit.package
window=$(wait_window --name "^Quom kit setup$") ||
  { cat "$work/quom-kit.package.log"; fail "the kit package's setup page did not appear"; }
DISPLAY=$display xdotool mousemove --window "$window" 110 130 click 1
setup=$(not=$window wait_window --name "^Quom kit setup$") ||
  fail "Install started no setup window"
DISPLAY=$display xdotool windowfocus --sync "$setup" key Return
kit=/root/.local/share/quom-kit
wait_for '[ -s "$root$kit/install-list.txt" ]' || fail "the setup wrote no install list"
setup_pid=$(DISPLAY=$display xdotool getwindowpid "$setup")
kill "$setup_pid"
wait_for '! kill -0 "$setup_pid" 2>/dev/null' || fail "the setup did not end"
kill "$(DISPLAY=$display xdotool getwindowpid "$window")"
wait_for '! ls -d "$root"/tmp/tovo-* >/dev/null 2>&1' || fail "the setup's temporary folder stayed"
[ ! -e "$root/kit/quom-kit" ] && [ ! -e "$root/kit/quom-kit-setup" ] ||
  fail "the kit package wrote beside itself"
grep -qx "Path=/root" "$root/root/.local/share/applications/quom-kit-editor.desktop" ||
  fail "the editor's applications entry does not start in the documents folder"
echo "kit package: installed into $kit, commands in /root/.local/bin"
for program in quom compiler/comp.exe help/help.exe; do
  desktop_program "cd /root && exec $kit/$program" >"$work/program.log" 2>&1 &
  pid=$!
  wait_window --pid "$pid" >/dev/null || { cat "$work/program.log"; fail "$program did not start"; }
  kill "$pid"
  echo "kit package: the installed $program started"
done
in_desktop "cd /work && PATH=/root/.local/bin:\$PATH quom-comp --pages /work/play --first first.qmx \
  -o /work/again.package --folder again" >"$work/comp.log" 2>&1 ||
  { cat "$work/comp.log"; fail "quom-comp on the search path made no package"; }
run_package /work again.package
wait_window --name "^first\.qmx$" >/dev/null ||
  { cat "$work/again.package.log"; fail "the package of the installed comp.exe did not play"; }
echo "kit package: quom-comp made a package there, and it plays"
in_desktop "/root/.local/bin/quom-kit-uninstall --yes" >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "the uninstall failed"; }
left=$(cd "$root/root" && find .local 2>/dev/null | grep -i quom || true)
[ -z "$left" ] || fail "the uninstall left $left"
echo "kit package: the uninstall left nothing of the kit"
