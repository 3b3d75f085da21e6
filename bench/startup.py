#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times programs from exec to their window's first paint, from outside, under Xvfb.

Usage: startup.py RUNS NAME=PROGRAM [NAME=PROGRAM ...]   (prints JSON: name -> seconds per run)

The X server's root is black and a Qt window has no background of its own, so the first pixel of
the window's client area that turns non-black is the program's first paint. Runs of the programs
alternate, so that a drift of the machine affects all alike.
"""

import json
import os
import subprocess
import sys
import time

from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../scripts"))
from xvfb import Xvfb  # noqa: E402

PROBE = (448 + 3, 228 + 3)


def pixel(root):
    return root.get_image(PROBE[0], PROBE[1], 1, 1, X.ZPixmap, 0xFFFFFFFF).data[:3]


def first_paint(program, env, root):
    black = pixel(root)
    start = time.perf_counter()
    process = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
    try:
        while pixel(root) == black:
            if time.perf_counter() - start > 20:
                raise RuntimeError(f"{program} painted nothing in 20 s")
        return time.perf_counter() - start
    finally:
        process.kill()
        process.wait()
        time.sleep(0.2)


def main():
    runs = int(sys.argv[1])
    programs = dict(arg.split("=", 1) for arg in sys.argv[2:])
    with Xvfb("1280x1024", options=["-br"]) as xvfb:
        env = xvfb.env()
        x = xdisplay.Display(xvfb.display)
        root = x.screen().root
        times = {label: [] for label in programs}
        for program in programs.values():
            first_paint(program, env, root)  # warms the file cache
        for _ in range(runs):
            for label, program in programs.items():
                times[label].append(first_paint(program, env, root))
        json.dump(times, sys.stdout, indent=1)


if __name__ == "__main__":
    main()
