#!/usr/bin/python3
"""Times a screen reader's questions about a list of 1,310,700 selected lines, through AT-SPI.

Usage: dbus-run-session -- a11yresponse.py PROGRAM   (prints JSON)

Fills "Würfelzahlen" with 20 clicks of 65,535 lines, selects them all with Ctrl+A and asks, as a
screen reader does, for the number of selected rows (20 times) and for the selected rows
themselves (once), each a round trip to the program over the accessibility bus.
"""

import json
import os
import statistics
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../scripts"))
from xvfb import Xvfb  # noqa: E402

WINDOW = (448, 228)
RUNS = 20


def find(node, name, role):
    """The accessible below node with this name and role, without reading the lists' lines."""
    pending = [node]
    while pending:
        current = pending.pop()
        for k in range(current.childCount):
            child = current.getChildAtIndex(k)
            if child is None:
                continue
            if child.name == name and child.getRoleName() == role:
                return child
            if child.getRoleName() != "list":
                pending.append(child)
    return None


def wait_for(condition, what):
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise RuntimeError(f"timed out waiting for {what}")


def main():
    with Xvfb("1280x1024") as xvfb:
        env = xvfb.env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        process = subprocess.Popen([sys.argv[1]], env=env, stderr=subprocess.DEVNULL)
        try:
            def xdotool(*args):
                subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True)

            def click(x, y, *more):
                xdotool("mousemove", str(WINDOW[0] + x), str(WINDOW[1] + y), "click", *more, "1")

            xdotool("search", "--sync", "--onlyvisible", "--name", "^Trimbalo$")

            def program():
                desktop = pyatspi.Registry.getDesktop(0)
                for k in range(desktop.childCount):
                    child = desktop.getChildAtIndex(k)
                    if child is not None and child.name == "trimbalo":
                        return child
                return None

            app = wait_for(program, "the program on the accessibility bus")
            click(496, 53)
            xdotool("key", "ctrl+a")
            xdotool("type", "65535")
            click(230, 120, "--repeat", str(RUNS), "--delay", "10")
            lines = RUNS * 65535
            wait_for(lambda: find(app, "Liste Würfelzahlen", "list").childCount == lines,
                     "the lines")
            click(230, 150)
            xdotool("key", "ctrl+a")
            table = find(app, "Liste Würfelzahlen", "list").queryTable()
            wait_for(lambda: table.nSelectedRows == lines, "the selection")

            counts = []
            for _ in range(20):
                start = time.perf_counter()
                selected = table.nSelectedRows
                counts.append(time.perf_counter() - start)
                assert selected == lines
            start = time.perf_counter()
            rows = table.getSelectedRows()
            listing = time.perf_counter() - start
            assert len(rows) == lines
            json.dump({"count_median_s": statistics.median(counts), "count_max_s": max(counts),
                       "list_s": listing, "lines": lines}, sys.stdout)
        finally:
            process.kill()
            process.wait()


if __name__ == "__main__":
    main()
