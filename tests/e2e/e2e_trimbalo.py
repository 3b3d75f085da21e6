#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the built program in a real X server, as a user would.

Usage: e2e_trimbalo.py PATH_TO_TRIMBALO [-k PATTERN]... [--without PATTERN]...

Starts its own Xvfb on a free display and, for reading the lists back, its own session and
accessibility bus. Clicks and typing go through xdotool; the lines of a list are read through the
window's accessibility interface, as a screen reader would read them. With -k only the tests whose
names contain one of the patterns run, with --without only the others, so that the tests can be
spread over runs side by side.
"""

import decimal
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, display as xdisplay, protocol

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
from program import (WINDOW, accessible_program, find_accessibles, in_own_session,  # noqa: E402
                     wait_for)
from xvfb import Xvfb  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../bench"))
from copyresponse import Pinger  # noqa: E402

EXE = None


def environment(**extra):
    """Runs the decorated test's program with extra in its environment (setUp starts it)."""
    def decorate(test):
        test.environment = extra
        return test
    return decorate


def luminance(rgb):
    """The relative luminance of WCAG 2 of an 8-bit sRGB colour."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    first, second = sorted((luminance(a), luminance(b)), reverse=True)
    return (first + 0.05) / (second + 0.05)


class MT19937:
    """The standard 32-bit Mersenne Twister, the test's own oracle for the program's numbers,
    with the program's two ways of mapping outputs to a range."""

    def __init__(self, seed):
        self.state = [seed & 0xFFFFFFFF]
        for k in range(1, 624):
            previous = self.state[-1]
            self.state.append((1812433253 * (previous ^ (previous >> 30)) + k) & 0xFFFFFFFF)
        self.index = 624

    def next(self):
        if self.index >= 624:
            for k in range(624):
                y = (self.state[k] & 0x80000000) | (self.state[(k + 1) % 624] & 0x7FFFFFFF)
                self.state[k] = (self.state[(k + 397) % 624] ^ (y >> 1)
                                 ^ (0x9908B0DF if y & 1 else 0))
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        return y ^ (y >> 18)

    def below(self, n):
        return (self.next() * n) >> 32

    def remainder(self, m):
        lo = self.next()
        hi = self.next()
        return ((hi << 32 | lo) & ~(1 << 63)) % m

    def dice(self, count):
        return [self.below(6) + 1 for _ in range(count)]

    def without_repetition(self, lowest, highest, count):
        pool = list(range(lowest, highest + 1))
        for k in range(count):
            j = k + self.remainder(len(pool) - k)
            pool[k], pool[j] = pool[j], pool[k]
        return pool[:count]


def numbered(numbers):
    return [f"{i}:  {n}" for i, n in enumerate(numbers, start=1)]


