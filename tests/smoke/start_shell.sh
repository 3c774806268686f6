#!/usr/bin/env bash
# End-to-end start of the program on an X display (run under xvfb-run with a
# 1600x1000 screen): the splash window shows in the middle of the screen, closes
# by itself, and the main window appears at its size with its start screen.
# Writes screenshots of both into OUT_DIR (main_window.png is the artifact).
#
# usage: start_shell.sh ZARK_BINARY OUT_DIR   (working folder: the project's top folder)
set -uo pipefail
zark=$1
out=$2
mkdir -p "$out"
rm -f "$out"/splash.png "$out"/main_window.png

fail() { echo "smoke: $*" >&2; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; exit 1; }

# Colour of one screen pixel of a screenshot, as "r,g,b".
pixel() { convert "$1" -format "%[fx:int(255*u.p{$2,$3}.r)],%[fx:int(255*u.p{$2,$3}.g)],%[fx:int(255*u.p{$2,$3}.b)]" info:; }
is_black() { [[ "$(pixel "$1" "$2" "$3")" == "0,0,0" ]]; }

"$zark" >"$out/zark.log" 2>&1 &
pid=$!

# The splash: centred 600 by 480, so the screen's centre is inside it while
# the top-left corner (where the main window later opens) is still empty.
# On a busy machine the program may take a while to show it: look for up to 10 s.
splash=0
for _ in $(seq 1 40); do
    sleep 0.25
    kill -0 "$pid" 2>/dev/null || fail "the program ended during start-up: $(cat "$out/zark.log")"
    import -window root "$out/splash.png" || continue
    if ! is_black "$out/splash.png" 800 500; then
        splash=1
        break
    fi
done
[[ $splash == 1 ]] || fail "no splash window at the screen's centre"
is_black "$out/splash.png" 600 40 || fail "the main window opened before the splash closed"

# The main window: client area 1135 by 212 at the top-left corner; the splash gone.
shown=0
for _ in $(seq 1 40); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$out/zark.log")"
    import -window root "$out/main_window.png" || continue
    if ! is_black "$out/main_window.png" 600 40 && is_black "$out/main_window.png" 800 500; then
        shown=1
        break
    fi
done
[[ $shown == 1 ]] || fail "the main window did not replace the splash within 20 s"
sleep 0.5  # let the first paint settle before the artifact is taken
import -window root "$out/main_window.png" || fail "no screenshot"
is_black "$out/main_window.png" 1100 190 && fail "the main window is narrower than 1135 pixels"
is_black "$out/main_window.png" 1200 100 || fail "the main window is wider than expected"
is_black "$out/main_window.png" 600 260 || fail "the main window is taller than expected"

# With the X utilities at hand, also check the window's title.
if command -v xwininfo >/dev/null; then
    xwininfo -root -tree | grep -q '"ZARK, 2025 (Ver: 11/Feb/2025)"' || fail "no window titled with the version"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "smoke: splash closed, main window shown; screenshot in $out/main_window.png"
