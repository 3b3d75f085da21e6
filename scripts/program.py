# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the built program from outside, as a user and a screen reader would: xdotool for the
mouse and the keys, AT-SPI (pyatspi) for reading it. Shared by the end-to-end test and the
benchmarks that time the program from outside.
"""

import os
import subprocess
import sys
import tempfile
import time

# Where the window's client area opens on the screen.
WINDOW = (448, 228)


def wait_for(condition, timeout=20.0, what="condition", interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          text=True, timeout=30).stdout


def click(env, x, y, *options):
    """Clicks at a point of the window's client area; options such as --repeat N go to xdotool."""
    xdotool(env, "mousemove", str(WINDOW[0] + x), str(WINDOW[1] + y), "click", *options, "1")


def fill_dice(env, clicks, count=65535):
    """Types count into the count field and clicks "Würfelzahlen" clicks times."""
    click(env, 456 + 40, 42 + 11)
    xdotool(env, "key", "ctrl+a")
    xdotool(env, "type", str(count))
    click(env, 165 + 65, 105 + 15, "--repeat", str(clicks), "--delay", "10")


def accessible_program():
    """The program on the accessibility bus, once it is there."""
    import pyatspi

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for k in range(desktop.childCount):
            child = desktop.getChildAtIndex(k)
            if child is not None and child.name == "trimbalo":
                return child
        return None
    return wait_for(find, what="the program on the accessibility bus")


def find_accessibles(root, predicate):
    """The accessibles below root that fit, searched without reading the lines of the lists and
    the cells of the tables, which may be millions and are made anew when they change."""
    from gi.repository import GLib
    found = []
    pending = [root]
    try:
        while pending:
            node = pending.pop()
            for k in range(node.childCount):
                child = node.getChildAtIndex(k)
                if child is None:
                    continue
                if predicate(child):
                    found.append(child)
                if child.getRoleName() not in ("list", "table"):
                    pending.append(child)
    except GLib.Error:
        return []  # an object went away while it was read: look again
    return found


def in_own_session():
    """Runs this script again under a D-Bus session and in a runtime folder of its own, then ends
    with its exit status; inside that session it returns at once. The accessibility bus puts its
    socket into the runtime folder, under one name for every session started without a display,
    so scripts run side by side in one runtime folder would share one bus."""
    if os.environ.get("TRIMBALO_OWN_SESSION") == "1":
        return
    with tempfile.TemporaryDirectory(prefix="trimbalo-runtime-",
                                     ignore_cleanup_errors=True) as runtime:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, TRIMBALO_OWN_SESSION="1")
        status = subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv],
                                env=env).returncode
    sys.exit(status)
