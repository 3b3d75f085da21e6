#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures how the window answers while 10 million selected lines are copied and read.

Usage: copyresponse.py PROGRAM   (prints JSON)

Fills "Würfelzahlen" with 153 clicks of 65,535 lines, selects all, presses Ctrl+C and, the moment
the program owns the clipboard, reads it with xclip, as a desktop clipboard manager would. From
Ctrl+C until the reader has everything, the window is pinged every 10 ms with _NET_WM_PING, the
message window managers use to tell a hung window; the slowest answer is how long the window did
not answer.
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


def main():
    with Xvfb("1280x1024") as xvfb:
        env = xvfb.env()
        process = subprocess.Popen([sys.argv[1]], env=env, stderr=subprocess.DEVNULL)
        try:
            window = int(xdotool(env, "search", "--sync", "--onlyvisible", "--name",
                                 "^Trimbalo$").split()[0])
            x = xdisplay.Display(xvfb.display)
            pinger = Pinger(x, window)
            fill_dice(env, RUNS)
            pinger.round_trip()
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
                received.seek(0)
                lines = received.read().count(b"\n")
            json.dump({"slowest_answer_s": max(answers), "answers": len(answers),
                       "read_s": read, "lines": lines}, sys.stdout)
        finally:
            process.kill()
            process.wait()


if __name__ == "__main__":
    main()
