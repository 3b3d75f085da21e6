# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that show the program: start_xvfb WIDTHxHEIGHT starts an X server on a
# free display, exports DISPLAY, waits until it answers and stops it again when the script exits.
# It ends the script with a message when no display is free, or when Xvfb ends or does not answer
# within 20 seconds.
start_xvfb() {
    local n found=
    for n in $(seq 90 199); do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
            found=$n
            break
        fi
    done
    if [ -z "$found" ]; then
        echo "start_xvfb: no free X display between :90 and :199" >&2
        exit 1
    fi
    export DISPLAY=:$found
    Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp 2>/dev/null &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null; on_exit' EXIT
    local tries=0
    until xdpyinfo >/dev/null 2>&1; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "start_xvfb: Xvfb on $DISPLAY ended before it answered" >&2
            exit 1
        fi
        tries=$((tries + 1))
        if [ $tries -ge 200 ]; then
            echo "start_xvfb: Xvfb on $DISPLAY did not answer within 20 s" >&2
            exit 1
        fi
        sleep 0.1
    done
    unset QT_QPA_PLATFORM
}

# What else a script wants done when it exits; it may redefine this.
on_exit() { :; }
