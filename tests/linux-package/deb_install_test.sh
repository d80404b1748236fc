#!/usr/bin/env bash
# The kit's .deb on a fresh bare Debian 12 desktop: apt installs it with the packages
# it depends on, the editor starts from /usr/bin/quom, the .qmx type and the desktop
# entries are in place, and apt remove takes the kit away again.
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
in_desktop "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt install of $(basename "$deb") failed"; }
echo "installed: $(basename "$deb")"
for file in /usr/share/applications/quom.desktop /usr/share/applications/quom-player.desktop \
            /usr/share/mime/packages/quom-page.xml /usr/share/icons/hicolor/scalable/apps/quom.svg \
            /usr/lib/quom-kit/quom-runtime/run.exe; do
  [ -e "$root$file" ] || fail "$file is not installed"
done

desktop_program "cd /root && exec quom" >"$work/quom.log" 2>&1 &
pid=$!
wait_window --pid "$pid" >/dev/null || { cat "$work/quom.log"; fail "the installed quom did not start"; }
kill "$pid"
echo "the installed quom started"

in_desktop "DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quom-kit" >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log"; fail "apt remove quom-kit failed"; }
for file in /usr/bin/quom /usr/lib/quom-kit /usr/share/applications/quom.desktop; do
  [ ! -e "$root$file" ] || fail "$file is left after apt remove"
done
echo "apt remove took the kit away"
