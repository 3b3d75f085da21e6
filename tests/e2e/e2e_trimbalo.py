#!/usr/bin/python3
"""Drives the built program in a real X server, as a user would.

Usage: e2e_trimbalo.py PATH_TO_TRIMBALO

Starts its own Xvfb on a free display and, for reading the lists back, its own accessibility bus
(run it under dbus-run-session). Clicks and typing go through xdotool; the lines of a list are
read through the window's accessibility interface, as a screen reader would read them.
"""

import os
import re
import subprocess
import sys
import time
import unittest

import pyatspi
from Xlib import X, display as xdisplay, protocol

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
from xvfb import Xvfb  # noqa: E402

EXE = None
WINDOW = (448, 228)


def wait_for(condition, timeout=20.0, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


class Trimbalo:
    """One run of the program on the test's X server."""

    def __init__(self, env):
        self.env = env
        self.process = subprocess.Popen([EXE], env=env)
        self.window = int(self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Trimbalo$")
                          .split()[0])

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=30).stdout

    def click_at(self, x, y):
        """Clicks at a point of the window's client area."""
        self.xdotool("mousemove", str(WINDOW[0] + x), str(WINDOW[1] + y), "click", "1")

    def type_into(self, x, y, text):
        self.click_at(x, y)
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "20", text)

    def wait(self):
        return self.process.wait(timeout=20)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class EndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb("1280x1024")
        cls.env = cls.xvfb.env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        cls.x = xdisplay.Display(cls.xvfb.display)

    @classmethod
    def tearDownClass(cls):
        cls.x.close()
        cls.xvfb.stop()

    def setUp(self):
        self.app = Trimbalo(self.env)

    def tearDown(self):
        self.app.kill()

    def geometry(self):
        window = self.x.create_resource_object("window", self.app.window)
        g = window.get_geometry()
        origin = window.translate_coords(self.x.screen().root, 0, 0)
        return (-origin.x, -origin.y, g.width, g.height)

    def test_window_opens_at_its_place_and_close_button_ends_with_status_0(self):
        self.assertEqual(self.geometry(), (448, 228, 729, 390))
        self.app.click_at(568 + 65, 54 + 15)
        self.assertEqual(self.app.wait(), 0)

    def test_closing_by_window_frame_ends_with_status_0(self):
        # What a window manager sends when the frame's close box is clicked.
        window = self.x.create_resource_object("window", self.app.window)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()
        self.assertEqual(self.app.wait(), 0)

    def window_name(self, wid):
        return self.x.create_resource_object("window", wid).get_wm_name()

    def dialog_window(self):
        """A visible top-level window other than the main window, if there is one."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                               env=self.env, capture_output=True, text=True).stdout.split()
        others = [int(w) for w in found if int(w) != self.app.window]
        return others[0] if others else None

    def accessible_app(self):
        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for k in range(desktop.childCount):
                child = desktop.getChildAtIndex(k)
                if child is not None and child.name == "trimbalo":
                    return child
            return None
        return wait_for(find, what="the program on the accessibility bus")

    def accessible(self, name, role):
        """The control with this accessible name and role, as a screen reader finds it."""
        def find():
            found = pyatspi.findAllDescendants(
                self.accessible_app(), lambda a: a.name == name and a.getRoleName() == role)
            return found[0] if len(found) == 1 else None
        return wait_for(find, what=f"the {role} named {name!r}")

    def list_lines(self, name):
        view = self.accessible(name, "list")
        return [view.getChildAtIndex(k).name for k in range(view.childCount)]

    def test_every_control_has_a_name_and_a_button_fills_its_list(self):
        controls = {
            "label": ["Zufallszahlen generieren:",
                      "Wie viele Zufallszahlen wollen Sie generieren?:"],
            "push button": ["0 bis 10", "Würfelzahlen", "nur dreistellig", "a bis b",
                            "solange bis 6", "Close", "alle löschen"],
            "text": ["Anzahl", "a", "b"],
            "list": ["Liste 0 bis 10", "Liste Würfelzahlen", "Liste nur dreistellig",
                     "Liste a bis b", "Liste solange bis 6"],
        }
        for role, names in controls.items():
            for name in names:
                self.accessible(name, role)

        self.accessible("Anzahl", "text").queryEditableText().setTextContents("4")
        self.accessible("a", "text").queryEditableText().setTextContents("10")
        self.accessible("b", "text").queryEditableText().setTextContents("20")
        self.accessible("a bis b", "push button").queryAction().doAction(0)
        lines = wait_for(lambda: self.list_lines("Liste a bis b"), what="lines in the list")
        self.assertEqual(len(lines), 4, lines)
        for i, line in enumerate(lines, start=1):
            match = re.fullmatch(rf"{i}:  (\d+)", line)
            self.assertTrue(match, line)
            self.assertTrue(10 <= int(match.group(1)) <= 20, line)

    def test_lines_copied_with_keyboard_arrive_on_clipboard(self):
        self.app.type_into(456 + 40, 42 + 11, "6")
        self.app.click_at(28 + 65, 105 + 15)
        lines = wait_for(lambda: self.list_lines("Liste 0 bis 10"), what="lines in the list")
        self.app.click_at(28 + 65, 140 + 10)
        self.app.xdotool("key", "ctrl+a", "ctrl+c")
        clipboard = wait_for(lambda: subprocess.run(
            ["xclip", "-selection", "clipboard", "-o"], env=self.env, capture_output=True,
            text=True, timeout=10).stdout, what="text on the clipboard")
        self.assertEqual(clipboard, "".join(line + "\n" for line in lines))

    def test_dice_lines_appear_and_bad_count_then_cancel_ends_with_status_0(self):
        self.app.type_into(456 + 40, 42 + 11, "5")
        self.app.click_at(165 + 65, 105 + 15)
        lines = wait_for(lambda: self.list_lines("Liste Würfelzahlen"), what="lines in the list")
        self.assertEqual(len(lines), 5, lines)
        for i, line in enumerate(lines, start=1):
            self.assertRegex(line, rf"^{i}:  [1-6]$")

        self.app.type_into(456 + 40, 42 + 11, "7a")
        self.app.click_at(165 + 65, 105 + 15)
        dialog = wait_for(lambda: self.dialog_window(), what="the error dialog")
        self.assertEqual(self.window_name(dialog), "trimbalo")
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), lines)
        self.assertEqual(int(self.app.xdotool("getwindowfocus")), dialog)
        # Escape answers the dialog with Cancel.
        self.app.xdotool("key", "Escape")
        self.assertEqual(self.app.wait(), 0)


if __name__ == "__main__":
    EXE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
