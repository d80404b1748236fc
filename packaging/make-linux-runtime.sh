#!/usr/bin/env bash
# Makes the runtime folder that lets the kit's Qt programs start on a bare Linux
# desktop: the shared libraries they load beyond what such a desktop has, the Qt
# plugins they use, a qt.conf, the fonts the pages are drawn with, and the licence
# texts of all of it, every piece copied from this machine's own packages, stripped,
# and found through $ORIGIN-relative run paths.
#
#   make-linux-runtime.sh OUT QT_PLUGINS SOUND_FONT PLAYER [PROGRAM...]
#
# OUT (say kit/quom-runtime) receives:
#   run.exe     the player as it travels: stripped, its run path reaching lib/ and midi/
#   qt.conf     for the folder holding run.exe and quom-runtime/
#   lib/        the libraries of the player and its plugins
#   plugins/    the xcb platform plugin and the ICO reader
#   fonts/      Liberation Serif's regular face (the widths of Times New Roman, the
#               captions' font), and in fonts/metafile/ the other faces of Liberation
#               Serif, Sans and Mono, which only metafiles' texts are drawn in
#   licences/   one folder per Debian source package bundled, with its copyright file
#   midi/       FluidSynth and the libraries only it needs, the General MIDI font, and
#               their licences/
#   kit/        the libraries only the PROGRAMs (the kit's other programs) load, and
#               their licences/; in kit/whole/ the whole ICU data, as lib/ has it
#               cut to what pages use, and the real libraries lib/ has stand-ins for
# A package carries midi/ only when one of its pages plays MIDI, and kit/ only when it
# is the kit.
#
#   make-linux-runtime.sh --travel FILE top|below
#
# strips FILE, a kit program put into the kit package, and sets its run path to the
# runtime folder beside it (top: quom) or one folder up (below: compiler/comp.exe,
# help/help.exe); the kit's programs load kit/whole/, lib/, kit/ and midi/.
set -euo pipefail

# Qt's libraries link these, and the player never calls them (packaging/README.md says
# how each was found so): lib/ has a stand-in of the same name for each
# (make-stand-in.sh), which ends the program naming itself if ever called; the real
# ones are in kit/whole/ for the kit's own programs.
left_out=(libmd4c.so.0 libb2.so.1 libOpenGL.so.0 libicui18n.so.72)

travel() {
  strip --strip-unneeded "$1"
  patchelf --set-rpath "$2" "$1"
}

if [ "${1:-}" = "--travel" ]; then
  case $3 in
    top) travel "$2" '$ORIGIN/quom-runtime/kit/whole:$ORIGIN/quom-runtime/lib:$ORIGIN/quom-runtime/kit:$ORIGIN/quom-runtime/midi' ;;
    below) travel "$2" '$ORIGIN/../quom-runtime/kit/whole:$ORIGIN/../quom-runtime/lib:$ORIGIN/../quom-runtime/kit:$ORIGIN/../quom-runtime/midi' ;;
    *) echo "make-linux-runtime: --travel FILE top|below" >&2; exit 2 ;;
  esac
  # The whole ICU data and the real libraries of kit/whole/, loaded by the program
  # itself: the libraries' own run paths would find the cut data and the stand-ins in
  # lib/, but a library already loaded is not looked for again.
  for name in $(ldd "$2" | awk '{ print $1 }'); do
    case " ${left_out[*]} " in *" $name "*) patchelf --add-needed "$name" "$2"; continue ;; esac
    case $name in libicudata.so.*) patchelf --add-needed "$name" "$2" ;; esac
  done
  exit 0
fi

out=$1 qt_plugins=$2 sound_font=$3 player=$4
shift 4
programs=("$@")
for tool in patchelf strip ldd dpkg-query; do
  command -v "$tool" >/dev/null || { echo "make-linux-runtime: $tool missing (scripts/setup-debian.sh)" >&2; exit 2; }
done

# What a bare desktop has: glibc, the C++ runtime every C++ program there uses, the
# X11/xcb, GL/EGL, fontconfig/freetype and ALSA libraries, and systemd's client
# library that every systemd system's base holds, with everything they load themselves
# (their closure on this machine).
desktop_libraries=(libX11.so.6 libX11-xcb.so.1 libxcb.so.1 libGL.so.1 libEGL.so.1
                   libfontconfig.so.1 libfreetype.so.6 libasound.so.2 libsystemd.so.0)
