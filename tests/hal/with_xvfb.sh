#!/bin/sh
# Runs a test program on a private X server, so that SDL's X11 driver gives the
# adapter device a GLX context as on a desktop. Listing the tests needs no
# display. Where no X server can be started the program runs without a display
# and its tests skip themselves.
case " $* " in
    *" --gtest_list_tests "*) exec "$@" ;;
esac

export SDL_VIDEODRIVER=x11
unset DISPLAY
if command -v Xvfb >/dev/null 2>&1; then
    displayfile=$(mktemp)
    # -displayfd picks a free display and writes its number once the server is ready.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
    server=$!
    waited=0
    while [ ! -s "$displayfile" ] && [ "$waited" -lt 100 ] && kill -0 "$server" 2>/dev/null; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if [ -s "$displayfile" ]; then
        DISPLAY=":$(head -n 1 "$displayfile")"
        export DISPLAY
    fi
    rm -f "$displayfile"
    "$@"
    status=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    exit $status
fi
exec "$@"
