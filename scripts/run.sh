#!/usr/bin/env bash
# Installs what is missing, builds, and opens the maintenance screen in zhost
# on the embedded demo database, signed in as the demo user.
#
#   scripts/run.sh [zhost options...]
#       On the display; without one, a picture of the screen in out/screen.png.
#   scripts/run.sh --xvfb [zhost options...]
#       Under a virtual X server, with a picture taken by X itself in
#       out/screen-x11.png (checks the real window embedding).
#
# zhost options: build/bin/zhost --help.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1; shift
fi

scripts/setup.sh
scripts/build.sh dev >/dev/null
zhost=$root/build/bin/zhost

# Qt warns when this is unset; a private folder silences it.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=/tmp/zorvik-runtime-$(id -u)
  mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
fi

if ((xvfb)); then
  mkdir -p out
  png=$root/out/screen-x11.png
  # Inside the virtual server: start zhost, wait for its window, let it
  # settle, photograph the window's area of the root window; zhost closes
  # itself a few seconds after showing the window, unloading the module.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -u
    png=$1; zhost=$2; shift 2
    "$zhost" --close-after 6000 "$@" &
    pid=$!
    window() { xwininfo -root -tree 2>/dev/null | grep "zhost — CNmECoPR" | head -n1 || true; }
    for _ in $(seq 100); do
      [ -n "$(window)" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    sleep 2
    # Read the size only now: the window is mapped before it takes the
    # size of the embedded screen.
    geometry=$(grep -oE "[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+" <<<"$(window)" | head -n1 || true)
    /usr/bin/import -window root "$png.root.png"
    if [ -n "$geometry" ]; then
      /usr/bin/convert "$png.root.png" -crop "$geometry" +repage "$png"
    else
      mv "$png.root.png" "$png"
    fi
    rm -f "$png.root.png"
    wait "$pid"
  ' bash "$png" "$zhost" "$@" || status=$?
  echo "Imagen de la pantalla (X11): $png"
  exit "${status:-0}"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p out
  echo "run.sh: scripts/run.sh --xvfb abre la pantalla en un servidor X virtual." >&2
  "$zhost" --screenshot "$root/out/screen.png" "$@"
  echo "run.sh: el listado de parámetros de la empresa 1 queda en out/listing.pdf" >&2
  exec "$root/build/bin/zlisting" --output "$root/out/listing.pdf"
fi
exec "$zhost" "$@"
