#!/bin/sh
# Runs a command on a Wayland display of its own: weston's headless backend, in a private runtime
# folder, started before the command and stopped after it. DISPLAY is unset, so nothing falls back
# to X11. The command's exit status is returned.
# Usage: in-weston.sh COMMAND [ARGS...]
set -u

if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

runtime=$(mktemp -d) || exit 1
chmod 700 "$runtime"
socket=wayland-zivo-test
weston_pid=
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --log="$runtime/weston.log" </dev/null >/dev/null 2>&1 &
weston_pid=$!

# Weston creates the socket once it listens, or exits on failure; 30 seconds guard a hang only.
tries=0
while [ ! -S "$runtime/$socket" ]; do
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "in-weston: weston did not start:" >&2
        cat "$runtime/weston.log" >&2
        weston_pid=
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 3000 ]; then
        echo "in-weston: weston has no socket after 30 seconds:" >&2
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    sleep 0.01
done

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" "$@"
