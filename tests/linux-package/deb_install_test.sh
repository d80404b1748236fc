#!/usr/bin/env bash
# The kit's .deb on a fresh bare Debian 12 desktop: apt installs it with the packages
# it depends on and none it only recommends, the kit's commands are on the search path
# and work from there (the editor, the player and the help program show their windows,
# qmx writes a page, quom-comp and tovo-pack make packages of it, and the package
# plays), the .qmx type and the desktop entries are in place, and apt remove takes the
# kit away again.
#
#   deb_install_test.sh BUILD_DIR SOURCE_DIR
#
# Needs root and the network (apt fetches the kit's dependencies); skips (status 77)
# saying why where it cannot run.
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
. "$source_dir/tests/linux-package/bare_desktop.sh"
enter_namespace "$@"
need_tools Xvfb xdotool chroot
lower=$(bare_root)

cmake --build "$build" --target deb >/dev/null
deb=$(ls -t "$build"/quom-kit_*.deb | head -n 1)

make_work_folder quom-deb-test
make_desktop "$lower"
start_display

cp "$deb" "$root/tmp/"
if ! in_desktop "apt-get update -qq" >"$work/apt.log" 2>&1; then
  cat "$work/apt.log"
  skip "apt cannot reach the Debian mirror from the bare desktop root"
fi
# What apt would bring with the recommended packages, for the record; the kit is
# installed without them, as the README tells.
in_desktop "apt-get install -s /tmp/$(basename "$deb")" >"$work/recommends.log" 2>&1 || true
echo "with recommended packages apt would install $(grep -c '^Inst ' "$work/recommends.log") packages"
in_desktop "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt install of $(basename "$deb") failed"; }
echo "installed: $(basename "$deb"), without recommended packages:"
grep -E 'newly installed|additional disk space' "$work/install.log" | sed 's/^/  /'

for file in /usr/share/applications/quom.desktop /usr/share/applications/quom-player.desktop \
            /usr/share/mime/packages/quom-page.xml /usr/share/icons/hicolor/scalable/apps/quom.svg \
            /usr/lib/quom-kit/quom-runtime/run.exe; do
  [ -e "$root$file" ] || fail "$file is not installed"
done

# The kit's commands, by name from the search path. The programs below /usr/lib/quom-kit
# find their folders through their own file, which the links in /usr/bin lead to.
for command in quom quom-run quom-comp quom-help qmx tovo-pack; do
  in_desktop "command -v $command" >/dev/null || fail "$command is not on the search path"
done
in_desktop "mkdir -p /root/pages && qmx new /root/pages/start.qmx && qmx check /root/pages/start.qmx" \
  >"$work/qmx.log" 2>&1 || { cat "$work/qmx.log"; fail "the installed qmx did not write a page"; }
in_desktop "cd /root && quom-comp --pages pages --first start.qmx -o show.run &&
            tovo-pack -o packed.run pages/start.qmx && ./packed.run --check" \
  >"$work/comp.log" 2>&1 || { cat "$work/comp.log"; fail "quom-comp or tovo-pack made no sound package"; }
# Each window by what it shows: the help program's title names the manual's page.
for run in "quom|Visual Quom\+\+" "quom-run pages/start.qmx|^start\.qmx$" \
           "quom-help|Visual Quom\+\+ Help - "; do
  desktop_program "cd /root && exec ${run%%|*}" >"$work/program.log" 2>&1 &
  pid=$!
  wait_window --all --pid "$pid" --name "${run#*|}" >/dev/null ||
    { cat "$work/program.log"; fail "${run%%|*} did not show its window"; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
desktop_program "cd /root && exec ./show.run" >"$work/show.log" 2>&1 &
window=$(wait_window --name "^start\.qmx$") || { cat "$work/show.log"; fail "quom-comp's package did not play"; }
echo "quom, quom-run, quom-comp, quom-help, qmx and tovo-pack work from the search path"
# The package extracted into a folder of its own in /tmp, which its player removes when
# it ends (here as a logout ends it).
player=$(DISPLAY=$display xdotool getwindowpid "$window")
ls -d "$root"/tmp/tovo-* >/dev/null 2>&1 || fail "the package made no folder of its own in /tmp"
kill "$player"
wait_for '! ls -d "$root"/tmp/tovo-* >/dev/null 2>&1' || fail "the package's player left its folder in /tmp"
echo "the package's player removed its folder from /tmp"

in_desktop "DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quom-kit" >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log"; fail "apt remove quom-kit failed"; }
for file in /usr/bin/quom /usr/bin/quom-run /usr/bin/quom-comp /usr/bin/quom-help /usr/bin/qmx \
            /usr/bin/tovo-pack /usr/lib/quom-kit /usr/share/applications/quom.desktop; do
  [ ! -e "$root$file" ] || fail "$file is left after apt remove"
done
echo "apt remove took the kit away"
