#!/usr/bin/env bash
# Screenshots of the program under a virtual X server: the start panel, a run a few seconds in,
# and the version and about notes (reached with Ctrl+Tab while the run goes on).
#   tools/screenshots.sh [PROGRAM | BUILD_DIR]     default: build/app/molvex
# Needs xvfb-run, ImageMagick's import and xdotool. Writes screenshots/*.png.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build}"
[[ -d "$program" ]] && program="$program/app/molvex"
program="$(realpath "$program")"
out="$root/screenshots"

if [[ -z "${MOLVEX_SCREENSHOT_SESSION:-}" ]]; then
    for tool in xvfb-run import xdotool; do
        command -v "$tool" >/dev/null || { echo "error: $tool is not installed" >&2; exit 2; }
    done
    [[ -x "$program" ]] || { echo "error: no program at $program (build it first)" >&2; exit 2; }
    mkdir -p "$out"
    MOLVEX_SCREENSHOT_SESSION=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$program"
fi

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
xdotool search --sync --name '^Molvex$' >/dev/null
sleep 1

shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

# Without a window manager the client area starts at the screen's corner; the pages lie 4 pixels
# in and 30 down, the Start button at 8, 8 on the page.
click() { xdotool mousemove "$1" "$2" click 1; }

shot start-panel
click 62 53
sleep 4
shot run
for _ in 1 2 3 4 5 6; do xdotool key ctrl+Tab; done
sleep 1
shot version-note
xdotool key ctrl+Tab
sleep 1
shot about-note
