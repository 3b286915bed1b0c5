#!/bin/sh
# zivo-host (or zivo-host-gtk3 with libzivo-gtk3.so) with real web views: the shipped scenarios pass
# under `run`; failing scenarios fail with what was expected and what arrived; the demo's trace shows a
# completed load, a page message, the page's log lines and the warning of its missing image, and its
# screenshot is a PNG of the view's size that is not blank; screenshots compare with references;
# `show` is driven from standard input.
# Without a display the host starts Xvfb itself, and one run checks exactly that.
# Usage: check_zivo_host_live.sh ZIVO_HOST_BINARY LIBZIVO_PATH EXAMPLES_DIR PNG_CHECK_BINARY
set -u

if [ "$#" -ne 4 ]; then
    echo "usage: $0 ZIVO_HOST_BINARY LIBZIVO_PATH EXAMPLES_DIR PNG_CHECK_BINARY" >&2
    exit 2
fi
# The host runs in a folder of its own, so relative paths are made absolute first.
absolute() {
    case $1 in
        /*) echo "$1" ;;
        *) echo "$PWD/$1" ;;
    esac
}
host=$(absolute "$1")
library=$(absolute "$2")
examples=$(absolute "$3")
png_check=$(absolute "$4")

# Leak reports of a sanitizer build would be about the toolkits' caches, not about this code; the
# sanitizers' checks of memory accesses stay on.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS

work=$(mktemp -d) || exit 1
show_pid=
cleanup() {
    [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run NAME ARGS...: runs the host in $work, keeps stdout and stderr in $work/NAME.out / .err and the
# status in $status.
run() {
    name=$1
    shift
    (cd "$work" && "$host" --library "$library" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null)
    status=$?
}

# The output of NAME, once, with its first failure.
show_output() {
    [ -e "$work/$1.shown" ] && return
    : >"$work/$1.shown"
    echo "--- stdout of $1:" >&2
    sed 's/^/    /' "$work/$1.out" >&2
    echo "--- stderr of $1:" >&2
    sed 's/^/    /' "$work/$1.err" >&2
}

expect_status() {
    [ "$status" -eq "$2" ] || {
        fail "$1: exit status $status, expected $2"
        show_output "$1"
    }
}

# expect_line NAME TEXT: some line of stdout holds TEXT verbatim.
expect_line() {
    grep -F -e "$2" "$work/$1.out" >/dev/null || {
        fail "$1: no line with '$2'"
        show_output "$1"
    }
}

# expect_match NAME REGEX: some line of stdout matches the extended regular expression.
expect_match() {
    grep -E -e "$2" "$work/$1.out" >/dev/null || {
        fail "$1: no line matching /$2/"
        show_output "$1"
    }
}

expect_no_text() {
    ! grep -F -e "$2" "$work/$1.out" "$work/$1.err" >/dev/null || fail "$1: the output shows '$2'"
}

# expect_png NAME FILE WIDTH HEIGHT
expect_png() {
    if [ ! -f "$2" ]; then
        fail "$1: no screenshot $2"
        return
    fi
    if ! "$png_check" "$2" "$3" "$4" 16 >/dev/null; then
        fail "$1: the screenshot is not a ${3}x$4 picture of the page"
        grep -E 'screenshot|resize|Resized' "$work/$1.out" | head -20 >&2 || true
    fi
}

# Every shipped scenario passes (the play scenarios too: run plays their steps as well).
for scenario in "$examples"/*.scenario.xml "$examples"/*/*.scenario.xml; do
    [ -f "$scenario" ] || continue
    name=run-$(basename "$scenario" .scenario.xml)
    run "$name" run "$scenario"
    expect_status "$name" 0
    expect_match "$name" 'result: all [0-9]+ steps? passed'
done

# The page test: its screenshot is of the view after the window was resized, and the proxy password
# it sets is never printed.
expect_png run-page-test "$work/page-test.png" 640 480
expect_line run-page-test 'step 9 (line 21, <waitForMessage>) passed'
expect_line run-page-test 'load error 404 (networkError), view "page"'
expect_line run-page-test '<password>****</password>'
expect_no_text run-page-test 'demo-secret'

# The demo without a display: zivo-host starts Xvfb, and the trace shows the bridge at work.
if command -v Xvfb >/dev/null 2>&1; then
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$host" --library "$library" --size 720x540 demo \
        --screenshot "$work/demo.png" >"$work/demo.out" 2>"$work/demo.err" </dev/null)
    status=$?
    expect_status demo 0
    expect_line demo "so $(basename "$host") started"
    expect_match demo 'library -> host: DemoView: load complete, view "demo": http://127\.0\.0\.1:[0-9]+/index\.html'
    expect_match demo 'library -> host: DemoPageReady to Applet ZIVO_Host \(ZIVO_Host_1\): <page><title>ZIVO demo</title>'
    expect_line demo 'log 40 warn ZIVO/JS: demo page: logWarn writes at level 40'
    expect_line demo 'log 10 trace ZIVO/JS: demo page: logTrace writes at level 10'
    expect_match demo 'library -> host: DemoView: load warning 404 \(networkError\), view "demo": http://127\.0\.0\.1:[0-9]+/missing\.png'
    expect_line demo 'library -> host: DemoReceived'
    expect_line demo "screenshot: 720x540, written to $work/demo.png"
    expect_png demo "$work/demo.png" 720 540
else
    echo "note: Xvfb is not installed; the run without a display is left out" >&2
fi

# The same trace as JSON: one object per line.
run demo-json demo --json --exit --screenshot "$work/demo-json.png"
expect_status demo-json 0
if grep -v -E '^\{"time":[0-9.]+,"event":"[a-z]+".*\}$' "$work/demo-json.out" >"$work/not-json.txt"; then
    fail "demo-json: lines that are not one JSON object each: $(head -3 "$work/not-json.txt")"
fi
expect_match demo-json '"event":"message","message":"DemoView".*"load":"warning"'
expect_match demo-json '"event":"log","level":40,"module":"ZIVO","component":"JS"'

# A wait that nothing answers: the step, what it expected and what did arrive.
cat >"$work/unanswered.xml" <<EOF
<scenario serve="$examples/demo">
  <createView view="v" url="{server}/index.html"/>
  <waitForLoad view="v"/>
  <command><targetType>Core</targetType><message>NotForAnyone</message></command>
  <waitForMessage name="NoSuchMessage" timeout="3"/>
  <deleteView view="v"/>
</scenario>
EOF
run unanswered run unanswered.xml
expect_status unanswered 1
expect_line unanswered 'FAILED step 4 (line 5, <waitForMessage>): nothing matched within 3.0 s'
expect_line unanswered 'expected: a message named "NoSuchMessage"'
expect_match unanswered 'arrived since the step.s actions began: [0-9]+ event'
# The command's own log line is in the listing whatever the page sends when (the page's ready message
# may come before or after its load notification).
expect_match unanswered '^\[ *[0-9.]+\]     log 20 [a-z]+ ZIVO/ProcessMessageManager: WARN: NotForAnyone message is not defined'
expect_line unanswered 'result: the run failed at step 4 of 5'

# A reply that is not the expected one.
cat >"$work/twice.xml" <<EOF
<scenario serve="$examples/demo">
  <createView view="v" url="{server}/index.html"/>
  <createView view="v" url="{server}/index.html"/>
</scenario>
EOF
run twice run twice.xml
expect_status twice 1
expect_line twice 'FAILED step 2 (line 3, <createView>): the library answered "View_Already_Exists"'
expect_line twice 'expected: the reply "Success"'

# A script that throws, and a load that ends differently than expected.
cat >"$work/script.xml" <<EOF
<scenario serve="$examples/demo">
  <createView view="v" url="{server}/index.html"/>
  <waitForLoad view="v"/>
  <script view="v">throw new Error("broken on purpose")</script>
</scenario>
EOF
run script run script.xml
expect_status script 1
expect_line script 'FAILED step 3 (line 4, <script>): the script threw: Error: broken on purpose'

# (A missing page ends in an error, and its error page still completes: no warning comes.)
cat >"$work/wrongload.xml" <<EOF
<scenario serve="$examples/demo">
  <createView view="v" url="{server}/no-such-page.html"/>
  <waitForLoad view="v" status="warning" timeout="3"/>
</scenario>
EOF
run wrongload run wrongload.xml
expect_status wrongload 1
expect_line wrongload 'expected: a load warning of view "v"'
expect_match wrongload '    library -> host: ViewEvent: load error 404 \(networkError\), view "v": http://127\.0\.0\.1:[0-9]+/no-such-page\.html'

# A module script (.mjs) is served as JavaScript: the page's module runs and says so.
mkdir -p "$work/module-page"
cat >"$work/module-page/index.html" <<EOF
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>module</title>
<script type="module" src="app.mjs"></script></head><body></body></html>
EOF
cat >"$work/module-page/app.mjs" <<EOF
export const ran = true;
window.JSObject.messageFromHtml("ModuleRan",
  "<command><targetType>Applet</targetType><message>ModuleRan</message><xmlData><ran/></xmlData></command>");
EOF
cat >"$work/module.xml" <<EOF
<scenario serve="$work/module-page">
  <createView view="v" url="{server}/index.html"/>
  <waitForLoad view="v"/>
  <waitForMessage name="ModuleRan" timeout="30"/>
  <deleteView view="v"/>
</scenario>
EOF
run module run module.xml
expect_status module 0

# Screenshots compared with references. A missing reference fails, says how to make one and keeps
# the picture; --update-references writes it, and the page then matches it. Against a reference whose
# red block (50x80 pixels) has another colour the run fails with the count of those pixels, and keeps
# the picture and the differences. At twice the scale the picture has twice the device pixels.
mkdir -p "$work/compare"
cp "$examples/compare/blocks.html" "$work/compare/blocks.html"
sed 's/#d63a2f/#d6602f/' "$examples/compare/blocks.html" >"$work/compare/changed.html"
for page in blocks changed; do
    cat >"$work/compare-$page.xml" <<EOF
<scenario>
  <createView view="v" url="compare/$page.html"/>
  <waitForLoad view="v"/>
  <resize view="v" x="0" y="0" width="160" height="120"/>
  <compareScreenshot view="v" reference="references/blocks.png"/>
</scenario>
EOF
done
reference="$work/references/blocks.png"
run compare-missing run compare-blocks.xml
expect_status compare-missing 1
expect_line compare-missing "FAILED step 4 (line 5, <compareScreenshot>): there is no reference $reference (run with --update-references to make this picture the reference); the picture is in $work/blocks.actual.png"
"$png_check" "$work/blocks.actual.png" 160 120 4 >/dev/null || fail "compare-missing: no picture of 160x120 kept"
rm -f "$work/blocks.actual.png"

run compare-update run --update-references compare-blocks.xml
expect_status compare-update 0
expect_line compare-update "compare: 160x120 written to $reference as a new reference (--update-references)"
"$png_check" "$reference" 160 120 4 >/dev/null || fail "compare-update: the reference is not a picture of 160x120"
run compare-same run compare-blocks.xml
expect_status compare-same 0
expect_line compare-same "compare: 160x120 matches $reference: no pixel differs by more than 16; the largest difference is 0"
[ ! -e "$work/blocks.actual.png" ] || fail "compare-same: a passing comparison kept a picture"

run compare-changed-reference run --update-references compare-changed.xml
expect_status compare-changed-reference 0
expect_line compare-changed-reference "compare: 160x120 written to $reference, replacing the reference there"
run compare-differs run compare-blocks.xml
expect_status compare-differs 1
expect_line compare-differs "FAILED step 4 (line 5, <compareScreenshot>): 4000 of 19200 pixels (20.83%) differ from $reference by more than 16 of 255, the largest difference is 38; the picture is in $work/blocks.actual.png, the differences (in red) in $work/blocks.diff.png"
expect_line compare-differs 'expected: at most 0 pixels (maxDiffPixels 0%) that differ by more than 16'
"$png_check" "$work/blocks.actual.png" 160 120 4 >/dev/null || fail "compare-differs: no picture of 160x120 kept"
"$png_check" "$work/blocks.diff.png" 160 120 2 >/dev/null || fail "compare-differs: no difference image of 160x120"

# GDK_SCALE sets the scale factor on X11 only.
if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    (cd "$work" && GDK_SCALE=2 "$host" --library "$library" run compare-changed.xml >"$work/compare-scale.out" \
        2>"$work/compare-scale.err" </dev/null)
    status=$?
    expect_status compare-scale 1
    expect_line compare-scale "the picture is 320x240 device pixels, the reference 160x120 ($reference): a reference taken at another size or scale factor does not match"
fi

# A share of the pixels that could be read as a count is refused before anything runs.
cat >"$work/compare-count.xml" <<EOF
<scenario>
  <createView view="v" url="compare/blocks.html"/>
  <compareScreenshot reference="references/blocks.png" maxDiffPixels="5"/>
</scenario>
EOF
run compare-count run compare-count.xml
expect_status compare-count 2
if ! grep -F -e "line 3, column 4" "$work/compare-count.err" |
    grep -F -e "<compareScreenshot maxDiffPixels> must be a share of the pixels, a percentage such as 0.5% or a fraction such as 0.005, not '5'" >/dev/null; then
    fail "compare-count: no parse error with its line"
    show_output compare-count
fi

# show, driven by hand: commands arrive through a pipe while the window runs. A host that died
# must fail the checks, not kill this script with SIGPIPE.
trap '' PIPE
mkfifo "$work/commands"
(cd "$work" && "$host" --library "$library" show "$examples/demo/index.html" <"$work/commands" \
    >"$work/show.out" 2>"$work/show.err") &
show_pid=$!
exec 3>"$work/commands"

# wait_for TEXT: until the show trace holds TEXT (or the host has ended, or a minute has passed).
wait_for() {
    tries=0
    while ! grep -F -e "$1" "$work/show.out" >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ] || ! kill -0 "$show_pid" 2>/dev/null; then
            fail "show: '$1' never arrived"
            show_output show
            return 1
        fi
        sleep 0.1
    done
}

