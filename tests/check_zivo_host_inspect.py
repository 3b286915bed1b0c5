#!/usr/bin/python3
"""zivo-host's web inspector with real views: --inspect with a port that is no port, or one in use,
ends with status 2 and says why, and goes with the live subcommands only; `show --inspect=PORT` names
the page a browser opens, that page lists the view's page, and the `inspect` command opens the view's
inspector in a window of its own; without --inspect the command says the inspector is off and how to
switch it on. Without a display the host starts Xvfb itself.
Usage: check_zivo_host_inspect.py ZIVO_HOST_BINARY LIBZIVO_PATH"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

TITLE = "Page under inspection"
# Each wait: until the condition holds, the host has ended, or this many seconds have passed.
DEADLINE = 60

failures = []


def fail(message, output=""):
    failures.append(message)
    print(f"FAIL: {message}", file=sys.stderr)
    if output:
        print("\n".join("    " + line for line in output.splitlines()), file=sys.stderr)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Show:
    """`zivo-host show` running, its trace read as it comes, commands written to its standard input."""

    def __init__(self, command, environment):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, env=environment)
        self.lines = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def output(self):
        with self.lock:
            return "\n".join(self.lines)

    def wait_for(self, text):
        end = time.monotonic() + DEADLINE
        while text not in self.output():
            if time.monotonic() > end or self.process.poll() is not None:
                fail(f"show: '{text}' never arrived", self.output())
                return False
            time.sleep(0.1)
        return True

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def quit(self):
        try:
            self.send("quit")
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        status = self.process.wait(timeout=DEADLINE)
        self.reader.join(timeout=DEADLINE)
        return status


def listing_with(url, text):
    """The inspector's page at `url` once it lists `text` (the engine lists a view a moment after its
    page has loaded); the last answer when it never does."""
    end = time.monotonic() + DEADLINE
    body = ""
    while time.monotonic() < end:
        try:
            with urllib.request.urlopen(url, timeout=10) as answer:
                body = answer.read().decode("utf-8", "replace")
        except (urllib.error.URLError, OSError) as error:
            body = f"no answer: {error}"
        if text in body:
            return body
        time.sleep(0.1)
    return body


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    host, library = (os.path.abspath(argument) for argument in sys.argv[1:])
    work = tempfile.mkdtemp(prefix="zivo-inspect-")
    try:
        return check(host, library, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check(host, library, work):
    page = os.path.join(work, "page.html")
    with open(page, "w", encoding="utf-8") as out:
        out.write(f"<!DOCTYPE html><html><head><title>{TITLE}</title></head><body>inspect me</body></html>")
    page_url = "file://" + page
    # Scenarios that pass: a status 2 below comes from --inspect, not from them.
    scenario = os.path.join(work, "view.xml")
    with open(scenario, "w", encoding="utf-8") as out:
        out.write(f'<scenario><createView view="v" url="{page_url}"/><waitForLoad view="v"/></scenario>')
    played = os.path.join(work, "played.xml")
    with open(played, "w", encoding="utf-8") as out:
        out.write("<scenario><command><targetType>Applet</targetType><message>UserContextData</message>"
                  "<xmlData><context/></xmlData></command></scenario>")
    environment = dict(os.environ)
    # Leak reports of a sanitizer build would be about the toolkits' caches.
    environment["ASAN_OPTIONS"] = ":".join(filter(None, [environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    for name in ("ZIVO_WEB_INSPECTOR", "WEBKIT_INSPECTOR_HTTP_SERVER", "WEBKIT_INSPECTOR_SERVER"):
        environment.pop(name, None)

    def run(*arguments):
        """The host's run to its end; one that is still running at the deadline is ended, status None."""
        command = [host, "--library", library, *arguments]
        try:
            return subprocess.run(command, capture_output=True, text=True, env=environment, cwd=work,
                                  timeout=DEADLINE, stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired as expired:
            def text(output):
                return output.decode("utf-8", "replace") if isinstance(output, bytes) else output or ""
            return subprocess.CompletedProcess(command, None, text(expired.stdout), text(expired.stderr))

    # Ports that are none, a port in use, and a subcommand without views: status 2, before any window.
    program = os.path.basename(host)
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        busy = taken.getsockname()[1]
        cases = [(f"--inspect={value}", f"--inspect wants a port number from 1 to 65535, not '{value}'")
                 for value in ("abc", "0", "65536", "-1", "80x", "")]
        cases += [(f"--inspect={busy}", f"--inspect: 127.0.0.1:{busy} is in use; choose another port")]
        for option, message in cases:
            for subcommand in (["show", page], ["run", scenario], ["demo", "--exit"]):
                done = run(option, *subcommand)
                if done.returncode != 2 or f"{program}: {message}" not in done.stderr:
                    fail(f"{option} {subcommand[0]}: status {done.returncode}, expected 2 with '{message}'",
                         done.stdout + done.stderr)
        done = run(f"--inspect={free_port()}", "play", played)
        if done.returncode != 2 or "--inspect goes with show, run and demo (play makes no views)" not in done.stderr:
            fail(f"--inspect play: status {done.returncode}, expected 2", done.stdout + done.stderr)

    # show with the inspector: the page to open, the view listed there, and its inspector's window.
    port = free_port()
    address = f"http://127.0.0.1:{port}/"
    show = Show([host, "--library", library, f"--inspect={port}", "show", page], environment)
    if show.wait_for(f'ViewEvent: load complete, view "view-1": {page_url}'):
        if f"inspector: open {address} in a browser to inspect the views" not in show.output():
            fail("show --inspect: no line naming the inspector's page", show.output())
        listing = listing_with(address, page_url)
        if TITLE not in listing or page_url not in listing:
            fail(f"show --inspect: {address} does not list the view's page", listing)
        show.send("inspect")
        show.wait_for('opening the web inspector of view "view-1" in its own window')
        show.wait_for(f"WebInspector: The web inspector of the view showing {page_url} opened in its own window")
    status = show.quit()
    if status != 0:
        fail(f"show --inspect: exit status {status}, expected 0", show.output())

    # show without it: the command says the inspector is off and how to switch it on.
    show = Show([host, "--library", library, "show", page], environment)
    if show.wait_for('ViewEvent: load complete, view "view-1"'):
        show.send("inspect")
        show.wait_for(f"error: the web inspector is off: start {program} with --inspect=PORT (or with "
                      "ZIVO_WEB_INSPECTOR=1 in its environment), or place the webview.debug marker")
    status = show.quit()
    if status != 0:
        fail(f"show: exit status {status}, expected 0", show.output())

    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print("zivo-host inspector checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
