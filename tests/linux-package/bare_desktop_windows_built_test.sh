#!/usr/bin/env bash
# The Linux package the Windows comp.exe built under Wine (windows_built_package_test.py
# leaves it in PACKAGE) on a bare Debian 12 desktop: its first page shows with its
# picture and a real click carries out Wav, Mkdir and StartPage, as the Linux comp.exe's
# package does in bare_desktop_test.sh.
#
#   bare_desktop_windows_built_test.sh SOURCE_DIR PACKAGE
#
# Needs root; the network too when the bare root is not cached yet. Skips (status 77)
# saying why where it cannot run, and when there is no such package (the Wine test
# could not run).
set -euo pipefail
source_dir=$(realpath "$1")
package=$(realpath -m "$2")
. "$source_dir/tests/linux-package/bare_desktop.sh"
enter_namespace "$@"
[ -s "$package" ] || skip "no package built by the Windows comp.exe in $package"
need_tools Xvfb xdotool import convert python3 chroot
lower=$(bare_root)

make_work_folder quom-bare-windows-built
make_desktop "$lower"
start_display
# Windows keeps no run bit: the file comes to the Linux desktop as every download does,
# and its recipient makes it runnable.
cp "$package" "$work/pages.package"
chmod +x "$work/pages.package"
plays_with_a_click "$work/pages.package"
echo "ok"
