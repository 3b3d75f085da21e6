# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that show the program: start_xvfb WIDTHxHEIGHT starts an X server on a
# free display, exports DISPLAY, waits until it answers and stops it again when the script exits.
# It ends the script with a message when Xvfb ends or does not answer within 20 seconds.
start_xvfb() {
    # The server picks a free display itself and writes its number once it accepts connections,
    # so two scripts starting at once never share one server.
    local numberfile
    numberfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$numberfile" 2>/dev/null &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null; on_exit' EXIT
    local tries=0
    until [ -n "$(cat "$numberfile")" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "start_xvfb: Xvfb ended before it answered" >&2
            exit 1
        fi
        tries=$((tries + 1))
        if [ $tries -ge 200 ]; then
            echo "start_xvfb: Xvfb did not answer within 20 s" >&2
            exit 1
        fi
        sleep 0.1
    done
    export DISPLAY=:$(head -n 1 "$numberfile")
    rm -f "$numberfile"
    unset QT_QPA_PLATFORM
}

# What else a script wants done when it exits; it may redefine this.
on_exit() { :; }
