#!/bin/sh
# Runs a test program on a private X server, so that SDL's X11 driver gives the
# adapter device a GLX context as on a desktop. Exits with 77 (skipped) when no
# X server can be started.
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb not installed: skipped" >&2
    exit 77
fi
displayfile=$(mktemp)
# -displayfd picks a free display and writes its number once the server is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
server=$!
waited=0
while [ ! -s "$displayfile" ] && [ "$waited" -lt 100 ] && kill -0 "$server" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
done
if [ ! -s "$displayfile" ]; then
    rm -f "$displayfile"
    kill "$server" 2>/dev/null
    echo "Xvfb did not start: skipped" >&2
    exit 77
fi
DISPLAY=":$(head -n 1 "$displayfile")"
rm -f "$displayfile"
export DISPLAY SDL_VIDEODRIVER=x11
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
