#!/bin/sh
# zivo-host run with several scenarios in one run, and its JUnit report: files and a folder run one
# after another, each with fresh views (a view one leaves behind does not exist for the next); the
# summary line counts them and the exit status says whether any failed; the report, read back with
# junitparser, has a suite per scenario, a case per step, the failure with what was expected and what
# arrived (characters XML does not allow dropped), the steps after it skipped, each step's trace, and
# a case for the scenario that does not parse. A run of files that only fail to parse ends with 2
# without a display; a report is written whole over the old one, or not at all.
# Usage: check_zivo_host_junit.sh ZIVO_HOST_BINARY LIBZIVO_PATH EXAMPLES_DIR
set -u

if [ "$#" -ne 3 ]; then
    echo "usage: $0 ZIVO_HOST_BINARY LIBZIVO_PATH EXAMPLES_DIR" >&2
    exit 2
fi
absolute() {
    case $1 in
        /*) echo "$1" ;;
        *) echo "$PWD/$1" ;;
    esac
}
host=$(absolute "$1")
library=$(absolute "$2")
examples=$(absolute "$3")
python=/usr/bin/python3

# As in check_zivo_host_live.sh: leak reports of a sanitizer build would be about the toolkits' caches.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT INT TERM
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run NAME ARGS...: the host in $work, its output in $work/NAME.out / .err, its status in $status.
run() {
    name=$1
    shift
    (cd "$work" && "$host" --library "$library" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null)
    status=$?
}

show_output() {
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

# expect_whole_line NAME TEXT: some line of stdout is exactly TEXT.
expect_whole_line() {
    grep -x -F -e "$2" "$work/$1.out" >/dev/null || {
        fail "$1: no line '$2'"
        show_output "$1"
    }
}

# A page that logs a line holding characters XML does not allow, then says so.
mkdir -p "$work/odd-page" "$work/suite" "$work/empty" "$work/reports"
cat >"$work/odd-page/index.html" <<'EOF'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>odd</title></head><body>
<script>
window.addEventListener("load", function () {
  window.JSObject.logWarn("odd page: \u0001\u001b[31m<&>\"\u00e9\uffff!");
  window.JSObject.messageFromHtml("OddLogged",
    "<command><targetType>Applet</targetType><message>OddLogged</message><xmlData><logged/></xmlData></command>");
});
</script></body></html>
EOF
# The folder: a scenario that leaves its view behind, one that fails at its third step (the log line
# is among what arrived), and a file that is not a scenario by its name.
cat >"$work/suite/a-leaves-view.scenario.xml" <<EOF
<scenario serve="$examples/demo">
  <createView view="v" url="{server}/index.html"/>
  <waitForLoad view="v"/>
  <waitForMessage name="DemoPageReady"/>
</scenario>
EOF
cat >"$work/suite/b-fails.scenario.xml" <<EOF
<scenario serve="$work/odd-page">
  <createView view="v" url="{server}/index.html"/>
  <waitForMessage name="OddLogged"/>
  <waitForMessage name="NoSuchMessage" timeout="3"/>
  <deleteView view="v"/>
  <deleteView view="v" reply="*"/>
</scenario>
EOF
echo '<scenario><waitForLoad status="ok"/></scenario>' >"$work/suite/notes.xml"
cat >"$work/second.scenario.xml" <<EOF
<scenario serve="$examples/demo">
  <createView view="v" url="{server}/index.html"/>
  <waitForLoad view="v"/>
  <deleteView view="v"/>
</scenario>
EOF
printf '<scenario>\n  <waitForLoad status="ok"/>\n</scenario>\n' >"$work/broken.scenario.xml"

# The report is replaced whole: the old one goes, and nothing else is left in its folder.
echo 'an old report' >"$work/reports/run.xml"
run batch run --junit reports/run.xml suite second.scenario.xml broken.scenario.xml
expect_status batch 1
expect_whole_line batch '2 passed, 2 failed'
grep -F -e "scenario 'broken.scenario.xml', line 2, column 4" "$work/batch.err" >/dev/null ||
    fail "batch: no parse error of broken.scenario.xml on stderr"
if [ "$(grep -c -F 'reply to CreateView: "Success"' "$work/batch.out")" -ne 3 ]; then
    fail "batch: view \"v\" was not created afresh by each scenario"
    show_output batch
fi
[ "$(ls -A "$work/reports")" = run.xml ] || fail "batch: the report folder holds $(ls -A "$work/reports")"

"$python" - "$work/reports/run.xml" <<'EOF' || fail "batch: the JUnit report (see above)"
import sys
from junitparser import JUnitXml, Failure, Skipped

problems = []


def check(condition, what):
    if not condition:
        problems.append(what)


report = JUnitXml.fromfile(sys.argv[1])
suites = list(report)
names = [s.name for s in suites]
check(names == ["suite/a-leaves-view.scenario.xml", "suite/b-fails.scenario.xml", "second.scenario.xml",
                "broken.scenario.xml"], "suites %r" % names)
# name: (steps, failures, skipped)
counts = {"suite/a-leaves-view.scenario.xml": (3, 0, 0), "suite/b-fails.scenario.xml": (5, 1, 2),
          "second.scenario.xml": (3, 0, 0), "broken.scenario.xml": (1, 1, 0)}
for suite in suites:
    cases = list(suite)
    failed = [c for c in cases if any(isinstance(r, Failure) for r in c.result)]
    skipped = [c for c in cases if any(isinstance(r, Skipped) for r in c.result)]
    seen = (len(cases), len(failed), len(skipped))
    check(seen == counts.get(suite.name), "%s: cases, failures, skipped %r" % (suite.name, seen))
    check((suite.tests, suite.failures, suite.skipped) == seen,
          "%s: its counts %r" % (suite.name, (suite.tests, suite.failures, suite.skipped)))
    check(suite.time >= 0 and all(c.time >= 0 for c in cases), "%s: times" % suite.name)
    check(all(c.classname == suite.name for c in cases), "%s: class names" % suite.name)

if len(suites) == 4:
    passing = list(suites[0])
    check([c.name for c in passing] == ["step 1 (line 2, <createView>)", "step 2 (line 3, <waitForLoad>)",
                                        "step 3 (line 4, <waitForMessage>)"],
          "passing case names %r" % [c.name for c in passing])
    check(all(c.is_passed for c in passing), "the passing scenario's cases pass")
    check("ViewEvent: load complete" in (passing[1].system_out or ""), "a passed step's trace")

    failing = list(suites[1])
    failure = [r for r in failing[2].result if isinstance(r, Failure)]
    check(failing[2].name == "step 3 (line 4, <waitForMessage>)", "the failed case is %r" % failing[2].name)
    message = failure[0].message if failure else ""
    for part in ["nothing matched within 3.0 s", 'expected: a message named "NoSuchMessage"',
                 "arrived since the step's actions began:",
                 # \x01, \x1b and U+FFFF are not XML characters: they are dropped
                 'log 40 warn ZIVO/JS: odd page: [31m<&>"\u00e9!']:
        check(part in message, "the failure message lacks %r: %r" % (part, message))
    out = failing[2].system_out or ""
    check("FAILED step 3 (line 4, <waitForMessage>): nothing matched within 3.0 s" in out,
          "the failed step's system-out: %r" % out)
    check("step 2 (line 3" not in out, "the failed step's system-out holds the step before it")
    check(all(c.is_skipped for c in failing[3:]), "the steps after the failure are skipped")
    check(failing[0].is_passed and failing[1].is_passed, "the steps before the failure pass")

    broken = list(suites[3])
    failure = [r for r in broken[0].result if isinstance(r, Failure)] if broken else []
    message = failure[0].message if failure else ""
    check("line 2, column 4" in message and "must be success, warning or error, not 'ok'" in message,
          "the parse failure's message: %r" % message)

for problem in problems:
    print("junit report: " + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# One scenario keeps its exit status and prints no summary; its report is written too.
run single run --junit "$work/reports/single.xml" suite/b-fails.scenario.xml
expect_status single 1
! grep -E '^[0-9]+ passed, [0-9]+ failed$' "$work/single.out" >/dev/null || fail "single: a summary line"
"$python" -c 'import sys, junitparser; sys.exit(len(list(junitparser.JUnitXml.fromfile(sys.argv[1]))) != 1)' \
    "$work/reports/single.xml" || fail "single: the report does not hold one suite"

# Only scenarios that cannot run as written: status 2, and no display or library is touched.
run inputs run --junit reports/inputs.xml broken.scenario.xml empty
expect_status inputs 2
expect_whole_line inputs '0 passed, 2 failed'
! grep -F -e 'initialize' "$work/inputs.out" >/dev/null || fail "inputs: the library was initialised"
grep -F -e "the folder 'empty' holds no *.scenario.xml file" "$work/inputs.err" >/dev/null ||
    fail "inputs: no word of the empty folder"
"$python" -c 'import sys, junitparser; sys.exit([s.name for s in junitparser.JUnitXml.fromfile(sys.argv[1])] != ["broken.scenario.xml", "empty"])' \
    "$work/reports/inputs.xml" || fail "inputs: the report does not name both"

# A report that cannot be written is known before anything runs.
run nowhere run --junit no-such-folder/run.xml second.scenario.xml
expect_status nowhere 2
[ ! -e "$work/no-such-folder" ] || fail "nowhere: a folder was made"
! grep -F -e 'initialize' "$work/nowhere.out" >/dev/null || fail "nowhere: the scenario ran"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "zivo-host junit checks passed"
