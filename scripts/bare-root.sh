#!/usr/bin/env bash
# Prints the path of a bare Debian 12 desktop root: minbase plus only the libraries a
# desktop without Qt has (X11/xcb, GL/EGL, fontconfig/freetype, one font family, ALSA).
# Made once with debootstrap from the mirror this machine's apt sources name, and kept
# in BARE_ROOT_CACHE (default /var/cache/quom-kit/bare-root) for the next run; made
# afresh when missing or incomplete. Needs root and the network the first time: exits
# with 77 without root, 75 when the mirror cannot be reached.
#
#   scripts/bare-root.sh            the cached root's path (made when missing)
#   scripts/bare-root.sh --fresh    made again, whatever the cache holds
set -euo pipefail
root=${BARE_ROOT_CACHE:-/var/cache/quom-kit/bare-root}
desktop_packages=libx11-6,libx11-xcb1,libxcb1,libgl1,libegl1,libfontconfig1,libfreetype6,fonts-dejavu-core,libasound2
complete=$root/.bare-root-complete

if [ "${1:-}" = "--fresh" ]; then rm -rf "$root"; fi
if [ -e "$complete" ]; then
  echo "$root"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "bare-root: debootstrap needs root" >&2; exit 77; }
command -v debootstrap >/dev/null || { echo "bare-root: debootstrap missing (scripts/setup-debian.sh)" >&2; exit 2; }

# The Debian mirror of this machine's sources: one-line ("deb URI bookworm ...") or
# deb822 ("URIs:" with "Suites: bookworm"); the security archive is no full mirror.
mirror_of_sources() {
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i, $(i + 1); break } }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
           { uri = ""; suites = ""
             for (i = 1; i <= NF; i++) {
               if ($i ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", $i); split($i, u, " "); uri = u[1] }
               if ($i ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", $i); suites = $i } }
             if (uri != "") { split(suites, s, " "); print uri, s[1] } }' "$f"
    done
  } | awk '$2 == "bookworm" && $1 !~ /security/ { print $1; exit }'
}
mirror=${BARE_ROOT_MIRROR:-$(mirror_of_sources)}
mirror=${mirror:-http://deb.debian.org/debian}

# Made beside its place and moved there whole, so an interrupted run leaves no root
# that looks complete.
mkdir -p "$(dirname "$root")"
work=$(mktemp -d "$root.new.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "bare-root: debootstrap --variant=minbase bookworm from $mirror" >&2
if ! debootstrap --variant=minbase --include="$desktop_packages" bookworm "$work" "$mirror" >&2; then
  if ! timeout 30 wget -q --spider "$mirror/dists/bookworm/Release"; then
    echo "bare-root: $mirror cannot be reached" >&2
    exit 75
  fi
  exit 1
fi
rm -rf "$work"/var/cache/apt/archives/*.deb
touch "$work/.bare-root-complete"
rm -rf "$root"
mv "$work" "$root"
trap - EXIT
echo "$root"
