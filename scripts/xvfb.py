# SPDX-License-Identifier: GPL-3.0-or-later
"""An X server of its own for a test, a measurement or a script: Xvfb on a free display.

    with Xvfb("1280x1024") as xvfb:
        subprocess.run([...], env=xvfb.env())

Raises RuntimeError with the reason when Xvfb ends or does not answer within 20 seconds, instead
of waiting for ever. From a shell script, the command runs with DISPLAY set and the server stops
when it ends; the exit status is the command's:

    scripts/xvfb.py WIDTHxHEIGHT COMMAND [ARGUMENT...]
"""

import os
import select
import subprocess
import sys
import time


class Xvfb:
    def __init__(self, size="1280x1024", options=()):
        # The server picks a free display itself and names it on a pipe once it accepts
        # connections, so two tests starting at once never share one server.
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), *options, "-screen", "0", f"{size}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], 0.1)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        break
                    number += chunk
                if self.process.poll() is not None:
                    raise RuntimeError(f"Xvfb ended with status {self.process.returncode} "
                                       "before it answered")
                if time.monotonic() > deadline:
                    self.stop()
                    raise RuntimeError("Xvfb did not answer within 20 s")
        finally:
            os.close(read_end)
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb named no display")
        self.display = f":{int(number)}"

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


def main(arguments):
    if len(arguments) < 2:
        sys.exit("usage: xvfb.py WIDTHxHEIGHT COMMAND [ARGUMENT...]")
    try:
        xvfb = Xvfb(arguments[0])
    except RuntimeError as error:
        sys.exit(f"xvfb.py: {error}")
    with xvfb:
        return subprocess.run(arguments[1:], env=xvfb.env()).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
