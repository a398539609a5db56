# shellcheck shell=bash
# Starting an X server of our own; sourced by the scripts that need one.

# start_xvfb LOG [XVFB_ARG...]: starts Xvfb on a display number it picks itself
# (-displayfd), waits until it accepts clients and exports DISPLAY. XVFB_PID is the server's
# process, for the caller to end. Fails, naming LOG, if the server is not up within 10 s.
start_xvfb() {
    local log="$1"
    shift
    local number_file
    number_file="$(mktemp)"
    Xvfb -displayfd 3 "$@" 3> "$number_file" > "$log" 2>&1 &
    XVFB_PID=$!
    local _
    for _ in $(seq 200); do
        if [ -s "$number_file" ]; then
            DISPLAY=":$(head -n 1 "$number_file")"
            export DISPLAY
            rm -f "$number_file"
            return 0
        fi
        kill -0 "$XVFB_PID" 2> /dev/null || break
        sleep 0.05
    done
    rm -f "$number_file"
    echo "Xvfb did not start (log: $log)" >&2
    return 1
}

# stop_xvfb: ends the server that start_xvfb started, if any.
stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2> /dev/null || true
        wait "$XVFB_PID" 2> /dev/null || true
        XVFB_PID=""
    fi
}
