#!/bin/sh
# zivo-host end to end, without a display: the shipped example plays against the built library, and
# each way of failing (no library, no scenario file, a scenario that does not parse, no display to
# be had) ends with a message that says what to do and a non-zero status.
# Usage: check_zivo_host.sh ZIVO_HOST_BINARY LIBZIVO_PATH EXAMPLES_DIR
set -u

if [ "$#" -ne 3 ]; then
    echo "usage: $0 ZIVO_HOST_BINARY LIBZIVO_PATH EXAMPLES_DIR" >&2
    exit 2
fi
host=$1
library=$2
examples=$3

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT INT TERM
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run NAME ARGS...: runs the host, keeps stdout and stderr in $work/NAME.out / .err and the status in $status.
run() {
    name=$1
    shift
    "$host" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
    status=$?
}

expect_status_zero() {
    [ "$status" -eq 0 ] || fail "$1: exit status $status, expected 0; stderr: $(cat "$work/$1.err")"
}

expect_status_nonzero() {
    [ "$status" -ne 0 ] || fail "$1: exit status 0, expected a failure"
}

# expect_line NAME STREAM TEXT: some line of the stream holds TEXT verbatim.
expect_line() {
    grep -F -e "$3" "$work/$1.$2" >/dev/null || {
        fail "$1: no line with '$3' on std$2; it was:"
        sed 's/^/    /' "$work/$1.$2" >&2
    }
}

# The example: an unknown message for a view that does not exist comes back allocated and is
# freed; one addressed to no applet comes back empty and is logged.
run example --library "$library" "$examples/hello.scenario.xml"
expect_status_zero example
expect_line example out 'initialize returned true'
expect_line example out '> command 1 (line '
expect_line example out 'message="HelloZivo"'
expect_line example out '< reply 1: "View_Does_Not_Exist" (freed)'
expect_line example out 'message="HelloAgain"'
expect_line example out 'log [20] ZIVO/ProcessMessageManager: WARN: HelloAgain message is not defined'
expect_line example out '< reply 2: "" (no free function)'
expect_line example out 'finalize returned'

# A scenario from standard input, without commands: nothing to send is not a fault.
echo '<scenario><reply name="GetAppletRelation"/></scenario>' >"$work/empty.xml"
"$host" --library "$library" - <"$work/empty.xml" >"$work/stdin.out" 2>"$work/stdin.err"
status=$?
expect_status_zero stdin
expect_line stdin out 'host reply to "GetAppletRelation": ""'

# A library that does not load: the loader's own reason is shown.
run nolibrary --library "$work/no-such-libzivo.so" "$examples/hello.scenario.xml"
expect_status_nonzero nolibrary
expect_line nolibrary err "cannot load library '$work/no-such-libzivo.so'"
expect_line nolibrary err 'No such file or directory'

# A scenario file that does not exist.
run nofile --library "$library" "$work/no-such.scenario.xml"
expect_status_nonzero nofile
expect_line nofile err "cannot read scenario '$work/no-such.scenario.xml': No such file or directory"

# A scenario that is not XML: the parser's description and where it stopped.
printf '<scenario>\n  <command><message>x</message>\n</scenario>\n' >"$work/broken.xml"
run notxml --library "$library" "$work/broken.xml"
expect_status_nonzero notxml
expect_line notxml err "scenario '$work/broken.xml': not XML: Start-end tags mismatch at line 3"

# A well-formed scenario with a misspelt element is refused before anything is sent.
printf '<scenario>\n  <command><mesage>x</mesage></command>\n</scenario>\n' >"$work/misspelt.xml"
run misspelt --library "$library" "$work/misspelt.xml"
expect_status_nonzero misspelt
expect_line misspelt err 'unknown element <mesage> in <command> at line 2'
[ ! -s "$work/misspelt.out" ] || fail "misspelt: the library was driven although the scenario was refused"

# Usage faults.
run badoption --no-such-option "$examples/hello.scenario.xml"
expect_status_nonzero badoption
expect_line badoption err "unknown option '--no-such-option'"

run help --help
expect_status_zero help
expect_line help out 'Usage: zivo-host [options] play SCENARIO|-'
expect_line help out 'zivo-host [options] SCENARIO|-'
expect_line help out 'zivo-host [options] show URL|FILE'
expect_line help out 'zivo-host [options] run SCENARIO'
expect_line help out 'zivo-host [options] demo'
expect_line help out '--version'

run version --version
expect_status_zero version
grep -Eqx 'zivo-host [0-9]+\.[0-9]+\.[0-9]+' "$work/version.out" || fail "version: '$(cat "$work/version.out")' is not 'zivo-host X.Y.Z'"

