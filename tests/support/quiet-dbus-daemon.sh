#!/bin/sh
# The bus daemon of a test's session, and the services it starts, write to nowhere: a service that
# outlives the test (the accessibility registry, started late) would otherwise hold the test's
# output open, and the test runner would wait for it.
exec dbus-daemon "$@" >/dev/null 2>&1 </dev/null
