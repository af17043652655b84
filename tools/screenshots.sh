#!/usr/bin/env bash
# Screenshots of the program under a virtual X server: the start panel, a run a few seconds in,
# the version and about notes while the run goes on, and the plotting tab during that run (its
# readouts, then pressure and Z) and during a heating run.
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

# The tab bar's captions along the top; Ctrl+Tab stops at a page whose focus is a combo box,
# which takes the key for its search.
tab() {
    local -A at=([demonstration]=53 [sweep]=143 [plots]=225 [versions]=517 [about]=597)
    click "${at[$1]}" 15
}

shot start-panel
click 62 53
sleep 4
shot run
tab versions
sleep 1
shot version-note
tab about
sleep 1
shot about-note

# The plotting tab: the default run, one of its measured quantities a few seconds in, then a run
# heated through the walls, plotted against the supplied energy (the x-axis box's ninth item down
# from the model time).
tab plots
sleep 3
shot plots
# "Показывать": the first measured quantity after the readouts, pressure and Z.
click 500 44
sleep 0.3
xdotool key Down Return
sleep 6
shot plots-pressure
click 500 44
sleep 0.3
xdotool key Up Return
sleep 0.5
tab demonstration
sleep 0.5
click 62 53
sleep 0.5
# DeltaEk and MaxEl: whole numbers, which read the same under either decimal separator.
click 236 148; xdotool key ctrl+a; xdotool type "1"
click 236 180; xdotool key ctrl+a; xdotool type "3"
click 62 53
sleep 0.5
tab plots
sleep 0.5
click 158 380
sleep 0.3
for _ in 1 2 3 4 5 6 7 8; do xdotool key Down; done
xdotool key Return
sleep 12
shot plots-heating
