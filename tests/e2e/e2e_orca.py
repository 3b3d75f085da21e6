#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind user's lists: Orca itself reads the built program, on a short and a very long list.

Usage: e2e_orca.py PATH_TO_TRIMBALO   (starts a session and an accessibility bus of its own)

Starts its own Xvfb, the program and Orca (Debian's `orca`) with its speech server left out:
Orca writes every utterance to its debug log as "SPEECH OUTPUT: '...'", which the test reads as
what the user hears. Keys and clicks go through xdotool, as the user's would. A second part asks
the list the questions of a screen reader or an inspector straight over the accessibility bus,
GetChildren first, on ten million lines, and checks that the program answers them all, stays on
the bus and does not grow by more than a bounded amount.

Run as `e2e_orca.py --orca LOG PREFS`, the file is Orca itself with a log flushed line by line.
"""

import os
import re
import runpy
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
from program import (accessible_program, click, fill_dice, find_accessibles,  # noqa: E402
                     in_own_session, wait_for, xdotool)
from xvfb import Xvfb  # noqa: E402

EXE = None

# Long enough for a loaded machine and a sanitizer build, where Orca itself may take over ten
# seconds to hand a key on while the heaviest tests run beside it; a list that makes Orca wait on
# the program does not answer at all.
HANG_GUARD = 30.0

# 153 clicks of 65,535 dice: the ten million lines with which Orca used to stop speaking.
LONG_CLICKS, LONG_COUNT = 153, 65535

LIST_NAME = "Liste Würfelzahlen"

# Where the dice list's lines lie in the window's client area: its first line, and the height of
# one line at the window's font.
FIRST_LINE = (230, 150)


# One X server for every test: the accessibility bus, started on the first test's display,
# ends with the X server it was started on.
XVFB = None


def setUpModule():
    global XVFB
    XVFB = Xvfb("1280x1024")


def tearDownModule():
    XVFB.stop()


def program_on_bus():
    """The program on the accessibility bus; a sanitizer build on a loaded machine may take
    longer to get there than the shared helper waits."""
    for attempt in range(3):
        try:
            return accessible_program()
        except AssertionError:
            if attempt == 2:
                raise


def run_orca(log, prefs):
    """Orca as Debian installs it, with two differences for a test: its debug log is written line
    by line, so that the test reads each utterance as it is made, and it starts no speech server
    (there is no sound device) and does not refuse to run beside another test's Orca."""
    orca_main = runpy.run_path("/usr/bin/orca", run_name="orca_under_test")["main"]
    from orca import debug, speech
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", buffering=1, encoding="utf-8")
    speech.init = lambda: debug.println(debug.LEVEL_INFO, "SPEECH: no speech server", True)
    orca_main.__globals__["otherOrcas"] = lambda: []
    sys.argv = ["orca", "--user-prefs", prefs]
    sys.exit(orca_main())


class Speech:
    """What Orca has said, read from its log as it grows."""

    # The utterance, then the voice it was spoken in.
    SAID = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*\{.*\}$")

    def __init__(self, path):
        self.path = path
        self.heard = []
        self.offset = 0

    def poll(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            log.seek(self.offset)
            text = log.read()
        # A line still being written waits for the next look.
        complete = text[:text.rfind("\n") + 1]
        self.offset += len(complete.encode("utf-8"))
        for line in complete.splitlines():
            said = self.SAID.search(line)
            if said:
                self.heard.append(said.group(1))
        return self.heard

    def mark(self):
        self.poll()
        return len(self.heard)

    def wait(self, since, condition, what, timeout=HANG_GUARD):
        """The utterances since mark since, once condition holds for them."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            said = self.poll()[since:]
            if condition(said):
                return said
            time.sleep(0.05)
        raise AssertionError(f"Orca did not say {what} within {timeout} s; it said {said}")


# A line as Orca reads it: its number in its run, its number drawn.
LINE = re.compile(r"(\d+):  (\d+)\.")


class OrcaReadsLists(unittest.TestCase):
    """Orca through the key sequences of a user, on five lines and on ten million."""

    def setUp(self):
        self.home = tempfile.TemporaryDirectory(prefix="trimbalo-orca-")
        self.addCleanup(self.home.cleanup)
        # Orca speaks English here; the program is German all the same.
        self.env = XVFB.env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8",
                                 LC_ALL="C.UTF-8", LANGUAGE="en", HOME=self.home.name)

    def start(self, clicks, count):
        program = subprocess.Popen([EXE], env=self.env)
        self.addCleanup(lambda: (program.kill(), program.wait()))
        xdotool(self.env, "search", "--sync", "--onlyvisible", "--name", "^Trimbalo$")
        app = program_on_bus()
        fill_dice(self.env, clicks, count)
        lines = clicks * count
        the_list = wait_for(lambda: (find_accessibles(app, lambda a: a.name == LIST_NAME)
                                     or [None])[0], what="the list")
        self.list = the_list
        self.table = the_list.queryTable()
        wait_for(lambda: self.table.nRows == lines, timeout=60, what="the lines")

        log = os.path.join(self.home.name, "orca.log")
        prefs = os.path.join(self.home.name, "orca")
        os.mkdir(prefs)
        orca = subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__), "--orca", log,
                                 prefs], env=self.env, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (orca.kill(), orca.wait()))
        wait_for(lambda: os.path.exists(log), what="Orca's log")
        self.speech = Speech(log)
        # Orca reads the window's focus, the last button clicked, once it is up.
        # (Its start-up is not what is tested: a loaded machine may take its time.)
        self.speech.wait(0, lambda said: any("push button" in s for s in said), "its greeting",
                         timeout=60)
        return lines

    def line_text(self, row):
        """The line in row (from 0) as the program shows it, read through the table."""
        return self.table.getAccessibleAt(row, 0).name + "."

    def current_row(self):
        """The row of the list's focused child, found among its few children."""
        import pyatspi
        for k in range(self.list.childCount):
            child = self.list.getChildAtIndex(k)
            if child and child.getState().contains(pyatspi.STATE_FOCUSED):
                return self.table.getRowAtIndex(k)
        return None

    def act(self, action):
        if action[0] == "key":
            xdotool(self.env, "key", action[1])
        elif action[0] == "click":
            click(self.env, FIRST_LINE[0], FIRST_LINE[1] + action[1] * self.line_height)
        elif action[0] == "shift-click":
            xdotool(self.env, "keydown", "shift")
            click(self.env, FIRST_LINE[0], FIRST_LINE[1] + action[1] * self.line_height)
            xdotool(self.env, "keyup", "shift")

    def hear_line(self, action, row=None, within=None):
        """Does action and checks that Orca then reads the line in row (from 0), or in one of
        the rows within, as the program shows it; returns the row and what Orca said."""
        since = self.speech.mark()
        self.act(action)
        said = self.speech.wait(since, lambda said: any(map(LINE.fullmatch, said)),
                                f"a line after {action}")
        if row is None:
            row = wait_for(self.current_row, what="the current line")
            self.assertIn(row, within)
        heard = [s for s in said if LINE.fullmatch(s)][-1]
        self.assertEqual(heard, self.line_text(row), f"after {action} Orca said {said}")
        return row, said

    def read_through(self, lines):
        # Entering the list by a click on its first line: its name, its size, the line.
        self.line_height = 0
        _, said = self.hear_line(("click", 0), 0)
        self.assertIn(LIST_NAME + ".", said)
        counts = [int(m.group(1)) for m in map(re.compile(r"List with (\d+) items?\.").fullmatch,
                                                  said) if m]
        self.assertEqual(len(counts), 1, said)
        # The list tells the lines in sight as its items: all of a short list.
        in_sight = counts[0]
        self.assertTrue(0 < in_sight <= min(lines, 100), said)
        if lines <= 5:
            self.assertEqual(in_sight, lines)

        last = lines - 1
        self.hear_line(("key", "Down"), 1)
        self.hear_line(("key", "Down"), 2)
        self.hear_line(("key", "Up"), 1)
        self.hear_line(("key", "End"), last)
        self.hear_line(("key", "Home"), 0)
        if in_sight < lines:
            # A page is the lines in sight but one.
            page, _ = self.hear_line(("key", "Page_Down"), within=range(1, in_sight))
            self.hear_line(("key", "Page_Down"), 2 * page)
            self.hear_line(("key", "Page_Up"), page)
        else:
            self.hear_line(("key", "Page_Down"), last)
        self.hear_line(("key", "Page_Up"), 0)
        self.hear_line(("key", "ctrl+End"), last)
        self.hear_line(("key", "ctrl+Home"), 0)

        # A click on the third line in sight, then Shift+click on the fifth.
        self.line_height = self.table.getAccessibleAt(0, 0).queryComponent().getExtents(0).height
        self.hear_line(("click", 2), 2)
        self.hear_line(("shift-click", 4), 4)
        self.assertEqual(self.table.nSelectedRows, 3)

        # Ctrl+A selects every line; Orca (on this Qt, without a selection interface to ask)
        # says nothing of it, but it keeps reading: the next line follows at once.
        xdotool(self.env, "key", "ctrl+a")
        wait_for(lambda: self.table.nSelectedRows == lines, timeout=HANG_GUARD,
                 what="every line selected")
        self.hear_line(("key", "Home"), 0)
        self.hear_line(("key", "End"), last)

    def hear_entry(self, key, entry):
        """Presses key in an open menu and checks that Orca then names entry."""
        since = self.speech.mark()
        xdotool(self.env, "key", key)
        self.speech.wait(since, lambda said: any(entry in s for s in said),
                         f"the entry {entry!r} after {key}")

    def menu_twice_then_the_verdict(self):
        """The menu of "a bis b", whose last entries it keeps across openings, opened twice by
        the keyboard: each entry the keys reach is heard both times. Then its statistics, where
        Tab reaches the verdict, which Orca reads."""
        click(self.env, 500, 150)
        for opening in (1, 2):
            since = self.speech.mark()
            xdotool(self.env, "key", "Menu")
            # From the end: the kept entries first, then those made for each opening.
            for entry in ("Hilfe", "Startwert…", "Ohne Zurücklegen", "Ohne Wiederholung",
                          "Mit Wiederholung", "Ziehung nachprüfen…", "Ziehungsprotokoll…",
                          "Großanzeige", "Statistik…"):
                self.hear_entry("Up", entry)
            self.hear_entry("Down", "Großanzeige")
            if opening == 1:
                xdotool(self.env, "key", "Escape")
        self.hear_entry("Up", "Statistik…")
        since = self.speech.mark()
        xdotool(self.env, "key", "Return")
        self.speech.wait(since, lambda said: any("Statistik – a bis b" in s for s in said),
                         "the statistics window's title")
        since = self.speech.mark()
        verdict = "Für den Test sind mindestens 2 Zeilen nötig."
        for _ in range(3):
            xdotool(self.env, "key", "Tab")
            try:
                self.speech.wait(since, lambda said: any(verdict in s for s in said),
                                 "the verdict", timeout=3)
                return
            except AssertionError:
                pass
        self.fail(f"Orca did not read the verdict; it said {self.speech.poll()[since:]}")

    def test_five_lines(self):
        self.read_through(self.start(1, 5))
        self.menu_twice_then_the_verdict()

    def test_ten_million_lines(self):
        self.read_through(self.start(LONG_CLICKS, LONG_COUNT))


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise AssertionError("no VmRSS")


class BusQuestions(unittest.TestCase):
    """The questions of a screen reader or an inspector, asked straight over the accessibility
    bus on ten million lines: every one answered, the program still on the bus."""

    def test_questions_on_ten_million_lines(self):
        import pyatspi
        from gi.repository import Gio, GLib
        env = XVFB.env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = subprocess.Popen([EXE], env=env)
        try:
            xdotool(env, "search", "--sync", "--onlyvisible", "--name", "^Trimbalo$")
            app = program_on_bus()
            fill_dice(env, LONG_CLICKS, LONG_COUNT)
            lines = LONG_CLICKS * LONG_COUNT
            the_list = wait_for(lambda: (find_accessibles(
                app, lambda a: a.name == LIST_NAME) or [None])[0], what="the list")
            wait_for(lambda: the_list.queryTable().nRows == lines, timeout=60,
                     what="the lines")
            click(env, *FIRST_LINE)
            xdotool(env, "key", "End")
            last_line = the_list.queryTable().getAccessibleAt(lines - 1, 0)
            wait_for(lambda: last_line.getState().contains(pyatspi.STATE_FOCUSED)
                     and last_line.getIndexInParent() == the_list.childCount - 1,
                     what="the last line focused and in sight")

            session = Gio.bus_get_sync(Gio.BusType.SESSION)
            address = session.call_sync(
                "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1).unpack()[0]
            bus = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
            name, path = the_list.app.bus_name, the_list.path
            timeout_ms = int(HANG_GUARD * 1000)

            def ask(interface, method, arguments=None, at=path):
                return bus.call_sync(name, at, "org.a11y.atspi." + interface, method,
                                     arguments, None, Gio.DBusCallFlags.NONE, timeout_ms,
                                     None).unpack()

            def get(interface, what, at=path):
                return bus.call_sync(name, at, "org.freedesktop.DBus.Properties", "Get",
                                     GLib.Variant("(ss)", ("org.a11y.atspi." + interface,
                                                           what)),
                                     None, Gio.DBusCallFlags.NONE, timeout_ms,
                                     None).unpack()[0]

            before = resident_mib(program.pid)
            children = ask("Accessible", "GetChildren")[0]
            count = get("Accessible", "ChildCount")
            self.assertEqual(len(children), count)
            self.assertTrue(0 < count <= 100, count)
            # The last child is the current line, the list's last.
            last_child = ask("Accessible", "GetChildAtIndex",
                             GLib.Variant("(i)", (count - 1,)))[0]
            self.assertEqual(tuple(last_child), tuple(children[-1]))
            line_path = last_child[1]
            self.assertEqual(get("Accessible", "Name", at=line_path),
                             the_list.queryTable().getAccessibleAt(lines - 1, 0).name)
            self.assertEqual(ask("Accessible", "GetIndexInParent", at=line_path)[0],
                             count - 1)
            # Far indexes answer "no such child" at once.
            for index in (count, lines - 1, 2**31 - 1):
                far = ask("Accessible", "GetChildAtIndex", GLib.Variant("(i)", (index,)))[0]
                self.assertEqual(far[1], "/org/a11y/atspi/null")

            # The table keeps every line.
            self.assertEqual(get("Table", "NRows"), lines)
            self.assertEqual(get("Table", "NColumns"), 1)
            cell = ask("Table", "GetAccessibleAt", GLib.Variant("(ii)", (lines - 1, 0)))[0]
            self.assertEqual(cell[1], line_path)
            # A line's index is its place among the children, and leads back to its row.
            self.assertEqual(ask("Table", "GetIndexAt", GLib.Variant("(ii)", (lines - 1, 0))),
                             (count - 1,))
            self.assertEqual(ask("Table", "GetRowAtIndex", GLib.Variant("(i)", (count - 1,))),
                             (lines - 1,))
            self.assertEqual(ask("Table", "GetColumnAtIndex",
                                 GLib.Variant("(i)", (count - 1,))), (0,))
            for method, arguments in (("GetRowAtIndex", (lines - 1,)),
                                      ("GetColumnAtIndex", (lines - 1,)),
                                      ("IsRowSelected", (lines - 1,)),
                                      ("IsSelected", (lines - 1, 0)),
                                      ("GetRowDescription", (lines - 1,)),
                                      ("GetRowExtentAt", (lines - 1, 0)),
                                      ("GetRowColumnExtentsAtIndex", (lines - 1,))):
                signature = "(" + "i" * len(arguments) + ")"
                try:
                    ask("Table", method, GLib.Variant(signature, arguments))
                except GLib.Error as error:
                    # An index past the children has no line: an error reply, at once.
                    self.assertIn("Index", method, error.message)
            for interface, method in (("Accessible", "GetState"),
                                      ("Accessible", "GetAttributes"),
                                      ("Accessible", "GetRelationSet"),
                                      ("Accessible", "GetInterfaces")):
                ask(interface, method, at=line_path)
                ask(interface, method)

            # Every line selected: the count is exact, the rows listed the first few
            # thousand.
            xdotool(env, "key", "ctrl+a")
            wait_for(lambda: get("Table", "NSelectedRows") == lines, timeout=HANG_GUARD,
                     what="every line selected")
            rows = ask("Table", "GetSelectedRows")[0]
            self.assertEqual(list(rows), list(range(len(rows))))
            self.assertTrue(0 < len(rows) < lines)
            ask("Table", "GetSelectedColumns")
            ask("Accessible", "GetChildren")

            # Still on the bus, still answering, and not much larger.
            self.assertIsNone(program.poll())
            desktop_names = [child.name for child in pyatspi.Registry.getDesktop(0) if child]
            self.assertIn("trimbalo", desktop_names)
            self.assertEqual(get("Accessible", "Name"), LIST_NAME)
            self.assertLess(resident_mib(program.pid) - before, 500)
        finally:
            program.kill()
            program.wait()


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--orca":
        run_orca(sys.argv[2], sys.argv[3])
    in_own_session()
    EXE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
