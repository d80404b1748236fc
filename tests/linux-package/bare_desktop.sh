# Sourced by the bare-desktop tests: a throw-away copy of the bare Debian 12 desktop
# root (scripts/bare-root.sh), an Xvfb display whose socket is bound into it, and ways
# to run a program there and look at the screen. The tests run themselves inside a
# mount namespace of their own (enter_namespace), so every mount goes with them.

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Re-runs the calling script in a private mount namespace, as root, once.
enter_namespace() {
  [ "$(id -u)" -eq 0 ] || skip "needs root (a chroot, an overlay and bind mounts)"
  if [ -z "${QUOM_BARE_NAMESPACE:-}" ]; then
    command -v unshare >/dev/null || fail "unshare missing (util-linux)"
    QUOM_BARE_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
  fi
}

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool missing (scripts/setup-debian.sh)"
  done
}

# The cached bare root, made when missing (needs the network then).
bare_root() {
  local root status=0
  root=$("$source_dir/scripts/bare-root.sh") || status=$?
  case $status in
    0) echo "$root" ;;
    75) skip "the Debian mirror cannot be reached to make the bare desktop root" ;;
    77) skip "making the bare desktop root needs root" ;;
    *) fail "scripts/bare-root.sh failed ($status)" ;;
  esac
}

# Mounts a writable copy of the bare root at $work/root: an overlay where the kernel
# has one, a plain copy otherwise; then /proc, /dev and the X socket folder.
make_desktop() {
  local lower=$1
  root=$work/root
  mkdir -p "$root" "$work/upper" "$work/overlay-work"
  if ! mount -t overlay overlay \
      -o "lowerdir=$lower,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
    cp -a "$lower/." "$root/"
  fi
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  # ALSA's default device writes the samples into a file instead of a sound card.
  printf 'pcm.!default { type file; slave.pcm "null"; file "/sound.raw"; format "raw" }\n' \
    > "$root/etc/asound.conf"
}

# Starts an Xvfb on a free display; sets $display.
start_display() {
  mkdir -p /tmp/.X11-unix
  # -noreset: by default the server resets when its last client leaves, and a program
  # started just after the one before it was killed cannot connect while it does.
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  display=:$(cat "$work/display")
}

# Runs a command line in the desktop root as its root user would, with the display, in
# the locale desktop_lang names (C.UTF-8 when unset).
in_desktop() {
  chroot "$root" /usr/bin/env -i DISPLAY="$display" HOME=/root PATH=/usr/bin:/bin \
    LANG="${desktop_lang:-C.UTF-8}" /bin/sh -c "$1"
}
# The same for a program started in the background (desktop_program "exec PROGRAM" &):
# the background job becomes the program itself, so $! is its process id.
desktop_program() {
  exec chroot "$root" /usr/bin/env -i DISPLAY="$display" HOME=/root PATH=/usr/bin:/bin \
    LANG="${desktop_lang:-C.UTF-8}" /bin/sh -c "$1"
}

# Waits up to 90 s (a loaded machine extracting a large package) for a window whose
# title matches NAME (or of process PID with --pid) and prints its id.
# xdotool's search ends with an X error when a window goes away while it looks (the
# program killed just before), so the search is asked again until the time is up.
# The first visible window xdotool search finds with the arguments, other than the
# window $not (if set), waited for up to 90 s.
wait_window() {
  local id deadline=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(DISPLAY=$display xdotool search --onlyvisible "$@" 2>/dev/null |
      grep -vx -- "${not:-none}" | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# How many pixels of the screen have exactly the colour #RRGGBB.
pixels_of() {
  DISPLAY=$display import -window root "$work/shot.png"
  convert "$work/shot.png" -alpha off -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}

# Waits up to 40 s (or TENTHS tenths of a second) for COMMAND to succeed.
wait_for() {
  local i
  for i in $(seq "${2:-400}"); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Makes the test's work folder (under /var/tmp, named by prefix) and ends everything the
# test leaves behind when it exits: the display, whatever still runs in the copy, the
# copy's mounts, then the folder; sets $work.
make_work_folder() {
  work=$(mktemp -d "/var/tmp/$1.XXXXXX")
  trap cleanup_work_folder EXIT
}
cleanup_work_folder() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$work/root" ] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  umount -R -l "$work/root" 2>/dev/null || true
  rm -rf --one-file-system "$work"
}

# Runs a package there in FOLDER; its stub extracts it, starts the player and ends.
run_package() {
  local started=$SECONDS
  in_desktop "cd $1 && exec ./$2" >"$work/$2.log" 2>&1 || { cat "$work/$2.log"; fail "$2 failed"; }
  echo "$2: extracted and its player started in $((SECONDS - started)) s"
}

# Plays PACKAGE, a package of bare_desktop_pages' first folder built --folder play, in
# /work there: its first page shows with the red picture, and a real click on its
# button carries out Wav(beep.wav);Mkdir(made);StartPage(second.qmx), the wave's
# samples reaching ALSA. The player is ended afterwards.
plays_with_a_click() {
  local name window red
  name=$(basename "$1")
  mkdir -p "$root/work"
  cp "$1" "$root/work/$name"
  run_package /work "$name"
  window=$(wait_window --name "^first\.qmx$") || { cat "$work/$name.log"; fail "the player's window did not appear"; }
  red=$(pixels_of "#FF0000")
  [ "$red" -ge 9000 ] || fail "the first page's picture is not shown ($red red pixels)"
  echo "page shown: $red pixels of its picture"
  DISPLAY=$display xdotool mousemove --window "$window" 100 140 click 1
  wait_for '[ -d "$root/work/play/made" ]' || fail "Mkdir(made) was not carried out"
  wait_for '[ "$(pixels_of "#00FF00")" -ge 40000 ]' || fail "StartPage did not show the green second page"
  wait_for 'samples_reached_alsa 2>/dev/null' || fail "the wave's samples did not reach ALSA"
  echo "click: Mkdir, StartPage and Wav carried out; the samples reached ALSA"
  kill "$(DISPLAY=$display xdotool getwindowpid "$window")"
}
samples_reached_alsa() {
  python3 -c 'import sys; w = open(sys.argv[1], "rb").read()[44:]
sys.exit(0 if w in open(sys.argv[2], "rb").read() else 1)' "$root/work/play/beep.wav" "$root/sound.raw"
}
