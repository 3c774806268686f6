#!/usr/bin/env bash
# End-to-end start of the program on an X display of 1600x1000 (run it under
# tests/support/on_own_display.sh): the splash window shows in the middle of
# the screen, closes by itself, and the main window appears at its size with
# its start screen. Writes screenshots of both into OUT_DIR (main_window.png is
# the artifact).
#
# Nothing here waits for a guessed time. The program, started with
# ZARK_LOG_WINDOWS=1, writes a line when a window has shown on screen or has
# hidden; the script waits for those lines. Each screenshot is taken while the
# program is stopped (SIGSTOP), so what the log says and what the screen shows
# belong to the same moment, however slow the machine is.
#
# usage: start_shell.sh ZARK_BINARY OUT_DIR   (working folder: the project's top folder)
set -uo pipefail
zark=$1
out=$2
mkdir -p "$out"
rm -f "$out"/splash.png "$out"/main_window.png
log="$out/zark.log"
deadline_s=${ZARK_SMOKE_DEADLINE:-120}

pid=""
fail() {
    echo "smoke: $*" >&2
    echo "smoke: the program's log:" >&2
    cat "$log" >&2
    if [[ -n "$pid" ]]; then
        kill -CONT "$pid" 2>/dev/null
        kill "$pid" 2>/dev/null
    fi
    exit 1
}

# Colour of one screen pixel of a screenshot, as "r,g,b".
pixel() { convert "$1" -format "%[fx:int(255*u.p{$2,$3}.r)],%[fx:int(255*u.p{$2,$3}.g)],%[fx:int(255*u.p{$2,$3}.b)]" info:; }
is_black() { [[ "$(pixel "$1" "$2" "$3")" == "0,0,0" ]]; }

# Waits until the log holds a line matching the pattern (the program still running).
wait_for_line() {
    local pattern=$1 start=$SECONDS
    until grep -q -- "$pattern" "$log"; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$pattern\""
        (( SECONDS - start < deadline_s )) || fail "no \"$pattern\" within $deadline_s s"
        sleep 0.05
    done
}

# A screenshot taken with the program stopped; the log as it was at that
# moment is left in log_then.
frozen_shot() {
    local shot=$1
    kill -STOP "$pid" 2>/dev/null || return 1
    log_then=$(cat "$log")
    import -window root "$shot"
    local status=$?
    kill -CONT "$pid" 2>/dev/null
    return $status
}

# Emptied here, not by the background start's redirection, which may come
# after the first look at the log.
: >"$log"
# On the X display it was given: a QT_QPA_PLATFORM inherited from the caller
# (offscreen, as the gui tier runs) would put the program on Qt's own 800x800
# offscreen screen, where the splash shows at 99,159 and nothing is drawn.
QT_QPA_PLATFORM=xcb ZARK_LOG_WINDOWS=1 "$zark" >>"$log" 2>&1 &
pid=$!

# The splash: 600 by 480, centred on the 1600 by 1000 screen, so the screen's
# centre is inside it while the top-left corner (where the main window later
# opens) is still empty.
wait_for_line "window shown: ketravon.form2"
grep -Eq "window shown: ketravon.form2 at (499|500),(259|260) 600x480" "$log" ||
    fail "the splash is not centred at 600x480: $(grep "ketravon.form2" "$log" | head -1)"
start=$SECONDS
until frozen_shot "$out/splash.png" && ! is_black "$out/splash.png" 800 500; do
    grep -q "window hidden: ketravon.form2" <<<"$log_then" && fail "the splash hid before it showed on screen"
    (( SECONDS - start < deadline_s )) || fail "the splash did not show on screen within $deadline_s s"
done
grep -q "window shown: ketravon.Form1" <<<"$log_then" && fail "the main window opened before the splash closed"
is_black "$out/splash.png" 600 40 || fail "something is drawn at the main window's place while the splash shows"

# The main window: client area 1135 by 212 at the top-left corner; the splash gone.
wait_for_line "window hidden: ketravon.form2"
wait_for_line "window shown: ketravon.Form1"
start=$SECONDS
until frozen_shot "$out/main_window.png" && ! is_black "$out/main_window.png" 600 40 &&
      is_black "$out/main_window.png" 800 500; do
    (( SECONDS - start < deadline_s )) || fail "the main window did not replace the splash on screen within $deadline_s s"
done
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
