#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures how the window answers while a list's selected lines are copied and read.

Usage: copyresponse.py PROGRAM [CLICKS...]   (prints JSON; default 153 clicks, 10,026,855 lines)

For each number of clicks, starts the program, fills "Würfelzahlen" with that many clicks of
65,535 lines, selects all, presses Ctrl+C and, the moment the program owns the clipboard, reads it
with xclip, as a desktop clipboard manager would. From Ctrl+C until the reader has everything, the
window is pinged every 10 ms with _NET_WM_PING, the message window managers use to tell a hung
window; the slowest answer is how long the window did not answer. The lines read are checked
one by one: each counter follows the one before within its click, each number is a die's.
"""

import json
import os
import select
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../scripts"))
from program import click, fill_dice, xdotool  # noqa: E402
from xvfb import Xvfb  # noqa: E402

RUNS = 153


class Pinger:
    def __init__(self, x, window):
        self.x = x
        self.window = x.create_resource_object("window", window)
        self.protocols = x.intern_atom("WM_PROTOCOLS")
        self.ping = x.intern_atom("_NET_WM_PING")
        # Qt answers to the root window, for clients that listen to its structure.
        x.screen().root.change_attributes(event_mask=X.StructureNotifyMask)
        self.serial = 0

    def round_trip(self, timeout=30.0):
        """Seconds until the window answers one ping."""
        self.serial += 1
        event = protocol.event.ClientMessage(
            window=self.window, client_type=self.protocols,
            data=(32, [self.ping, self.serial, self.window.id, 0, 0]))
        start = time.perf_counter()
        self.window.send_event(event)
        self.x.flush()
        while time.perf_counter() - start < timeout:
            while self.x.pending_events():
                reply = self.x.next_event()
                if (reply.type == X.ClientMessage and reply.client_type == self.protocols
                        and list(reply.data[1][:2]) == [self.ping, self.serial]):
                    return time.perf_counter() - start
            select.select([self.x], [], [], 0.01)
        raise RuntimeError("the window did not answer a ping")


def check_lines(received, clicks):
    """How many lines received holds, or -1 where any line is not the one expected there."""
    received.seek(0)
    count = 0
    for line in received:
        counter, _, number = line.rstrip(b"\n").partition(b":  ")
        if int(counter) != count % 65535 + 1 or number not in (b"1", b"2", b"3", b"4", b"5", b"6"):
            return -1
        count += 1
    return count if count == clicks * 65535 else -1


def measure(program, clicks):
    with Xvfb("1280x1024") as xvfb:
        env = xvfb.env()
        process = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
        try:
            window = int(xdotool(env, "search", "--sync", "--onlyvisible", "--name",
                                 "^Trimbalo$").split()[0])
            x = xdisplay.Display(xvfb.display)
            pinger = Pinger(x, window)
            fill_dice(env, clicks)
            pinger.round_trip(timeout=600)
            click(env, 230, 150)
            xdotool(env, "key", "ctrl+a")
            pinger.round_trip()

            clipboard = x.intern_atom("CLIPBOARD")
            owner = x.get_selection_owner(clipboard)
            answers = []
            reader = None
            with tempfile.TemporaryFile() as received:
                start = time.perf_counter()
                xdotool(env, "key", "ctrl+c")
                while reader is None or reader.poll() is None:
                    if reader is None and x.get_selection_owner(clipboard) != owner:
                        reader = subprocess.Popen(["xclip", "-selection", "clipboard", "-o"],
                                                  env=env, stdout=received)
                    answers.append(pinger.round_trip())
                    time.sleep(0.01)
                read = time.perf_counter() - start
                lines = check_lines(received, clicks)
            return {"clicks": clicks, "slowest_answer_s": max(answers), "answers": len(answers),
                    "read_s": read, "lines": lines}
        finally:
            process.kill()
            process.wait()


def main():
    clicks = [int(argument) for argument in sys.argv[2:]] or [RUNS]
    json.dump([measure(sys.argv[1], n) for n in clicks], sys.stdout)


if __name__ == "__main__":
    main()