# The commands, each once the trace shows the one before has taken effect; the first that does not
# ends the conversation.
drive_show() {
    wait_for 'ViewEvent: load complete, view "view-1"' || return
    echo 'send Hello <hi from="the test"/>' >&3
    wait_for 'DemoReceived to Applet ZIVO_Host (ZIVO_Host_1): <received><message>Hello</message>' || return
    echo 'proxy tester pw-never-shown' >&3
    echo 'script document.title' >&3
    wait_for '<scriptResult><value>ZIVO demo</value></scriptResult>' || return
    echo 'no-such-command' >&3
    echo 'resize 500 400' >&3
    wait_for 'DemoResized to Applet ZIVO_Host (ZIVO_Host_1): <size>500x400</size>' || return
    echo "screenshot $work/show.png" >&3
    wait_for 'screenshot: 500x400'
}
drive_show
echo 'quit' >&3
exec 3>&-
wait "$show_pid"
status=$?
show_pid=
expect_status show 0
expect_line show 'host -> library: Hello to Applet ZIVO_Applet (view-1): <hi from="the test"/>'
expect_line show 'reply to SetProxyCredentials: "Success"'
expect_line show "error: unknown command 'no-such-command'"
expect_line show 'finalize returned true'
expect_no_text show 'pw-never-shown'
expect_png show "$work/show.png" 500 400

# quit right after screenshot: the host waits for the picture, then ends with 0.
mkfifo "$work/quick-commands"
(cd "$work" && "$host" --library "$library" show "$examples/demo/index.html" <"$work/quick-commands" \
    >"$work/show.out" 2>"$work/show.err") &
show_pid=$!
exec 3>"$work/quick-commands"
if wait_for 'ViewEvent: load complete, view "view-1"'; then
    printf 'screenshot %s\nquit\n' "$work/quick.png" >&3
fi
exec 3>&-
wait "$show_pid"
status=$?
show_pid=
expect_status show 0
expect_line show 'quitting once 1 screenshot(s) are written'
expect_line show "written to $work/quick.png"
[ -f "$work/quick.png" ] || fail "show: no screenshot $work/quick.png after quit"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "zivo-host live checks passed"