# play by name is the same as the bare form.
run play --library "$library" play "$examples/hello.scenario.xml"
expect_status_zero play
expect_line play out '< reply 1: "View_Does_Not_Exist" (freed)'

# play has no window: steps that need views are refused with the subcommand that runs them.
printf '<scenario>\n  <createView url="page.html"/>\n</scenario>\n' >"$work/live.xml"
run playlive --library "$library" play "$work/live.xml"
expect_status_nonzero playlive
expect_line playlive err "<createView> needs a window and views: run this scenario with 'zivo-host run'"

# run reads the whole scenario before it needs a display: each fault names the file, the line and
# what was expected.
printf '<scenario>\n  <createView url="page.html"/>\n  <waitForLoad status="done"/>\n</scenario>\n' >"$work/status.xml"
run badstatus --library "$library" run "$work/status.xml"
[ "$status" -eq 2 ] || fail "badstatus: exit status $status, expected 2"
expect_line badstatus err "scenario '$work/status.xml', line 3, column 4"
expect_line badstatus err "<waitForLoad status> must be success, warning or error, not 'done'"

printf '<scenario>\n  <createView url="page.html"/>\n  <waitFor name="x"/>\n</scenario>\n' >"$work/step.xml"
run badstep --library "$library" run "$work/step.xml"
expect_status_nonzero badstep
expect_line badstep err "line 3, column 4 (offset 46): unknown step <waitFor> (a step is one of reply, command, createView"

printf '<scenario>\n  <send message="Hi"/>\n</scenario>\n' >"$work/noview.xml"
run noview --library "$library" run "$work/noview.xml"
expect_status_nonzero noview
expect_line noview err 'line 2, column 4 (offset 14): <send> needs view="ID": no view has been created before it'

printf '<scenario>\n  <createView url="page.html" timeout="3"/>\n</scenario>\n' >"$work/attr.xml"
run badattr --library "$library" run "$work/attr.xml"
expect_status_nonzero badattr
expect_line badattr err "<createView> has no attribute 'timeout' (it knows view, url, callback"

printf '<scenario>\n  <createView url="{server}/index.html"/>\n</scenario>\n' >"$work/server.xml"
run noserve --library "$library" run "$work/server.xml"
expect_status_nonzero noserve
expect_line noserve err 'a step uses {server}, so <scenario> needs serve="FOLDER"'

printf '<scenario>\n  <waitForLog matches="(unclosed"/>\n</scenario>\n' >"$work/regex.xml"
run badregex --library "$library" run "$work/regex.xml"
expect_status_nonzero badregex
expect_line badregex err '<waitForLog matches> is not a regular expression'

printf '<scenario>\n  <waitForLog matches="a{88888888888888888888}"/>\n</scenario>\n' >"$work/bigrepeat.xml"
run bigrepeat --library "$library" run "$work/bigrepeat.xml"
expect_status_nonzero bigrepeat
expect_line bigrepeat err '<waitForLog matches> repeats something 88888888888888888888 times; at most 10000 are allowed'

printf '<scenario>\n  <createView url="page.html"\n</scenario>\n' >"$work/notxml-run.xml"
run notxmlrun --library "$library" run "$work/notxml-run.xml"
expect_status_nonzero notxmlrun
expect_line notxmlrun err "line 3, column 1 (offset 41): not XML: Error parsing start element tag"

# The live subcommands load the library before anything else: its loader error comes first.
printf '<scenario>\n  <createView url="page.html"/>\n</scenario>\n' >"$work/good.xml"
run runnolibrary --library "$work/no-such-libzivo.so" run "$work/good.xml"
expect_status_nonzero runnolibrary
expect_line runnolibrary err "cannot load library '$work/no-such-libzivo.so'"
expect_line runnolibrary err 'No such file or directory'

run shownolibrary --library "$work/no-such-libzivo.so" show "$work/good.xml"
expect_status_nonzero shownolibrary
expect_line shownolibrary err "cannot load library '$work/no-such-libzivo.so'"

run showbadurl --library "$library" show "$work/no-such-page.html"
expect_status_nonzero showbadurl
expect_line showbadurl err "is neither an existing file nor a URL with a scheme"

# No display and no Xvfb to start: zivo-host says how to get one.
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/empty-path" "$host" --library "$library" run "$work/good.xml" \
    >"$work/nodisplay.out" 2>"$work/nodisplay.err" </dev/null
status=$?
expect_status_nonzero nodisplay
expect_line nodisplay err 'there is no display (DISPLAY and WAYLAND_DISPLAY are not set) and Xvfb is not installed'
expect_line nodisplay err "xvfb-run -a zivo-host"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "zivo-host checks passed"
