#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and returns its exit status.
#
# The X server picks a free display number itself (-displayfd: it takes the
# number's lock and socket atomically and then reports it), so window tests
# started at the same moment never race for one number or share a display.
#
# usage: on_own_display.sh COMMAND [ARG...]
# ZARK_XVFB_SCREEN sets the screen (default 1600x1000x24).
set -uo pipefail

screen=${ZARK_XVFB_SCREEN:-1600x1000x24}
work=$(mktemp -d "${TMPDIR:-/tmp}/zark_display.XXXXXX")
server=""
cleanup() {
    if [[ -n "$server" ]]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/server.log" &
server=$!

# The server writes its display number once it accepts connections; a server
# that cannot start closes the pipe instead.
number=""
if ! read -r -t 120 number <"$work/display" || [[ -z "$number" ]]; then
    echo "on_own_display: the X server did not start: $(cat "$work/server.log")" >&2
    exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY

"$@"