libdir=$(dirname "$(ldconfig -p | awk '$1 == "libX11.so.6" && /x86-64|64bit/ && !found { print $NF; found = 1 }')")
declare -A base=([linux-vdso.so.1]=1 [libc.so.6]=1 [libm.so.6]=1 [libpthread.so.0]=1
                 [libdl.so.2]=1 [librt.so.1]=1 [libresolv.so.2]=1 [libstdc++.so.6]=1
                 [libgcc_s.so.1]=1 [ld-linux-x86-64.so.2]=1)
for name in "${desktop_libraries[@]}"; do
  base[$name]=1
  while read -r dep _; do base[$(basename "$dep")]=1; done < <(ldd "$libdir/$name" | awk '{ print $1 }')
done

# The libraries FILEs load that a bare desktop lacks, one path a line.
bundled_libraries() {
  ldd "$@" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }' | sort -u |
    while read -r name path; do
      [ -n "${base[$name]:-}" ] || echo "$path"
    done | sort -u
}

# Copies a library under its ABI name, stripped, its run path set.
copy_library() {
  local from=$1 to_dir=$2 runpath=$3 name
  name=$(basename "$from")
  [ -e "$to_dir/$name" ] && return 0
  cp -L "$from" "$to_dir/$name"
  chmod u+w "$to_dir/$name"
  travel "$to_dir/$name" "$runpath"
}

# The Debian package a file came from; dpkg knows each by the path its package gave,
# which with a merged /usr may be the /lib one or the /usr/lib one.
package_of() {
  local real candidate
  real=$(readlink -f "$1")
  for candidate in "$1" "$real" "${real#/usr}" "/usr$real" "$(dirname "$1")/$(basename "$real")"; do
    dpkg-query -S "$candidate" 2>/dev/null | awk -F: 'NR == 1 { print $1 }' | grep . && return 0
  done
  return 1
}

# The Debian copyright file of every package FILEs came from, once per source package
# (Qt's core, GUI, widget and D-Bus packages share one text), in a folder named after
# it. The player's part (licences/) is made first.
copy_licences() {
  local to_dir=$1 file package source
  shift
  for file in "$@"; do
    package=$(package_of "$file") || { echo "make-linux-runtime: no package owns $file" >&2; exit 1; }
    # One line per architecture installed (the i386 half of Wine brings some twice).
    source=$(dpkg-query -W -f='${source:Package}\n' "$package" | awk 'NR == 1')
    # A text the player's part carries already is not written twice.
    [ -e "$to_dir/$source/copyright" ] || [ -e "$out/licences/$source/copyright" ] && continue
    mkdir -p "$to_dir/$source"
    cp "/usr/share/doc/$package/copyright" "$to_dir/$source/copyright"
  done
}

rm -rf "$out"
mkdir -p "$out/lib" "$out/plugins" "$out/fonts" "$out/licences" "$out/midi/licences" \
         "$out/kit/licences"

# The pages are painted without OpenGL, so the xcb plugin's GL integrations (and the
# libraries they load) stay home: without them Qt makes plain X11 windows.
plugins=(platforms/libqxcb.so imageformats/libqico.so)
plugin_paths=()
for plugin in "${plugins[@]}"; do
  mkdir -p "$out/plugins/$(dirname "$plugin")"
  copy_library "$qt_plugins/$plugin" "$out/plugins/$(dirname "$plugin")" '$ORIGIN/../../lib'
  plugin_paths+=("$qt_plugins/$plugin")
done

mapfile -t libraries < <(bundled_libraries "$player" "${plugin_paths[@]}")
for library in "${libraries[@]}"; do copy_library "$library" "$out/lib" '$ORIGIN'; done

# ICU's data, cut to what the kit's pages use (icu-data-keep.txt says why each item
# stays), is 12 MB less in every package. The kit's own programs keep the whole data
# in kit/whole/.
mkdir -p "$out/kit/whole"
for library in "${libraries[@]}"; do
  case $(basename "$library") in
    libicudata.so.*)
      mv "$out/lib/$(basename "$library")" "$out/kit/whole/"
      "$(dirname "$0")/cut-icu-data.sh" "$library" "$(dirname "$0")/icu-data-keep.txt" "$out/lib"
      travel "$out/lib/$(basename "$library")" '$ORIGIN'
      ;;
  esac
done