class Trimbalo:
    """One run of the program on the test's X server."""

    def __init__(self, env, arguments=()):
        self.env = env
        self.process = subprocess.Popen([EXE, *arguments], env=env)
        self.window = int(self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Trimbalo$")
                          .split()[0])

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=30).stdout

    def windows(self, name):
        """The visible windows titled name exactly."""
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                              env=self.env, capture_output=True, text=True).stdout.split()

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
        # An English system: the program speaks German all the same.
        cls.env = cls.xvfb.env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8",
                               LC_ALL="C.UTF-8", LANGUAGE="en")
        cls.x = xdisplay.Display(cls.xvfb.display)

    @classmethod
    def tearDownClass(cls):
        cls.x.close()
        cls.xvfb.stop()

    def setUp(self):
        # A home of the program's own, with a documents folder for the file dialog to propose;
        # the program must leave nothing else in it.
        self.home = tempfile.mkdtemp(prefix="trimbalo-home-")
        os.mkdir(os.path.join(self.home, "Documents"))
        # Named as xdg-user-dirs-update names it on a desktop.
        os.mkdir(os.path.join(self.home, ".config"))
        with open(os.path.join(self.home, ".config", "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/Documents"\n')
        self.saved = []  # what the test had the program save in its home
        env = dict(self.env, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        env.pop("XDG_DOCUMENTS_DIR", None)
        env.update(getattr(getattr(self, self._testMethodName), "environment", {}))
        self.app_env = env
        self.started = time.clock_gettime(time.CLOCK_BOOTTIME)
        self.app = Trimbalo(env)

    def tearDown(self):
        self.app.kill()
        left = sorted(os.path.relpath(os.path.join(folder, name), self.home)
                      for folder, dirs, files in os.walk(self.home) for name in dirs + files)
        shutil.rmtree(self.home)
        ours = {"Documents", ".config", ".config/user-dirs.dirs"}
        self.assertEqual([name for name in left if name not in ours and name not in self.saved],
                         [], "the program wrote files of its own")

    def geometry(self, wid=None):
        window = self.x.create_resource_object("window", wid or self.app.window)
        g = window.get_geometry()
        origin = window.translate_coords(self.x.screen().root, 0, 0)
        return (-origin.x, -origin.y, g.width, g.height)

    def test_window_opens_at_its_place_and_close_button_ends_with_status_0(self):
        self.assertEqual(self.geometry(), (448, 228, 729, 390))
        # F1 opens the handbook in a window of its own, which does not keep the program running.
        self.app.xdotool("windowfocus", "--sync", str(self.app.window))
        self.app.xdotool("key", "F1")
        wait_for(lambda: self.app.windows("Hilfe – Trimbalo"), what="the help window")
        # The help window may lie over the main window: the click goes to the main window's own.
        self.app.xdotool("windowraise", str(self.app.window))
        self.app.click_at(568 + 65, 54 + 15)
        self.assertEqual(self.app.wait(), 0)

    def test_window_gives_the_window_manager_its_icon(self):
        # The icon is set once the window has painted; a window manager reads it from then on.
        window = self.x.create_resource_object("window", self.app.window)
        atom = self.x.intern_atom("_NET_WM_ICON")
        deadline = time.monotonic() + 10
        while (icon := window.get_full_property(atom, X.AnyPropertyType)) is None:
            self.assertLess(time.monotonic(), deadline, "no _NET_WM_ICON on the window")
            time.sleep(0.05)
        # Width, height and that many pixels, for each size; the icon's middle is not see-through.
        data, sizes = list(icon.value), []
        while data:
            width, height = data[0], data[1]
            pixels = data[2:2 + width * height]
            self.assertEqual(len(pixels), width * height)
            self.assertNotEqual(pixels[(height // 2) * width + width // 2] >> 24, 0)
            sizes.append(width)
            data = data[2 + width * height:]
        self.assertIn(16, sizes)
        self.assertIn(32, sizes)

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
        return accessible_program()

    def find(self, predicate):
        return find_accessibles(self.accessible_app(), predicate)

    def accessible(self, name, role):
        """The control with this accessible name and role, as a screen reader finds it."""
        def find():
            found = self.find(lambda a: a.name == name and a.getRoleName() == role)
            return found[0] if len(found) == 1 else None
        return wait_for(find, what=f"the {role} named {name!r}")

    def line_count(self, name):
        """The lines of a list, as its table counts them: its children are only those in
        sight and the current line."""
        return self.accessible(name, "list").queryTable().nRows

    def list_lines(self, name):
        table = self.accessible(name, "list").queryTable()
        return [table.getAccessibleAt(k, 0).name for k in range(table.nRows)]

    def screenshot(self, x, y, width, height):
        """The screen's pixels in that rectangle, as a function from a point in it to its
        (red, green, blue)."""
        data = self.x.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xffffffff).data

        def pixel(px, py):
            at = (py * width + px) * 4
            return data[at + 2], data[at + 1], data[at]
        return pixel

    # GTK's own accessibility bridge stays out: the program is on the bus once, through Qt's.
    @environment(QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark", NO_AT_BRIDGE="1")
    def test_dark_desktop_style_keeps_the_caption_and_the_charts_readable(self):
        # GNOME's dark style through Qt's GTK platform theme: the window takes GTK's dark
        # colours.
        def strongest(shot, left, top, width, height, against):
            return max(contrast(shot(x, y), against)
                       for x in range(left, left + width) for y in range(top, top + height))

        def painted():
            """The window once its question is painted (on a loaded machine a moment after it
            is mapped)."""
            shot = self.screenshot(*WINDOW, 729, 390)
            return shot if strongest(shot, 21, 43, 396, 22, shot(5, 5)) > 1.5 else None
        shot = wait_for(painted, what="the window painted")
        ground = shot(5, 5)
        self.assertLess(luminance(ground), 0.2, f"the window's ground {ground} is not dark")
        # The caption (Label1) and the question (Label2) against the window's ground.
        caption = [shot(x, y) for x in range(22, 233) for y in range(12, 34)]
        self.assertGreaterEqual(strongest(shot, 22, 12, 211, 22, ground), 4.5)
        self.assertGreaterEqual(strongest(shot, 21, 43, 396, 22, ground), 4.5)
        # Still blue: the caption's strongest pixel has more blue than red or green.
        r, g, b = max(caption, key=lambda rgb: contrast(rgb, ground))
        self.assertTrue(b > r and b > g, (r, g, b))

        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 60)
        self.choose_from_context_menu("Liste Würfelzahlen", "Statistik…")
        statistics = wait_for(lambda: self.app.windows("Statistik – Würfelzahlen"),
                              what="the statistics window")[0]
        chart = self.accessible_where(lambda a: a.name == "Diagramm der Häufigkeiten"
                                      and a.description and "diagramm:" in a.description)
        fx, fy, fw, fh = self.geometry(int(statistics))
        cx, cy, cw, ch = chart.queryComponent().getExtents(0)
        # Painted once the window is up and counted.
        wait_for(lambda: "Am weitesten" in chart.description, what="the chart's bars")
        time.sleep(0.3)
        window_shot = self.screenshot(fx, fy, fw, fh)
        window_ground = window_shot(2, 2)
        self.assertLess(luminance(window_ground), 0.2)
        chart_shot = self.screenshot(cx, cy, cw, ch)
        chart_ground = chart_shot(8, 8)
        # No white box in a dark window: the chart's ground is dark as the window's, and its
        # labels are readable on it.
        self.assertLess(contrast(chart_ground, window_ground), 1.5, (chart_ground, window_ground))
        self.assertGreaterEqual(strongest(chart_shot, 0, 0, cw, ch, chart_ground), 4.5)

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
        # What a screen reader hears beside the name: what a button draws, and where a list's
        # features are.
        menu = self.MENU_HINT
        for name, role, description in [
                ("0 bis 10", "push button", "Zahlen von 0 bis 10"),
                ("Würfelzahlen", "push button", "Zahlen von 1 bis 6"),
                ("a bis b", "push button",
                 "Zahlen zwischen den Feldern a und b, beide Grenzen eingeschlossen"),
                ("solange bis 6", "push button",
                 "Würfelzahlen bis zur ersten Sechs; die Anzahl zählt hier nicht"),
                ("Liste Würfelzahlen", "list", "Würfel je Zeile: 1. " + menu),
                ("Liste solange bis 6", "list", menu)]:
            self.assertEqual(self.accessible(name, role).description, description)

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

        # The list's Großanzeige: Space in it draws one line, whatever the count says, and its
        # name says the new line.
        self.choose_from_context_menu("Liste a bis b", "Großanzeige")
        display = wait_for(lambda: self.app.windows("Großanzeige – a bis b"),
                           what="the Großanzeige")[0]
        self.app.xdotool("windowfocus", "--sync", display)
        self.app.xdotool("key", "space")
        lines = wait_for(lambda: (found := self.list_lines("Liste a bis b")) and len(found) == 5
                         and found, what="one line more")
        counter, number = lines[-1].split(":  ")
        said = f"Großanzeige a bis b: {number}, Zeile {counter}"
        wait_for(lambda: self.find(lambda a: a.name == said), what=f"a window named {said!r}")

    def test_suspense_rolls_where_the_bus_is_on_and_no_screen_reader_runs(self):
        # The session's accessibility bus is on, as GNOME has it in every session (the test
        # reads the program through it), and no screen reader runs: "Spannung" rolls digits
        # before the number settles.
        self.choose_from_context_menu("Liste nur dreistellig", "Großanzeige")
        display = wait_for(lambda: self.app.windows("Großanzeige – nur dreistellig"),
                           what="the Großanzeige")[0]
        self.app.xdotool("windowfocus", "--sync", display)
        x, y, width, height = self.geometry(int(display))
        # "Spannung" is the first entry of the display's own menu.
        self.app.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "3")
        wait_for(lambda: re.search(r"window:(\d+)", self.app.xdotool("getmouselocation"))
                 .group(1) != display, what="the display's menu")
        self.app.xdotool("key", "Down", "Return")
        self.app.xdotool("windowfocus", "--sync", display)
        self.app.xdotool("key", "space")
        # The middle of the window, where the digits stand, clear of the hint at the bottom.
        top, band = y + height * 3 // 10, height * 4 // 10
        pictures = set()
        started = time.monotonic()
        while time.monotonic() - started < 0.8:
            pictures.add(self.x.screen().root.get_image(
                x, top, width, band, X.ZPixmap, 0xffffffff).data)
            time.sleep(0.04)
        lines = wait_for(lambda: self.list_lines("Liste nur dreistellig"), what="the line drawn")
        self.assertEqual(len(lines), 1, lines)
        # The empty display, the digits rolling, the number: more than two pictures.
        self.assertGreater(len(pictures), 3, "the digits did not roll")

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
        # It belongs to the window: the window manager is told to keep it over the window.
        transient = self.x.create_resource_object("window", dialog).get_wm_transient_for()
        self.assertIsNotNone(transient)
        self.assertEqual(transient.id, self.app.window)
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), lines)
        self.assertEqual(int(self.app.xdotool("getwindowfocus")), dialog)
        # Escape answers the dialog with Cancel.
        self.app.xdotool("key", "Escape")
        self.assertEqual(self.app.wait(), 0)

    def test_error_dialog_of_a_click_from_outside_belongs_to_the_window(self):
        # The statistics window is the active one when a screen reader clicks a button of the
        # main window.
        self.choose_from_context_menu("Liste a bis b", "Statistik…")
        statistics = wait_for(lambda: self.app.windows("Statistik – a bis b"),
                              what="the statistics window")[0]
        wait_for(lambda: int(self.app.xdotool("getwindowfocus")) == int(statistics),
                 what="the statistics window to have the focus")
        lines = self.list_lines("Liste a bis b")

        # The fields still hold "a" and "b", which are no numbers.
        self.accessible("a bis b", "push button").queryAction().doAction(0)
        error_dialog = lambda: [int(w) for w in self.app.windows("trimbalo")  # noqa: E731
                                if int(w) != self.app.window]
        dialog = wait_for(error_dialog, what="the error dialog")[0]
        transient = self.x.create_resource_object("window", dialog).get_wm_transient_for()
        self.assertIsNotNone(transient)
        self.assertEqual(transient.id, self.app.window)
        # Its buttons keep their words on any system.
        self.accessible("Cancel", "push button")
        self.accessible("OK", "push button").queryAction().doAction(0)
        wait_for(lambda: not error_dialog(), what="the dialog to close")
        self.assertEqual(self.list_lines("Liste a bis b"), lines)


    # Saving through the real file dialog, and copying a huge list.

    def fill(self, button, list_name, clicks, count):
        """Clicks button clicks times with count in the count field; returns the list."""
        expected = self.line_count(list_name) + clicks * count
        self.accessible("Anzahl", "text").queryEditableText().setTextContents(str(count))
        control = self.accessible(button, "push button")
        if clicks == 1:
            control.queryAction().doAction(0)
        else:
            # Real clicks: the accessible press action animates the click, so presses in quick
            # succession would fold into one.
            x, y, width, height = control.queryComponent().getExtents(0)
            self.app.xdotool("mousemove", str(x + width // 2), str(y + height // 2),
                             "click", "--repeat", str(clicks), "--delay", "10", "1")
        # A fresh look each time: the accessibility client keeps what it read of an object.
        wait_for(lambda: self.line_count(list_name) == expected,
                 timeout=120, what=f"{expected} lines in {list_name}")
        return self.accessible(list_name, "list")

    def save_through_dialog(self, path=None, replace=False, title="Liste speichern"):
        """Types path (ASCII: xdotool types other letters unreliably) into the open file dialog,
        or takes the name it proposes, and accepts it."""
        dialog = wait_for(lambda: self.app.windows(title), what="the file dialog")[0]
        self.app.xdotool("windowfocus", "--sync", dialog)
        if path is not None:
            self.app.xdotool("key", "ctrl+a")
            self.app.xdotool("type", "--delay", "5", path)
        self.app.xdotool("key", "Return")
        if replace:
            # The dialog's own question before it replaces a file, in German.
            question = self.accessible_where(
                lambda a: a.getRoleName() == "label" and "existiert bereits" in a.name)
            self.assertIn("Soll sie überschrieben werden?", question.name)
            self.accessible("Ja", "push button").queryAction().doAction(0)

    MENU = ["Kopieren", "Alle kopieren", "Speichern unter…", "Öffnen…", "Hinzufügen…", "Drucken…", "Statistik…",
            "Großanzeige", "Ziehungsprotokoll…", "Ziehung nachprüfen…"]
    MENU_END = ["Startwert…", "Hilfe"]
    # Each list's tooltip, which a screen reader hears as its description.
    MENU_HINT = ("Im Kontextmenü (rechte Maustaste, Menütaste oder Umschalt+F10): Statistik, "
                 "Speichern, Öffnen, Drucken und der Startwert")

    def choose_from_context_menu(self, list_name, entry):
        """Opens the list's context menu with the right button and chooses entry. A popup menu
        is no child of the program for the accessibility bus, so the entry is found by the
        keyboard, counting from the menu's end (the three ways to draw stand before "Startwert…"
        in the list of "a bis b", "Würfel je Zeile" in the list of "Würfelzahlen")."""
        own = {"Liste a bis b": ["Mit Wiederholung", "Ohne Wiederholung", "Ohne Zurücklegen"],
               "Liste Würfelzahlen": ["Würfel je Zeile"]}
        entries = self.MENU + own.get(list_name, []) + self.MENU_END
        self.choose_from_menu_end(list_name, len(entries) - entries.index(entry))

    def test_saving_by_menu_and_by_ctrl_s_in_both_formats(self):
        # A known seed, so that the CSV's Startwert and Stelle are known too.
        self.restart("--seed", "4711")
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 7)
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 5)
        lines = self.list_lines("Liste Würfelzahlen")
        self.assertEqual(len(lines), 12)
        folder = os.path.join(self.home, "Documents")
        as_text = os.path.join(folder, "Würfelzahlen.txt")
        as_csv = os.path.join(folder, "wuerfel.csv")
        self.saved = ["Documents/Würfelzahlen.txt", "Documents/wuerfel.csv"]

        # The name and folder the dialog proposes; the dialog speaks German.
        self.choose_from_context_menu("Liste Würfelzahlen", "Speichern unter…")
        for button in ["Speichern", "Abbrechen"]:
            self.accessible(button, "push button")
        self.accessible_where(lambda a: a.getRoleName() == "label" and a.name == "Dateiname:")
        self.save_through_dialog()
        wait_for(lambda: os.path.exists(as_text), what="the text file")
        self.app.click_at(165 + 65, 140 + 10)
        self.app.xdotool("key", "ctrl+s")
        self.save_through_dialog(as_csv)
        wait_for(lambda: os.path.exists(as_csv), what="the CSV file")

        with open(as_text, "rb") as f:
            self.assertEqual(f.read(), "".join(line + "\n" for line in lines).encode())
        expected = ["Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel"]
        for k, line in enumerate(lines):
            counter, number = line.split(":  ")
            # The run's range and marks on its first row only; one die each line.
            run_columns = (f"1;6;nein;4711;{0 if k < 7 else 7};1" if counter == "1" else ";;;;;")
            expected.append(f"{1 if k < 7 else 2};{counter};{number};{run_columns}")
        with open(as_csv, "rb") as f:
            self.assertEqual(f.read(), "".join(row + "\n" for row in expected).encode())

        # The draw's record, saved from its dialog through the file dialog in the name it
        # proposes: the seed, and each click where the generator stood and the lines it drew,
        # as the list shows them.
        record = os.path.join(folder, "Ziehungsprotokoll.txt")
        self.saved.append("Documents/Ziehungsprotokoll.txt")
        self.choose_from_context_menu("Liste Würfelzahlen", "Ziehungsprotokoll…")
        wait_for(lambda: self.app.windows("Ziehungsprotokoll"), what="the record's dialog")
        self.accessible("Speichern…", "push button").queryAction().doAction(0)
        self.save_through_dialog(title="Ziehungsprotokoll speichern")
        wait_for(lambda: os.path.exists(record), what="the record")
        self.accessible("Schließen", "push button").queryAction().doAction(0)
        wait_for(lambda: not self.app.windows("Ziehungsprotokoll"), what="the dialog to close")
        with open(record, encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith("Ziehungsprotokoll\nProgramm: Trimbalo "), text)
        self.assertIn("\nStartwert: 4711\nKlicks: 2\n", text)
        numbers = [line.split(":  ")[1] for line in lines]
        for position, first, end in [(0, 0, 7), (7, 7, 12)]:
            self.assertIn(f"Stelle: {position}\nZeilen: {end - first}\n"
                          f"Zahlen: {' '.join(numbers[first:end])}\n", text)

    def test_saved_list_opened_again_after_clearing(self):
        self.restart("--seed", "4711")
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 7)
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 5)
        lines = self.list_lines("Liste Würfelzahlen")
        path = os.path.join(self.home, "Documents", "wuerfel.csv")
        self.saved = ["Documents/wuerfel.csv"]
        self.app.click_at(165 + 65, 140 + 10)
        self.app.xdotool("key", "ctrl+s")
        self.save_through_dialog(path)
        wait_for(lambda: os.path.exists(path), what="the CSV file")
        with open(path, "rb") as f:
            saved = f.read()
        # The seed and position of each run are in the file.
        self.assertIn(b"\n1;1;", saved)
        self.assertIn(b";1;6;nein;4711;0;1\n", saved)

        self.accessible("alle löschen", "push button").queryAction().doAction(0)
        wait_for(lambda: self.line_count("Liste Würfelzahlen") == 0, what="the lists to empty")
        # Opened again through the real file dialog, in the folder a save proposes.
        self.choose_from_context_menu("Liste Würfelzahlen", "Öffnen…")
        self.save_through_dialog("wuerfel.csv", title="Liste öffnen")
        wait_for(lambda: self.line_count("Liste Würfelzahlen") == len(lines),
                 what="the opened lines")
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), lines)

    def test_window_answers_while_a_save_writes_to_a_slow_disk(self):
        """Each write to the documents folder takes 0.3 s (the failing-call library, preloaded):
        the window answers its pings throughout, as the desktop asks a window it might take for
        hung, the progress shows with its German figures, and the file comes out whole."""
        library = os.environ.get("TRIMBALO_SLOW_WRITES")
        if not library:
            self.skipTest("needs the failing-call library, which a sanitizer build leaves out")
        self.app.kill()
        folder = os.path.join(self.home, "Documents")
        self.app = Trimbalo(dict(self.app_env, LD_PRELOAD=library, FAILING_CALL_FOLDER=folder,
                                 FAILING_CALL_SLOW_MS="300"))
        self.fill("nur dreistellig", "Liste nur dreistellig", 8, 65535)
        path = os.path.join(folder, "langsam.txt")
        self.saved = ["Documents/langsam.txt"]
        pinger = Pinger(self.x, self.app.window)
        self.app.click_at(300 + 65, 140 + 10)
        self.app.xdotool("key", "ctrl+s")
        self.save_through_dialog(path)
        # The file dialog closes; the save's progress, titled as the dialog was, comes after it.
        wait_for(lambda: not self.app.windows("Liste speichern"), what="the file dialog to close")
        answers, label = [], None
        while not os.path.exists(path):
            # The desktop takes a window that does not answer for 5 s as hung.
            answers.append(pinger.round_trip(timeout=5.0))
            if label is None and self.app.windows("Liste speichern"):
                label = self.accessible_where(
                    lambda a: a.getRoleName() == "label" and "geschrieben" in a.name).name
            time.sleep(0.05)
        print(f"{len(answers)} pings during the save, slowest answer "
              f"{max(answers) * 1000:.0f} ms", file=sys.stderr)
        self.assertGreater(len(answers), 10)
        self.assertIsNotNone(label, "the progress never showed")
        self.assertRegex(label, r"^Die Liste wird gespeichert …\n[0-9.]+(,[0-9]) (Byte|kB|MB) "
                                r"von (etwa )?[0-9]+,[0-9] MB geschrieben$")
        wait_for(lambda: not self.app.windows("Liste speichern"), what="the progress to close")
        with open(path, "rb") as f:
            self.assertEqual(f.read().count(b"\n"), 8 * 65535)

    def test_failed_save_warns_and_keeps_the_old_file(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to mount a small tmpfs")
        self.fill("nur dreistellig", "Liste nur dreistellig", 1, 65535)
        reasons = {"full": "Auf dem Datenträger ist nicht genug Platz frei.",
                   "read-only": "Das Dateisystem ist schreibgeschützt."}
        for failure in ["full", "read-only"]:
            with self.subTest(failure):
                place = tempfile.mkdtemp(prefix="trimbalo-place-")
                size = "64k" if failure == "full" else "1m"
                subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", place],
                               check=True)
                try:
                    path = os.path.join(place, "zahlen.txt")
                    old = b"old numbers, to be kept byte for byte\n" * 100
                    with open(path, "wb") as f:
                        f.write(old)
                    if failure == "read-only":
                        subprocess.run(["mount", "-o", "remount,ro", place], check=True)
                    self.app.click_at(300 + 65, 140 + 10)
                    self.app.xdotool("key", "ctrl+s")
                    self.save_through_dialog(path, replace=True)
                    warning = wait_for(lambda: self.app.windows("Speichern fehlgeschlagen"),
                                       what="the warning")[0]
                    label = self.accessible_where(
                        lambda a: a.getRoleName() == "label" and path in a.name)
                    self.assertTrue(label.name.endswith("Grund: " + reasons[failure]), label.name)
                    # The warning is the only dialog, and it has the keyboard: Return closes it.
                    time.sleep(0.7)  # past the moment the progress of a long save would show
                    self.assertEqual(self.app.windows("Liste speichern"), [])
                    self.assertEqual(self.dialog_window(), int(warning))
                    self.assertEqual(int(self.app.xdotool("getwindowfocus")), int(warning))
                    self.app.xdotool("key", "Return")
                    wait_for(lambda: not self.app.windows("Speichern fehlgeschlagen"),
                             what="the warning to close")
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(), old)
                    self.assertEqual(os.listdir(place), ["zahlen.txt"])
                    self.assertEqual(self.line_count("Liste nur dreistellig"), 65535)
                finally:
                    subprocess.run(["umount", place], check=True)
                    os.rmdir(place)

    def accessible_where(self, predicate):
        return wait_for(lambda: (self.find(predicate) or [None])[0], what="an accessible that fits")

    def test_copying_ten_million_lines_while_a_clipboard_reader_reads_at_once(self):
        runs = 153
        view = self.fill("Würfelzahlen", "Liste Würfelzahlen", runs, 65535)
        x, y, width, _ = view.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(x + width // 2), str(y + 10), "click", "1")
        self.app.xdotool("key", "ctrl+a")
        view.queryComponent().getExtents(0)  # the selection is made once this answers

        clipboard = self.x.intern_atom("CLIPBOARD")
        owner_before = self.x.get_selection_owner(clipboard)
        self.app.xdotool("key", "ctrl+c")
        # As a clipboard manager does: the moment the program owns the clipboard, read it.
        wait_for(lambda: self.x.get_selection_owner(clipboard) != owner_before, interval=0.002,
                 what="the program to own the clipboard")
        with tempfile.TemporaryFile() as received:
            reader = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.app.env,
                                    stdout=received, timeout=60)
            self.assertEqual(reader.returncode, 0)
            received.seek(0)
            text = received.read().decode()

        copied = text.split("\n")
        self.assertEqual(copied.pop(), "")
        self.assertEqual(len(copied), runs * 65535)
        for k, line in enumerate(copied):
            counter, number = line.split(":  ")
            if int(counter) != k % 65535 + 1 or number not in "123456" or len(number) != 1:
                self.fail(f"line {k}: {line!r}")
        # Lines anywhere in the list, as the screen reader reads them.
        for k in random.Random(7).sample(range(len(copied)), 100):
            self.assertEqual(view.queryTable().getAccessibleAt(k, 0).name, copied[k])


    def test_home_then_shift_end_selects_every_line_of_a_huge_list(self):
        runs = 306  # 20,053,710 lines
        view = self.fill("Würfelzahlen", "Liste Würfelzahlen", runs, 65535)
        x, y, width, _ = view.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(x + width // 2), str(y + 10), "click", "1")
        self.app.xdotool("key", "Home", "shift+End")
        table = self.accessible("Liste Würfelzahlen", "list").queryTable()
        wait_for(lambda: table.nSelectedRows == runs * 65535, what="every line selected")
        self.assertEqual(table.nRows, runs * 65535)
        self.assertTrue(table.isRowSelected(0))
        self.assertTrue(table.isRowSelected(runs * 65535 - 1))

    # The statistics window, read as a screen reader reads it.

    def table_cells(self, table):
        cells = table.queryTable()
        headers = [cells.getColumnDescription(c) for c in range(cells.nColumns)]
        rows = [[cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)]
                for r in range(cells.nRows)]
        return headers, rows

    def test_statistics_window_shows_the_figures_of_its_list_and_follows_it(self):
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 3, 200)
        self.choose_from_context_menu("Liste Würfelzahlen", "Statistik…")
        wait_for(lambda: self.app.windows("Statistik – Würfelzahlen"), what="the statistics window")

        def check():
            rolls = [int(line.split(":  ")[1]) for line in self.list_lines("Liste Würfelzahlen")]
            n = len(rolls)
            mean = sum(rolls) / n
            deviation = (sum((r - mean) ** 2 for r in rolls) / (n - 1)) ** 0.5
            counts = [rolls.count(face) for face in range(1, 7)]
            chi_square = sum((c - n / 6) ** 2 / (n / 6) for c in counts)
            x = chi_square
            p = math.erfc(math.sqrt(x / 2)) + math.sqrt(2 * x / math.pi) * math.exp(-x / 2) * (1 + x / 3)

            def german(value, places):
                # The double itself, rounded half up, as the program writes it.
                rounded = decimal.Decimal(value).quantize(
                    decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP)
                text = f"{rounded:,.{places}f}"
                return text.replace(",", " ").replace(".", ",").replace(" ", ".")

            headers, rows = self.table_cells(self.accessible("Kennzahlen", "table"))
            self.assertEqual(headers, ["Größe", "Wert"])
            self.assertEqual(dict(rows), {
                "Zeilen": german(n, 0), "Durchläufe": german(n // 200, 0),
                "Summe": german(sum(rolls), 0), "Mittelwert": german(mean, 4),
                "Standardabweichung": german(deviation, 4), "Minimum": str(min(rolls)),
                "Maximum": str(max(rolls)), "Chi-Quadrat": german(chi_square, 2),
                "Freiheitsgrade": "5", "p-Wert": german(p, 4) if p >= 0.0001 else "< 0,0001"})
            self.assertEqual([name for name, _ in rows][:2], ["Zeilen", "Durchläufe"])
            headers, rows = self.table_cells(self.accessible("Häufigkeiten", "table"))
            self.assertEqual(headers, ["Zahl", "Anzahl", "Anteil", "Erwartet"])
            self.assertEqual(rows, [[str(face), german(counts[face - 1], 0),
                                     german(100 * counts[face - 1] / n, 1) + " %",
                                     german(n / 6, 2)] for face in range(1, 7)])

        check()
        # Another click on the list's button shows at once.
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 200)
        wait_for(lambda: dict(self.table_cells(self.accessible("Kennzahlen", "table"))[1])
                 ["Zeilen"] == "800", what="the figures of the new lines")
        check()

    def test_statistics_window_saves_its_charts_and_shows_the_verlauf(self):
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 2, 500)
        rolls = [int(line.split(":  ")[1]) for line in self.list_lines("Liste Würfelzahlen")]
        self.choose_from_context_menu("Liste Würfelzahlen", "Statistik…")
        wait_for(lambda: self.app.windows("Statistik – Würfelzahlen"), what="the statistics window")
        folder = os.path.join(self.home, "Documents")
        save = self.accessible("Diagramm speichern…", "push button")

        # The bars as PNG, at twice the pixels of the chart on screen (the X server's ratio is 1).
        def chart(name):
            """The chart of that name, known from a tab or a page of that name by describing
            itself."""
            return wait_for(lambda: (self.find(lambda a: a.name == name and a.description
                                               and "diagramm:" in a.description) or [None])[0],
                            what=f"the chart named {name!r}")

        bars = chart("Diagramm der Häufigkeiten")
        self.assertIn("Am weitesten vom Erwarteten entfernt ist die ", bars.description)
        save.queryAction().doAction(0)
        # The dialog proposes the list's caption and the chart's name, which xdotool could not
        # type; the name is taken as proposed.
        self.accessible_where(lambda a: a.getRoleName() == "label" and a.name == "Dateiname:")
        self.save_through_dialog(title="Diagramm speichern")
        as_png = os.path.join(folder, "Würfelzahlen – Häufigkeiten.png")
        wait_for(lambda: os.path.exists(as_png), what="the PNG file")
        self.saved = ["Documents/Würfelzahlen – Häufigkeiten.png"]
        with open(as_png, "rb") as f:
            png = f.read()
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
        _, _, shown_width, shown_height = bars.queryComponent().getExtents(0)
        # The view's frame lies around the picture of the chart.
        self.assertLessEqual(abs(width - 2 * shown_width), 8, (width, shown_width))
        self.assertLessEqual(abs(height - 2 * shown_height), 8, (height, shown_height))

        # The "Verlauf" on its tab: where each share stands after 1,000 draws, in words.
        tab = self.accessible("Verlauf", "page tab")
        x, y, w, h = tab.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
        description = chart("Verlauf").description
        self.assertTrue(description.startswith("Liniendiagramm:"), description)
        self.assertIn("Nach 1.000 Ziehungen:", description)
        for face in range(1, 7):
            share = 100 * rolls.count(face) / len(rolls)
            text = f"{share:.1f}".replace(".", ",")
            self.assertRegex(description, rf" {face} bei {text} %, (innerhalb|außerhalb) des Bandes")

        # The "Verlauf" as SVG and as PDF, names typed into the dialog.
        for name in ["verlauf.svg", "verlauf.pdf"]:
            self.accessible("Diagramm speichern…", "push button").queryAction().doAction(0)
            path = os.path.join(folder, name)
            self.save_through_dialog(path, title="Diagramm speichern")
            wait_for(lambda: os.path.exists(path), what=name)
            self.saved.append("Documents/" + name)
        import xml.etree.ElementTree as ElementTree
        svg = ElementTree.parse(os.path.join(folder, "verlauf.svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(svg.find("{http://www.w3.org/2000/svg}title").text, "Verlauf")
        with open(os.path.join(folder, "verlauf.pdf"), "rb") as f:
            pdf = f.read()
        self.assertTrue(pdf.startswith(b"%PDF-"))
        self.assertEqual(len(re.findall(rb"/Type\s*/Page\b(?!s)", pdf)), 1)
        if shutil.which("file"):
            kind = subprocess.run(["file", "-b", os.path.join(folder, "verlauf.pdf")],
                                  capture_output=True, text=True).stdout
            self.assertIn("PDF document", kind)
            self.assertIn("1 page", kind)
    def press(self, control):
        """Clicks control with the mouse: a dialog it opens runs its own event loop, inside which
        the program would not answer an accessible press action."""
        x, y, width, height = control.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")

    def test_printing_a_list_from_its_preview_into_a_pdf_file(self):
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 30)
        lines = self.list_lines("Liste Würfelzahlen")
        self.choose_from_context_menu("Liste Würfelzahlen", "Drucken…")
        preview = wait_for(lambda: self.app.windows("Druckvorschau – Würfelzahlen"),
                           what="the print preview")[0]
        # Qt's preview speaks German; its print button opens Qt's print dialog, whose printer
        # without a print server is a PDF file in the home folder named after the list.
        self.app.xdotool("windowfocus", "--sync", preview)
        self.press(self.accessible("Drucken", "push button"))
        dialog = wait_for(lambda: self.app.windows("Drucken"), what="the print dialog")[0]
        self.app.xdotool("windowfocus", "--sync", dialog)
        self.app.xdotool("key", "Return")
        path = os.path.join(self.home, "Würfelzahlen.pdf")
        self.saved.append("Würfelzahlen.pdf")
        wait_for(lambda: os.path.exists(path) and not self.app.windows("Drucken"),
                 what="the PDF file")
        info = wait_for(lambda: subprocess.run(["pdfinfo", path], capture_output=True,
                                               text=True).stdout, what="a readable PDF file")
        self.assertRegex(info, r"Pages:\s+1\n")
        text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                              text=True, check=True).stdout
        self.assertIn("Würfelzahlen", text)
        self.assertIn("Seite 1 von 1", text)
        self.assertIn("30 Zeilen", text)
        printed = [f"{m.group(1)}:  {m.group(2)}" for m in re.finditer(r"(\d+):\s+(\d+)", text)]
        self.assertEqual(sorted(printed), sorted(lines))
        self.assertEqual(printed[0], lines[0])
        # Once printed, the preview has closed, and the list is as it was.
        wait_for(lambda: not self.app.windows("Druckvorschau – Würfelzahlen"),
                 what="the preview to close")
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), lines)

    def test_statistics_window_prints(self):
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 60)
        self.choose_from_context_menu("Liste Würfelzahlen", "Statistik…")
        wait_for(lambda: self.app.windows("Statistik – Würfelzahlen"), what="the statistics window")
        self.press(self.accessible("Drucken…", "push button"))
        preview = wait_for(lambda: self.app.windows("Druckvorschau – Statistik – Würfelzahlen"),
                           what="the print preview of the statistics")[0]
        self.app.xdotool("windowfocus", "--sync", preview)
        self.app.xdotool("key", "Escape")
        wait_for(lambda: not self.app.windows("Druckvorschau – Statistik – Würfelzahlen"),
                 what="the preview to close")


    # Seeds that repeat a draw, and draws without repetition.

    def restart(self, *arguments):
        self.app.kill()
        self.app = Trimbalo(self.app_env, arguments)

    def choose_from_menu_end(self, list_name, from_end):
        """Opens the list's context menu and chooses the entry from_end places from its last
        (1: the last), by the keyboard, which skips the separator."""
        view = self.accessible(list_name, "list")
        x, y, width, _ = view.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(x + width // 2), str(y + 10), "click", "3")
        main = str(self.app.window)
        wait_for(lambda: re.search(r"window:(\d+)", self.app.xdotool("getmouselocation"))
                 .group(1) != main, what="the context menu")
        for _ in range(from_end):
            self.app.xdotool("key", "Up")
        self.app.xdotool("key", "Return")

    def seed_dialog(self, list_name, new_seed=None, button=None):
        """Opens "Startwert…", returns the seed it shows, and sets new_seed or cancels; with
        button, leaves the field and presses that button ("Return" for the Enter key)."""
        self.choose_from_context_menu(list_name, "Startwert…")
        wait_for(lambda: self.app.windows("Startwert"), what="the seed dialog")
        field = self.accessible("Startwert", "text")
        shown = field.queryText().getText(0, -1)
        if button == "Return":
            dialog = self.app.windows("Startwert")[0]
            self.app.xdotool("windowfocus", "--sync", dialog)
            self.app.xdotool("key", "Return")
        elif button is not None:
            self.accessible(button, "push button").queryAction().doAction(0)
        elif new_seed is None:
            self.accessible("Abbrechen", "push button").queryAction().doAction(0)
        else:
            field.queryEditableText().setTextContents(str(new_seed))
            self.accessible("OK", "push button").queryAction().doAction(0)
        wait_for(lambda: not self.app.windows("Startwert"), what="the seed dialog to close")
        return shown

    def set_field(self, name, text):
        self.accessible(name, "text").queryEditableText().setTextContents(text)

    def test_oracle_is_the_standard_mersenne_twister(self):
        oracle = MT19937(5489)
        for _ in range(9999):
            oracle.next()
        self.assertEqual(oracle.next(), 4123659995)

    def test_seed_from_command_line_and_from_the_dialog(self):
        self.restart("--seed", "5489")
        oracle = MT19937(5489)
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 10)
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), numbered(oracle.dice(10)))
        self.assertEqual(self.seed_dialog("Liste Würfelzahlen", 777), "5489")
        self.accessible("alle löschen", "push button").queryAction().doAction(0)
        wait_for(lambda: self.line_count("Liste Würfelzahlen") == 0,
                 what="the lists to empty")
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 10)
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), numbered(MT19937(777).dice(10)))
        self.assertEqual(self.seed_dialog("Liste 0 bis 10"), "777")

    def test_undo_and_redo_of_alle_loeschen(self):
        self.restart("--seed", "5489")
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 1000)
        lines = self.list_lines("Liste Würfelzahlen")
        self.assertEqual(lines, numbered(MT19937(5489).dice(1000)))
        self.accessible("alle löschen", "push button").queryAction().doAction(0)
        wait_for(lambda: self.line_count("Liste Würfelzahlen") == 0, what="the lists to empty")
        # The keys go to a list: in an entry field they would undo its text.
        view = self.accessible("Liste 0 bis 10", "list")
        x, y, width, height = view.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        self.app.xdotool("key", "ctrl+z")
        wait_for(lambda: self.line_count("Liste Würfelzahlen") == 1000, what="the lines back")
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), lines)
        self.app.xdotool("key", "ctrl+y")
        wait_for(lambda: self.line_count("Liste Würfelzahlen") == 0,
                 what="the lists emptied again")
        self.app.xdotool("key", "ctrl+z")
        wait_for(lambda: self.line_count("Liste Würfelzahlen") == 1000, what="the lines back")
        # A click after the undo draws on where the generator is: after the first 1,000 rolls.
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 5)
        oracle = MT19937(5489)
        oracle.dice(1000)
        self.assertEqual(self.list_lines("Liste Würfelzahlen")[1000:], numbered(oracle.dice(5)))

    def test_undo_and_redo_keys_in_an_entry_field_leave_the_lists(self):
        self.fill("0 bis 10", "Liste 0 bis 10", 1, 3)
        view = self.accessible("Liste 0 bis 10", "list")
        x, y, width, height = view.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        self.app.xdotool("key", "ctrl+z")
        wait_for(lambda: self.line_count("Liste 0 bis 10") == 0, what="the click undone")
        field = self.accessible("a", "text")
        fx, fy, fwidth, fheight = field.queryComponent().getExtents(0)
        self.app.xdotool("mousemove", str(fx + fwidth // 2), str(fy + fheight // 2), "click", "1")
        self.app.xdotool("key", "ctrl+a")
        self.app.xdotool("type", "--delay", "20", "12")
        # Both redo keys redo the field's own text there, never the list's step.
        for redo in ("ctrl+y", "ctrl+shift+z"):
            self.app.xdotool("key", "ctrl+z")
            wait_for(lambda: self.accessible("a", "text").queryText().getText(0, -1) == "a",
                     what="the field's text undone")
            self.app.xdotool("key", redo)
            wait_for(lambda: self.accessible("a", "text").queryText().getText(0, -1) == "12",
                     what=f"the field's text redone by {redo}")
            self.assertEqual(self.line_count("Liste 0 bis 10"), 0, redo)
        self.app.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        self.app.xdotool("key", "ctrl+y")
        wait_for(lambda: self.line_count("Liste 0 bis 10") == 3, what="the click redone")

    def test_seed_dialog_closed_unchanged_goes_on(self):
        self.restart("--seed", "5489")
        oracle = MT19937(5489)
        expected = []
        for button in ["OK", "Return"]:
            with self.subTest(button):
                self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 8)
                expected += numbered(oracle.dice(8))
                self.assertEqual(self.seed_dialog("Liste Würfelzahlen", button=button), "5489")
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 8)
        expected += numbered(oracle.dice(8))
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), expected)
        # "Von vorn" repeats the first eight, unchanged value or not.
        self.seed_dialog("Liste Würfelzahlen", button="Von vorn")
        self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, 8)
        self.assertEqual(self.list_lines("Liste Würfelzahlen")[-8:], expected[:8])

    def test_seed_from_the_clock_is_shown(self):
        shown = int(self.seed_dialog("Liste nur dreistellig"))
        # The milliseconds since the system started, when the window opened.
        earliest = int(self.started * 1000) - 1000
        latest = int(time.clock_gettime(time.CLOCK_BOOTTIME) * 1000) + 1000
        self.assertTrue(earliest % 2**32 <= shown <= latest % 2**32, (earliest, shown, latest))

    def test_bad_command_lines_are_refused_before_any_window(self):
        windows = self.app.windows("Trimbalo")
        # Negative texts are no seeds however they wrap to 64 bits (to 1 and to 4294967295).
        for arguments in [["--seed", "12x"], ["--seed", "4294967296"], ["--seed", "-1"],
                          ["--seed", "-$FFFFFFFFFFFFFFFF"], ["--seed", "-%" + "1" * 64],
                          ["--seed", "-$FFFFFFFF00000001"], ["--seed=-4294967295"],
                          ["--seed"], ["extra"]]:
            with self.subTest(arguments):
                run = subprocess.run([EXE, *arguments], env=self.app_env, capture_output=True,
                                     text=True, timeout=20)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stdout, "")
                self.assertRegex(run.stderr, r"^trimbalo: .*(kein Startwert|Argument|fehlt)")
                self.assertEqual(self.app.windows("Trimbalo"), windows)
        run = subprocess.run([EXE, "--help"], env=self.app_env, capture_output=True, text=True,
                             timeout=20)
        self.assertEqual(run.returncode, 0)
        self.assertIn("--seed <N>", run.stdout)
        self.assertIn("Startet den Zufallsgenerator mit dem Startwert <N>", run.stdout)
        run = subprocess.run([EXE, "--version"], env=self.app_env, capture_output=True,
                             text=True, timeout=20)
        self.assertEqual((run.returncode, run.stdout.split()[0]), (0, "trimbalo"))

    def test_draws_without_repetition(self):
        self.restart("--seed", "5489")
        oracle = MT19937(5489)
        self.choose_from_context_menu("Liste a bis b", "Ohne Wiederholung")
        expected = []
        for a, b, count in [("1", "49", 6), ("28", "1", 28)]:
            self.set_field("a", a)
            self.set_field("b", b)
            self.fill("a bis b", "Liste a bis b", 1, count)
            low, high = sorted([int(a), int(b)])
            expected += numbered(oracle.without_repetition(low, high, count))
        self.assertEqual(self.list_lines("Liste a bis b"), expected)

        # 50 of 49: refused, nothing drawn.
        self.set_field("a", "1")
        self.set_field("b", "49")
        self.set_field("Anzahl", "50")
        self.accessible("a bis b", "push button").queryAction().doAction(0)
        message = self.accessible_where(
            lambda a: a.getRoleName() == "label" and "Ohne Wiederholung" in a.name)
        self.assertIn("nicht 50 Zahlen ziehen: Zwischen 1 und 49 liegen nur 49 verschiedene.",
                      message.name)
        self.accessible("OK", "push button").queryAction().doAction(0)
        wait_for(lambda: self.dialog_window() is None, what="the error dialog to close")
        self.assertEqual(self.list_lines("Liste a bis b"), expected)

        # "Mit Wiederholung": the draw with repetition, from where the generator is.
        self.choose_from_context_menu("Liste a bis b", "Mit Wiederholung")
        self.fill("a bis b", "Liste a bis b", 1, 30)
        expected += numbered([1 + oracle.remainder(49) for _ in range(30)])
        self.assertEqual(self.list_lines("Liste a bis b"), expected)

        # "Ohne Zurücklegen" after "alle löschen": an urn of 1 to 500 drawn in clicks of 1, 3, 7
        # and the rest gives the tickets of one shuffle of 500; then the empty urn refuses.
        self.accessible("alle löschen", "push button").queryAction().doAction(0)
        wait_for(lambda: self.line_count("Liste a bis b") == 0, what="the lists to empty")
        self.choose_from_context_menu("Liste a bis b", "Ohne Zurücklegen")
        self.set_field("b", "500")
        urn = oracle.without_repetition(1, 500, 500)
        expected, drawn = [], 0
        for count in [1, 3, 7, 489]:
            self.fill("a bis b", "Liste a bis b", 1, count)
            expected += numbered(urn[drawn:drawn + count])
            drawn += count
            if count == 7:
                # What is left in the urn, then the hint on the list's menu.
                self.assertEqual(self.accessible("Liste a bis b", "list").description,
                                 "Noch 489 von 500 Losen. " + self.MENU_HINT)
        self.assertEqual(self.list_lines("Liste a bis b"), expected)
        self.set_field("Anzahl", "1")
        self.accessible("a bis b", "push button").queryAction().doAction(0)
        message = self.accessible_where(
            lambda a: a.getRoleName() == "label" and "Ohne Zurücklegen" in a.name)
        self.assertIn("Die Urne ist leer, alle 500 Lose sind gezogen.", message.name)
        self.accessible("OK", "push button").queryAction().doAction(0)
        wait_for(lambda: self.dialog_window() is None, what="the error dialog to close")
        self.assertEqual(self.line_count("Liste a bis b"), 500)

        # Sums of 2 and then 3 dice, each line the next rolls, from where the generator is.
        sums = []
        for dice, count in [(2, 40), (3, 30)]:
            self.choose_dice(dice)
            self.fill("Würfelzahlen", "Liste Würfelzahlen", 1, count)
            sums += numbered([sum(oracle.dice(dice)) for _ in range(count)])
        self.assertEqual(self.list_lines("Liste Würfelzahlen"), sums)

    def choose_dice(self, count):
        """Chooses "count Würfel" under "Würfel je Zeile" in the list's menu by the keyboard:
        Return opens the submenu on its first entry. The list's description then names it."""
        self.choose_from_context_menu("Liste Würfelzahlen", "Würfel je Zeile")
        for _ in range(count - 1):
            self.app.xdotool("key", "Down")
        self.app.xdotool("key", "Return")
        wait_for(lambda: self.accessible("Liste Würfelzahlen", "list").description
                 == f"Würfel je Zeile: {count}. " + self.MENU_HINT, what=f"{count} dice a line")


class LoaderWithout(unittest.TestLoader):
    """Leaves out the tests whose names contain one of the patterns."""

    def __init__(self, patterns):
        super().__init__()
        self.left_out = patterns

    def getTestCaseNames(self, testCaseClass):
        return [name for name in super().getTestCaseNames(testCaseClass)
                if not any(pattern in name for pattern in self.left_out)]


if __name__ == "__main__":
    # The session's desktop settings are a fresh session's, kept in memory: what a screen reader
    # run elsewhere left in the user's settings (the accessibility bus reads whether one runs
    # from them) is not this session's.
    os.environ["GSETTINGS_BACKEND"] = "memory"
    in_own_session()
    EXE = os.path.abspath(sys.argv.pop(1))
    arguments, left_out = [sys.argv[0]], []
    while len(sys.argv) > 1:
        argument = sys.argv.pop(1)
        if argument == "--without":
            left_out.append(sys.argv.pop(1))
        else:
            arguments.append(argument)
    unittest.main(argv=arguments, testLoader=LoaderWithout(left_out), verbosity=2)
