#!/bin/sh
# Installs the package as a school's administrator would, runs what it installed, and removes it
# again: debian/install-test.sh molvex_VERSION_amd64.deb (as root; `make deb-test` runs it).
set -eu

deb=$(realpath "$1")
app_id=org.example.Molvex
export DEBIAN_FRONTEND=noninteractive

if dpkg-query -W -f='${Status}' molvex 2>/dev/null | grep -q 'ok installed'; then
    echo "molvex is installed already; the test would remove it: apt-get purge molvex first" >&2
    exit 1
fi

work=$(mktemp -d)
installed_before=$work/installed-before
dpkg-query -W -f='${Package}\n' | sort >"$installed_before"

# Whatever the test installed is purged again, also when a step fails.
cleanup() {
    status=$?
    trap - EXIT INT TERM
    dpkg-query -W -f='${Package}\n' | sort | comm -13 "$installed_before" - >"$work/added"
    if [ -s "$work/added" ]; then
        echo "== purging: $(tr '\n' ' ' <"$work/added")"
        xargs apt-get purge -y -qq <"$work/added" >/dev/null
    fi
    left=""
    if [ -s "$work/files" ]; then
        while read -r file; do
            [ -f "$file" ] && left="$left $file"
        done <"$work/files"
    fi
    if [ -n "$left" ]; then
        echo "left behind after the purge:$left" >&2
        status=1
    fi
    rm -rf "$work"
    [ "$status" -eq 0 ] && echo "== passed: installed, ran, purged, nothing left behind"
    exit "$status"
}
trap cleanup EXIT INT TERM

echo "== apt-get install ./$(basename "$deb")"
# Without the recommended packages, so that Depends alone is shown to suffice.
apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
dpkg -L molvex | while read -r file; do [ -f "$file" ] && echo "$file"; done >"$work/files"
echo "installed $(wc -l <"$work/files") files"

# The programs run with a fresh home, so nothing of the test stays in root's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== /usr/bin/molvex-sim --version"
/usr/bin/molvex-sim --version

# The fixed-seed run of tests/tools/SimCommandTest: the packaged build gives the same bits.
echo "== a fixed-seed run of 300 iterations"
/usr/bin/molvex-sim --seed 7 --iterations 300 --set StepKind=0 --set BaseTimeStep=5e-14 --set StartEk=5 \
    --set DeltaEk=0.01 --set MaxEl=0.5 --set Method=1 --set FormKind=1 >"$work/run.out"
for expected in "$(printf 'Полная энергия\t5.81618536470465')" "$(printf 'Столкновения\t73')"; do
    grep -qxF "$expected" "$work/run.out" || { echo "expected the line '$expected' in:" >&2; cat "$work/run.out" >&2; exit 1; }
    echo "$expected"
done

echo "== every installed preset runs"
for preset in /usr/share/molvex/presets/*.preset; do
    /usr/bin/molvex-sim --preset "$preset" --seed 1 --iterations 20 >/dev/null
    echo "$(basename "$preset")"
done

echo "== the desktop entry, the metainfo, the man pages, the help"
desktop-file-validate /usr/share/applications/$app_id.desktop
appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml
man -w molvex molvex-sim
test -s /usr/share/doc/molvex/help.html
test -s /usr/share/icons/hicolor/256x256/apps/$app_id.png

echo "== /usr/bin/molvex under Xvfb until its window appears"
xvfb-run -a sh -c '
    /usr/bin/molvex >"$1/molvex.log" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Molvex" | head -n 1)
    [ -n "$window" ] && echo "window $window: $(xdotool getwindowname "$window")"
    kill "$pid"
    wait "$pid" 2>/dev/null
    [ -n "$window" ] || { echo "no window within 30 s; the program said:" >&2; cat "$1/molvex.log" >&2; exit 1; }
' sh "$work"
