#!/usr/bin/env bash
# The player's whole road on the bare Debian 12 desktop with the ICU data page packages
# carry (cut to a few items) and the stand-ins of the libraries the player never calls,
# against the same road with the whole ICU data: a package of the road pages
# (bare_desktop_pages' third folder: code page 1252 captions, the time and the date,
# every statement a bare desktop can carry out, a Message box, a second page, Exit) is
# unpacked twice, one copy given the whole data, and each copy's player walks the road
# under the C.UTF-8, tr_TR.UTF-8 and ja_JP.UTF-8 locales. The screen must be the same,
# pixel for pixel, at the first page, the Message box and the second page, and the
# statements' files must be there.
#
#   bare_desktop_road_test.sh BUILD_DIR SOURCE_DIR
#
# Needs root; the network too when the bare root is not cached yet. Skips (status 77)
# saying why where it cannot run.
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
. "$source_dir/tests/linux-package/bare_desktop.sh"
enter_namespace "$@"
need_tools Xvfb xdotool import convert python3 readelf chroot unzip localedef
[ -d /usr/share/i18n/locales ] || fail "the locales' sources are missing (locales, scripts/setup-debian.sh)"
lower=$(bare_root)

cmake --build "$build" --target comp_exe linux_runtime bare_desktop_pages >/dev/null
comp=$build/kit/compiler/comp.exe
whole_icu=$(ls "$build"/kit/quom-runtime/kit/whole/libicudata.so.* 2>/dev/null) ||
  fail "the runtime keeps no whole ICU data for the kit (kit/whole/)"

make_work_folder quom-bare-road
make_desktop "$lower"
start_display

mkdir -p "$work/pages" "$work/midi" "$work/road" "$work/shots"
"$build/tests/linux-package/bare_desktop_pages" "$work/pages" "$work/midi" "$work/road"
QT_QPA_PLATFORM=offscreen "$comp" --pages "$work/road" --first first.qmx -o "$work/road.package" \
  --folder road >/dev/null
for icu in cut whole; do
  mkdir -p "$root/$icu"
  # The package is the stub with the archive after it; unzip reads past the stub (and
  # says so, status 1).
  unzip -q -o "$work/road.package" -d "$root/$icu" || [ $? -eq 1 ] || fail "the package cannot be unpacked"
done
cut_icu=$root/cut/quom-runtime/lib/$(basename "$whole_icu")
[ -f "$cut_icu" ] || fail "the package carries no ICU data library"
[ "$(stat -c %s "$cut_icu")" -lt 1000000 ] || fail "the package carries the whole ICU data ($(stat -c %s "$cut_icu") bytes)"
cp "$whole_icu" "$root/whole/quom-runtime/lib/"
echo "ICU data: $(stat -c %s "$cut_icu") bytes cut, $(stat -c %s "$whole_icu") whole"

# The libraries the player never calls are stand-ins there, which end the program
# naming themselves when called: the road below runs with them in place.
for name in libmd4c.so.0 libb2.so.1 libOpenGL.so.0 libicui18n.so.72; do
  stand_in=$root/cut/quom-runtime/lib/$name
  [ -f "$stand_in" ] || fail "the package lacks $name"
  [ "$(stat -c %s "$stand_in")" -lt 65536 ] || fail "the package carries the real $name"
  function=$(readelf --dyn-syms -W "$stand_in" | awk '$4 == "FUNC" && $7 != "UND" { print $8; exit }')
  status=0
  python3 -c 'import ctypes, sys; getattr(ctypes.CDLL(sys.argv[1]), sys.argv[2])()' \
    "$stand_in" "$function" 2>"$work/stand-in.log" || status=$?
  [ $status -eq 70 ] && grep -q "$name was left out.*$function was called" "$work/stand-in.log" ||
    fail "$name's stand-in did not end the program naming itself when $function was called ($status)"
done
echo "stand-ins: libmd4c, libb2, libOpenGL and libicui18n end the program when called"

# The bare root has only C.UTF-8; the others are made from this machine's sources.
for locale in tr_TR ja_JP; do
  localedef -i "$locale" -f UTF-8 "$root/usr/lib/locale/$locale.utf8"
done

