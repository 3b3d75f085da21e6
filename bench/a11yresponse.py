#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times a screen reader's questions about a list of 1,310,700 selected lines, through AT-SPI.

Usage: dbus-run-session -- a11yresponse.py PROGRAM OUT.json

(The JSON goes to a file: the accessibility daemons that the session bus starts print to the
standard output.)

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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../scripts"))
from program import accessible_program, click, fill_dice, find_accessibles, wait_for, xdotool  # noqa: E402,E501
from xvfb import Xvfb  # noqa: E402

RUNS = 20


def the_list(app):
    found = find_accessibles(app, lambda a: a.name == "Liste Würfelzahlen"
                             and a.getRoleName() == "list")
    return found[0] if found else None


def main():
    with Xvfb("1280x1024") as xvfb:
        env = xvfb.env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        process = subprocess.Popen([sys.argv[1]], env=env, stderr=subprocess.DEVNULL)
        try:
            xdotool(env, "search", "--sync", "--onlyvisible", "--name", "^Trimbalo$")
            app = accessible_program()
            fill_dice(env, RUNS)
            lines = RUNS * 65535
            wait_for(lambda: the_list(app) and the_list(app).childCount == lines, timeout=60,
                     what="the lines")
            click(env, 230, 150)
            xdotool(env, "key", "ctrl+a")
            table = the_list(app).queryTable()
            wait_for(lambda: table.nSelectedRows == lines, timeout=60, what="the selection")

            counts = []
            for _ in range(20):
                start = time.perf_counter()
                selected = table.nSelectedRows
                counts.append(time.perf_counter() - start)
                assert selected == lines
            start = time.perf_counter()
            rows = table.getSelectedRows()
            listing = time.perf_counter() - start
            # The list a screen reader gets holds the first few thousand rows; the count is exact.
            assert list(rows) == list(range(len(rows))) and 0 < len(rows) < lines
            with open(sys.argv[2], "w") as out:
                json.dump({"count_median_s": statistics.median(counts),
                           "count_max_s": max(counts), "list_s": listing, "lines": lines,
                           "listed": len(rows)}, out)
        finally:
            process.kill()
            process.wait()


if __name__ == "__main__":
    main()
