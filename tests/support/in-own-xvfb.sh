#!/bin/bash
# Runs a command on an X server of its own. The server picks a free display number itself
# (-displayfd) and says which once it is ready: no race with other servers started at the same time.
# It never resets: a server resets when its last client leaves, and a client that connects during
# the reset finds no display (the check's first clients, the accessibility bus, come and go before
# the host starts).
set -u
numbers=$(mktemp -u "${TMPDIR:-/tmp}/zivo-xvfb-XXXXXX")
mkfifo "$numbers" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numbers" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$numbers"' EXIT
read -r display <"$numbers"
if [ -z "$display" ]; then
  echo "in-own-xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
