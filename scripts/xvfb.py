# SPDX-License-Identifier: GPL-3.0-or-later
"""An X server of its own for a test or a measurement: Xvfb on a free display.

    with Xvfb("1280x1024") as xvfb:
        subprocess.run([...], env=xvfb.env())

Raises RuntimeError with the reason when no display is free, or when Xvfb ends or does not answer
within 20 seconds, instead of waiting for ever.
"""

import os
import subprocess
import time


def display_taken(n):
    return os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock")


def free_display():
    for n in range(90, 200):
        if not display_taken(n):
            return f":{n}"
    raise RuntimeError("no free X display between :90 and :199")


class Xvfb:
    def __init__(self, size="1280x1024", options=()):
        self.display = free_display()
        self.process = subprocess.Popen(
            ["Xvfb", self.display, *options, "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
            stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while subprocess.run(["xdpyinfo"], env=self.env(), capture_output=True).returncode != 0:
            if self.process.poll() is not None:
                raise RuntimeError(f"Xvfb on {self.display} ended with status "
                                   f"{self.process.returncode} before it answered")
            if time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"Xvfb on {self.display} did not answer within 20 s")
            time.sleep(0.05)

    def env(self, **extra):
        """The environment for a program shown on this server (not on Qt's offscreen platform)."""
        env = dict(os.environ, DISPLAY=self.display, **extra)
        env.pop("QT_QPA_PLATFORM", None)
        return env

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()