# The stand-ins, exporting what the runtime's libraries import of the real ones; the
# real ones go to kit/whole/.
for name in "${left_out[@]}"; do
  [ -e "$out/lib/$name" ] || continue
  users=()
  for file in "$out"/lib/* "$out"/plugins/*/*.so; do
    readelf -dW "$file" | grep -q "(NEEDED).*\[$name\]" && users+=("$file")
  done
  mv "$out/lib/$name" "$out/kit/whole/$name"
  "$(dirname "$0")/make-stand-in.sh" "$out/kit/whole/$name" "$out/lib" "${users[@]}"
  travel "$out/lib/$name" '$ORIGIN'
  patchelf --set-rpath '$ORIGIN:$ORIGIN/../../lib' "$out/kit/whole/$name"
done
# What only the real ones loaded (libb2's OpenMP library, which FluidSynth loads too:
# midi/ then carries it) goes with them.
declare -A needed=()
for name in $(readelf -dW "$player" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') \
            $(ldd "$out"/lib/* "$out"/plugins/*/*.so | awk '$2 == "=>" { print $1 }'); do
  needed[$name]=1
done
for file in "$out"/lib/*; do
  name=$(basename "$file")
  if [ -z "${needed[$name]:-}" ]; then
    mv "$file" "$out/kit/whole/$name"
    patchelf --set-rpath '$ORIGIN:$ORIGIN/../../lib' "$out/kit/whole/$name"
  fi
done
# The licences of what lib/ carries; kit/whole/'s go with the kit's part.
whole_files=()
lib_files=()
for library in "${libraries[@]}"; do
  name=$(basename "$library")
  if [ -e "$out/kit/whole/$name" ]; then whole_files+=("$library"); else lib_files+=("$library"); fi
done
# (the cut ICU data is ICU's too, and licences/icu stays for ICU's common library)

# The kit's faces, from Debian's fonts-liberation2, the one version every program of
# the kit draws with. Every package carries the captions' face; comp.exe packs the
# faces of metafiles' texts (fonts/metafile) only with pages that have metafiles.
faces=/usr/share/fonts/truetype/liberation2
fonts=("$faces/LiberationSerif-Regular.ttf")
[ -e "${fonts[0]}" ] || { echo "make-linux-runtime: ${fonts[0]} missing (fonts-liberation2, scripts/setup-debian.sh)" >&2; exit 2; }
cp "${fonts[0]}" "$out/fonts/"
mkdir -p "$out/fonts/metafile"
for family in Serif Sans Mono; do
  for style in Regular Bold Italic BoldItalic; do
    face=$faces/Liberation$family-$style.ttf
    [ "$face" = "${fonts[0]}" ] && continue
    cp "$face" "$out/fonts/metafile/"
  done
done

copy_licences "$out/licences" "${lib_files[@]}" "${plugin_paths[@]}" "${fonts[0]}"

# FluidSynth and what it loads beyond lib/; found through the player's run path, and
# its own reaching lib/ for the rest.
fluidsynth=$(ldconfig -p | awk '$1 == "libfluidsynth.so.3" && /x86-64|64bit/ && !found { print $NF; found = 1 }')
midi_files=("$sound_font")
for library in "$fluidsynth" $(bundled_libraries "$fluidsynth"); do
  [ -e "$out/lib/$(basename "$library")" ] && continue
  copy_library "$library" "$out/midi" '$ORIGIN:$ORIGIN/../lib'
  midi_files+=("$library")
done
cp "$sound_font" "$out/midi/$(basename "$sound_font")"
copy_licences "$out/midi/licences" "${midi_files[@]}"

kit_files=()
for library in $(bundled_libraries "${programs[@]}"); do
  # (comp.exe's web target links FluidSynth too: it is found in midi/.)
  [ -e "$out/lib/$(basename "$library")" ] || [ -e "$out/midi/$(basename "$library")" ] ||
    [ -e "$out/kit/whole/$(basename "$library")" ] && continue
  copy_library "$library" "$out/kit" '$ORIGIN:$ORIGIN/../lib:$ORIGIN/../midi'
  kit_files+=("$library")
done
kit_files+=("${whole_files[@]}")
if [ ${#kit_files[@]} -gt 0 ]; then copy_licences "$out/kit/licences" "${kit_files[@]}"; fi

cp "$player" "$out/run.exe"
chmod u+w "$out/run.exe"
travel "$out/run.exe" '$ORIGIN/quom-runtime/lib:$ORIGIN/quom-runtime/midi'

# Relative paths in qt.conf start from the folder of the program that reads it.
printf '[Paths]\nPrefix=quom-runtime\nPlugins=plugins\n' > "$out/qt.conf"
