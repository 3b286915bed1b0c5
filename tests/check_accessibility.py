#!/usr/bin/python3
"""A page in a live view is part of the host window's accessibility tree: a program (zivo-host's
show, or a raw web view program) shows a page with a heading and a button, and the check walks the
program's tree on the accessibility bus until it finds both by their roles and names; on failure it
prints the tree it found. Run it inside a session bus of its own (dbus-run-session), which starts the
accessibility bus on demand. The program gets the page's path for the argument "{page}", and "quit"
on its standard input at the end.
Usage: check_accessibility.py [--scale N] PROGRAM [ARGS...]"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

HEADING = "Accessible heading"
BUTTON = "Press this button"
PAGE = (
    "<!DOCTYPE html><html><head><title>Accessibility</title></head><body>"
    f"<h1>{HEADING}</h1><button>{BUTTON}</button></body></html>"
)


def walk(node, depth=0):
    """Every node under `node`, depth first; nodes that go away while walked are skipped."""
    if depth > 60:
        return
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is None:
            continue
        yield child
        yield from walk(child, depth + 1)


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            application = desktop.getChildAtIndex(index)
            if application is not None and application.get_process_id() == pid:
                return application
        except Exception:
            continue
    return None


def found_names(application):
    """The roles and names of the tree's nodes, as "role: name"."""
    seen = []
    for node in walk(application):
        try:
            seen.append((node.getRole(), node.name or ""))
        except Exception:
            continue
    return seen


def main():
    arguments = sys.argv[1:]
    scale = 1
    if len(arguments) >= 2 and arguments[0] == "--scale":
        scale = int(arguments[1])
        arguments = arguments[2:]
    if not arguments:
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("check_accessibility: no session bus; run inside dbus-run-session", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "page.html")
        with open(page, "w", encoding="utf-8") as out:
            out.write(PAGE)
        with open(os.path.join(work, "program.out"), "w+") as trace:
            command = [page if argument == "{page}" else argument for argument in arguments]
            if "/" in command[0]:
                command[0] = os.path.abspath(command[0])
            process = subprocess.Popen(
                command,
                cwd=work, stdin=subprocess.PIPE, stdout=trace, stderr=subprocess.STDOUT)
            seen = []
            try:
                # Polled until the tree holds both, the program ends, or the guard against a hang ends.
                deadline = time.monotonic() + 60 * scale
                heading = button = False
                while time.monotonic() < deadline and process.poll() is None:
                    application = application_of(process.pid)
                    if application is not None:
                        seen = found_names(application)
                        heading = (pyatspi.ROLE_HEADING, HEADING) in seen
                        button = (pyatspi.ROLE_PUSH_BUTTON, BUTTON) in seen
                        if heading and button:
                            break
                    time.sleep(0.2)
            finally:
                try:
                    process.stdin.write(b"quit\n")
                    process.stdin.close()
                except BrokenPipeError:
                    pass
                try:
                    process.wait(timeout=30 * scale)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if heading and button:
                print(f"check_accessibility: the heading and the button are in the tree ({len(seen)} nodes)")
                return 0
            print("FAIL: " + ("" if heading else f"no heading '{HEADING}' ") + ("" if button else f"no button '{BUTTON}'"),
                  file=sys.stderr)
            if process.returncode not in (0, None):
                print(f"the program ended with status {process.returncode}", file=sys.stderr)
            print(f"--- the tree ({len(seen)} nodes):", file=sys.stderr)
            for role, name in seen:
                print(f"    {pyatspi.Role(role)}: {name}", file=sys.stderr)
            trace.seek(0)
            print("--- the program's output:", file=sys.stderr)
            for line in trace:
                print("    " + line.rstrip(), file=sys.stderr)
            return 1


if __name__ == "__main__":
    sys.exit(main())
