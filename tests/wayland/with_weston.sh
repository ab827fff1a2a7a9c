#!/bin/sh
# Runs a command on a Wayland compositor of its own: weston, with its X11
# backend, on an X server of its own (tests/x11/with_xvfb.sh). weston's
# headless backend has no seat, and SDL's Wayland driver needs one. The
# command gets WAYLAND_DISPLAY and SDL_VIDEODRIVER=wayland; DISPLAY names the
# X server, where xdotool's key presses (XTEST) reach weston's window, which
# hands them on to the client that has the keyboard. WESTON_PID names the
# compositor, XVFB_PID the X server (for tests that take them away).
# Fails (status 1) when no compositor can be started.
# usage: with_weston.sh command [argument ...]
if [ $# -eq 0 ]; then
    echo "usage: with_weston.sh command [argument ...]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != "--on-x-server" ]; then
    # weston's window covers the whole screen, so the pointer is always in it.
    exec "$here/../x11/with_xvfb.sh" --screen 1024x768 "$here/with_weston.sh" --on-x-server "$@"
fi
shift
if ! command -v weston >/dev/null 2>&1; then
    echo "with_weston.sh: weston is not installed (package weston)" >&2
    exit 1
fi
# A runtime folder of its own (mktemp makes it 0700, as Wayland wants), so
# parallel runs do not meet.
runtime=$(mktemp -d)
socket=serrivue-test
# No weston.ini (no screensaver, no lock), never idle; pixman draws what
# clients show without a GPU.
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --socket=$socket --no-config --idle-time=0 \
    --use-pixman --width=1024 --height=768 >"$runtime/weston.log" 2>&1 &
compositor=$!
waited=0
while [ ! -S "$runtime/$socket" ] && [ "$waited" -lt 300 ] && kill -0 "$compositor" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
done
if [ ! -S "$runtime/$socket" ]; then
    kill "$compositor" 2>/dev/null
    echo "with_weston.sh: weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    rm -rf "$runtime"
    exit 1
fi
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket SDL_VIDEODRIVER=wayland WESTON_PID=$compositor
"$@"
status=$?
kill "$compositor" 2>/dev/null
wait "$compositor" 2>/dev/null
rm -rf "$runtime"
exit $status
