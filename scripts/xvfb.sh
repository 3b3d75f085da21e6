# Sourced by the scripts that show the program: start_xvfb WIDTHxHEIGHT starts an X server on a
# free display, exports DISPLAY, waits until it answers and stops it again when the script exits.
start_xvfb() {
    local n
    for n in $(seq 90 200); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
    done
    export DISPLAY=:$n
    Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp 2>/dev/null &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null; on_exit' EXIT
    until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
    unset QT_QPA_PLATFORM
}

# What else a script wants done when it exits; it may redefine this.
on_exit() { :; }
