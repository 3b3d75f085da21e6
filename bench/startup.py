#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times programs from exec to their window's first paint, from outside, under Xvfb.

Usage: startup.py RUNS NAME=PROGRAM [NAME=PROGRAM ...]   (prints JSON: name -> seconds per run)

The X server's root is black and a Qt window has no background of its own, so the first pixel of
the window's client area that turns non-black is the program's first paint. Runs of the programs
alternate, so that a drift of the machine affects all alike.

The processor time each program had used by its first paint (from /proc/PID/schedstat) goes to
standard error as medians: on a busy machine it varies far less than the time on the clock.
"""

import json
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../scripts"))
from xvfb import Xvfb  # noqa: E402

PROBE = (448 + 3, 228 + 3)


def pixel(root):
    return root.get_image(PROBE[0], PROBE[1], 1, 1, X.ZPixmap, 0xFFFFFFFF).data[:3]


def processor_time(pid):
    """Seconds the process has run on a processor so far."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def first_paint(program, env, root, cpu=None):
    black = pixel(root)
    start = time.perf_counter()
    process = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
    try:
        while pixel(root) == black:
            if time.perf_counter() - start > 20:
                raise RuntimeError(f"{program} painted nothing in 20 s")
        elapsed = time.perf_counter() - start
        if cpu is not None:
            cpu.append(processor_time(process.pid))
        return elapsed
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
        cpu = {label: [] for label in programs}
        for program in programs.values():
            first_paint(program, env, root)  # warms the file cache
        for _ in range(runs):
            for label, program in programs.items():
                times[label].append(first_paint(program, env, root, cpu[label]))
        json.dump(times, sys.stdout, indent=1)
        for label, used in cpu.items():
            print(f"{label}: {statistics.median(used) * 1e3:.1f} ms of processor time to first "
                  f"paint (median of {len(used)})", file=sys.stderr)


if __name__ == "__main__":
    main()