# The screen as raw pixels (PPM keeps no time stamps), once two shots in a row agree:
# the window may still be painting when it first shows.
steady_shot() {
  local i
  DISPLAY=$display import -window root "$1"
  for i in $(seq 40); do
    DISPLAY=$display import -window root "$work/again.ppm"
    cmp -s "$1" "$work/again.ppm" && return 0
    mv "$work/again.ppm" "$1"
    sleep 0.1
  done
  fail "the screen did not settle"
}
windows_of() {
  DISPLAY=$display xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Walks the road in copy ICU (cut or whole) under locale LANG; shots into $work/shots.
road() {
  local icu=$1 lang=$2 shots=$work/shots/$1-$2 pid window box
  rm -rf "$root/$icu/made" "$root/$icu/shelled"
  desktop_lang=$lang desktop_program "cd /$icu && exec ./run.exe first.qmx" >"$work/road.log" 2>&1 &
  pid=$!
  window=$(wait_window --pid "$pid") || { cat "$work/road.log"; fail "$icu $lang: no window"; }
  wait_for '[ "$(pixels_of "#FF0000")" -ge 9000 ]' || fail "$icu $lang: the first page is not shown"
  steady_shot "$shots-first.ppm"
  # The pointer leaves the page after the click: a button under it would be drawn
  # hovered, or not, as the second page's first paint and the pointer's move fall.
  DISPLAY=$display xdotool mousemove --window "$window" 100 140 click 1 mousemove 700 700
  wait_for '[ "$(windows_of "$pid")" -ge 2 ]' || { cat "$work/road.log"; fail "$icu $lang: no Message box"; }
  # Copied, renamed, copied again and deleted; Shell's program ran.
  for file in made/moved.wav shelled; do
    [ -e "$root/$icu/$file" ] || { cat "$work/road.log"; fail "$icu $lang: the road made no $file"; }
  done
  for file in made/copy.wav made/gone.wav; do
    [ ! -e "$root/$icu/$file" ] || { cat "$work/road.log"; fail "$icu $lang: the road left $file"; }
  done
  steady_shot "$shots-message.ppm"
  box=$(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" | head -n 1)
  DISPLAY=$display xdotool windowfocus --sync "$box" key Return
  wait_for '[ "$(pixels_of "#00FF00")" -ge 40000 ]' || fail "$icu $lang: the second page is not shown"
  steady_shot "$shots-second.ppm"
  # A click just after the box closed is sometimes lost on the way to the page; the
  # button is clicked again until the player ends.
  local tries=0
  while kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid")" != Z ]; do
    [ $tries -lt 20 ] || { cat "$work/road.log"; fail "$icu $lang: Exit did not end the player"; }
    DISPLAY=$display xdotool mousemove --window "$window" 100 140 click 1 2>/dev/null || true
    tries=$((tries + 1))
    wait_for '! kill -0 "$pid" 2>/dev/null || [ "$(ps -o stat= -p "$pid")" = Z ]' 20 || true
  done
  wait "$pid" 2>/dev/null || true
}
# The clock's line (V_Time, with seconds) ticks between the roads, so it is blacked out
# in both before they are compared; the time is still formatted by the locale, and the
# first page must show it.
without_clock() {
  convert "$1" -fill black -draw 'rectangle 150,40 399,67' "$2"
}
same_road() {
  local step
  for step in first message second; do
    without_clock "$work/shots/cut-$1-$step.ppm" "$work/cut.ppm"
    without_clock "$work/shots/whole-$1-$step.ppm" "$work/whole.ppm"
    cmp -s "$work/cut.ppm" "$work/whole.ppm" || return 1
  done
}

for lang in C.UTF-8 tr_TR.UTF-8 ja_JP.UTF-8; do
  # (glibc falls back to the C locale, ASCII, when it lacks one)
  [ "$(desktop_lang=$lang in_desktop 'locale charmap' 2>/dev/null)" = UTF-8 ] ||
    fail "the desktop root has no $lang locale"
  road whole "$lang"
  road cut "$lang"
  # The date may turn between the two roads: the whole data's road once more then.
  if ! same_road "$lang"; then
    road whole "$lang"
    if ! same_road "$lang"; then
      rm -rf "$build/road-shots" && cp -r "$work/shots" "$build/road-shots"
      fail "$lang: the screen differs with the cut ICU data (shots in $build/road-shots)"
    fi
  fi
  echo "$lang: the road looks the same with the cut ICU data"
done
