# SPDX-License-Identifier: MIT
"""What the screen reader checks share: counted passes, a failure that ends the run, the
program's windows found on the accessibility bus, and walks of their trees."""
import sys
import time

import pyatspi

passed = 0


def ok(what):
    global passed
    passed += 1
    print("PASS: " + what)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    print("%d passed, 1 failed, 0 skipped" % passed)
    sys.exit(1)


def finish():
    print("%d passed, 0 failed, 0 skipped" % passed)


def find_window(title, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "Veltrane":
                continue
            for window in app:
                if window is not None and window.name == title:
                    return window
        time.sleep(0.2)
    fail("no window titled %r on the accessibility bus" % title)


def children(node):
    return [child for child in node if child is not None]


def everything(node):
    yield node
    for child in children(node):
        yield from everything(child)
