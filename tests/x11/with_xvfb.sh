#!/bin/sh
# Runs a command on an X server of its own (Xvfb), with DISPLAY naming it and
# SDL's X11 driver chosen, and XVFB_PID naming the server (for tests that take
# it away); every test that needs an X server is started through here. Fails
# (status 1) when no X server can be started: such a test cannot pass without
# one.
# usage: with_xvfb.sh [--screen WIDTHxHEIGHT] command [argument ...]
screen=1280x1024
if [ "${1:-}" = "--screen" ]; then
    screen=$2
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: with_xvfb.sh [--screen WIDTHxHEIGHT] command [argument ...]" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with_xvfb.sh: Xvfb is not installed (package xvfb)" >&2
    exit 1
fi
displayfile=$(mktemp)
# -displayfd picks a free display and writes its number once the server takes
# clients. -noreset: by default the server resets whenever its last client
# disconnects, and a client that connects during the reset is refused; a
# short-lived first client (a probe, a tool run between two steps of a test)
# would leave the program under test to connect right into such a reset.
Xvfb -displayfd 3 -noreset -screen 0 "${screen}x24" -nolisten tcp 3>"$displayfile" 2>/dev/null &
server=$!
waited=0
while [ ! -s "$displayfile" ] && [ "$waited" -lt 300 ] && kill -0 "$server" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
done
if [ ! -s "$displayfile" ]; then
    rm -f "$displayfile"
    kill "$server" 2>/dev/null
    echo "with_xvfb.sh: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$displayfile")"
rm -f "$displayfile"
XVFB_PID=$server
export DISPLAY SDL_VIDEODRIVER=x11 XVFB_PID
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
