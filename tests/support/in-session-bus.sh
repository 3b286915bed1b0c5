#!/bin/sh
# Runs a command inside a session bus of its own, as on a desktop, with a runtime folder of its own.
# The accessibility bus that the session bus starts on demand puts its socket in the runtime folder
# under a name of the display's: tests that share one would take each other's. Nor does the bus see
# the X display: the accessibility bus would publish its address there, where the other tests on
# that display would find it after it has gone. The command itself keeps the display.
display=${DISPLAY-}
runtime=$(mktemp -d "${TMPDIR:-/tmp}/zivo-test-runtime-XXXXXX") || exit 1
trap 'rm -rf "$runtime"' EXIT INT TERM
XDG_RUNTIME_DIR=$runtime env -u DISPLAY dbus-run-session -- env ${display:+DISPLAY="$display"} "$@"
