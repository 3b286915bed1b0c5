#!/bin/sh
# Runs a command inside a session bus of its own, as on a desktop, with a runtime folder of its own.
# The accessibility bus that the session bus starts on demand puts its socket in the runtime folder
# under a name of the display's: tests that share one would take each other's. Nor does the bus see
# the X display: the accessibility bus would publish its address there, where the other tests on
# that display would find it after it has gone. The command itself keeps the display. What the bus
# started and is still running afterwards is ended.
here=$(cd "$(dirname "$0")" && pwd)
display=${DISPLAY-}
runtime=$(mktemp -d "${TMPDIR:-/tmp}/zivo-test-runtime-XXXXXX") || exit 1
cleanup() {
  for environ in /proc/[0-9]*/environ; do
    if grep -qz "^XDG_RUNTIME_DIR=$runtime\$" "$environ" 2>/dev/null; then
      pid=${environ#/proc/}
      kill "${pid%/environ}" 2>/dev/null
    fi
  done
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
XDG_RUNTIME_DIR=$runtime env -u DISPLAY dbus-run-session --dbus-daemon="$here/quiet-dbus-daemon.sh" -- \
  env ${display:+DISPLAY="$display"} "$@"
