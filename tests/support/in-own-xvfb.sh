#!/bin/bash
# Runs a command on an X server of its own. Servers that look for a free display number themselves
# (-displayfd alone, as zivo-host's own) all start at 0, and one that is shutting down can still hold
# or drop a number another has just taken: a test's server was gone a moment after it said it was
# ready. So this one takes a number far above theirs, at random, and another if that one is taken;
# the server says on -displayfd once it is ready. It never resets: a server resets when its last
# client leaves, and the check's first clients (the accessibility bus) come and go before the host.
set -u
numbers=$(mktemp -u "${TMPDIR:-/tmp}/zivo-xvfb-XXXXXX")
mkfifo "$numbers" || exit 1
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; [ -n "$server" ] && wait "$server" 2>/dev/null; rm -f "$numbers"' EXIT
display=
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  number=$((1000 + (RANDOM * 32768 + RANDOM) % 50000))
  Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numbers" >/dev/null 2>&1 &
  server=$!
  # Empty when the server ended before it was ready (the number was taken).
  read -r display <"$numbers"
  [ -n "$display" ] && break
  wait "$server" 2>/dev/null
  server=
done
if [ -z "$display" ]; then
  echo "in-own-xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
