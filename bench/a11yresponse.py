#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times a screen reader's questions about a list of 1,310,700 selected lines, and then about
one of 10,026,855 lines, through AT-SPI.

Usage: dbus-run-session -- a11yresponse.py PROGRAM OUT.json

(The JSON goes to a file: the accessibility daemons that the session bus starts print to the
standard output.)

Fills "Würfelzahlen" with 20 clicks of 65,535 lines, selects them all with Ctrl+A and asks, as a
screen reader does, for the number of selected rows (20 times) and for the selected rows
themselves (once), each a round trip to the program over the accessibility bus. Then it fills
the list to 10,026,855 lines, goes to its last line and asks, straight over the bus, each of the
questions Orca asks about a list and its current line, and GetChildren, as an inspector does: 20
times each, with the program's resident memory before and after every call. Last come the two
walks over the children that Orca makes on entering a list (counting its items, finding the
focused one), each a series of round trips.
"""

import json
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../scripts"))
from program import accessible_program, click, fill_dice, find_accessibles, wait_for, xdotool  # noqa: E402,E501
from xvfb import Xvfb  # noqa: E402

RUNS = 20
LONG_CLICKS = 153
ASKED = 20


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1)) / 1024


class Bus:
    """Calls to one object of the program on the accessibility bus, without a client library's
    caching or walking in between."""

    def __init__(self, accessible):
        from gi.repository import Gio, GLib
        self.Gio, self.GLib = Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE,
                                    -1).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.name = accessible.app.bus_name

    def call(self, path, interface, method, signature=None, arguments=()):
        """The answer as it arrives (turning a long one into Python takes longer than the
        program takes to send it)."""
        parameters = self.GLib.Variant(signature, arguments) if signature else None
        return self.bus.call_sync(self.name, path, interface, method, parameters, None,
                                  self.Gio.DBusCallFlags.NONE, 60000, None)

    def ask(self, path, interface, method, signature=None, arguments=()):
        return self.call(path, "org.a11y.atspi." + interface, method, signature,
                         arguments)

    def get(self, path, interface, what):
        return self.call(path, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                         ("org.a11y.atspi." + interface, what))


def time_questions(pid, bus, list_path, lines):
    """Each question ASKED times: the median and slowest time, the largest memory growth."""
    count = bus.get(list_path, "Accessible", "ChildCount").unpack()[0]
    line_path = bus.ask(list_path, "Accessible", "GetChildAtIndex", "(i)",
                        (count - 1,)).unpack()[0][1]
    last = lines - 1
    questions = {
        "GetChildren": (list_path, "Accessible", "GetChildren"),
        "ChildCount": (list_path, "get", "Accessible", "ChildCount"),
        "GetChildAtIndex, last child": (list_path, "Accessible", "GetChildAtIndex", "(i)",
                                        (count - 1,)),
        "GetChildAtIndex, last line's row": (list_path, "Accessible", "GetChildAtIndex", "(i)",
                                             (last,)),
        "list GetState": (list_path, "Accessible", "GetState"),
        "list GetAttributes": (list_path, "Accessible", "GetAttributes"),
        "list GetRelationSet": (list_path, "Accessible", "GetRelationSet"),
        "list GetInterfaces": (list_path, "Accessible", "GetInterfaces"),
        "Table NRows": (list_path, "get", "Table", "NRows"),
        "Table NSelectedRows": (list_path, "get", "Table", "NSelectedRows"),
        "Table GetSelectedRows": (list_path, "Table", "GetSelectedRows"),
        "Table GetAccessibleAt, last line": (list_path, "Table", "GetAccessibleAt", "(ii)",
                                             (last, 0)),
        "Table GetIndexAt, last line": (list_path, "Table", "GetIndexAt", "(ii)", (last, 0)),
        "Table GetRowAtIndex, last child": (list_path, "Table", "GetRowAtIndex", "(i)",
                                            (count - 1,)),
        "Table IsRowSelected, last line": (list_path, "Table", "IsRowSelected", "(i)", (last,)),
        "line Name": (line_path, "get", "Accessible", "Name"),
        "line GetState": (line_path, "Accessible", "GetState"),
        "line GetIndexInParent": (line_path, "Accessible", "GetIndexInParent"),
        "line GetRole": (line_path, "Accessible", "GetRole"),
        "line GetAttributes": (line_path, "Accessible", "GetAttributes"),
        "line GetRelationSet": (line_path, "Accessible", "GetRelationSet"),
        "line GetExtents": (line_path, "Component", "GetExtents", "(u)", (0,)),
    }
    results = {}
    for name, (path, *question) in questions.items():
        times, growth = [], 0.0
        for _ in range(ASKED):
            before = resident_mib(pid)
            start = time.perf_counter()
            if question[0] == "get":
                bus.get(path, *question[1:])
            else:
                bus.ask(path, *question)
            times.append(time.perf_counter() - start)
            growth = max(growth, resident_mib(pid) - before)
        results[name] = {"median_s": statistics.median(times), "max_s": max(times),
                         "growth_mib": growth}
    results["GetChildren"]["children"] = len(
        bus.ask(list_path, "Accessible", "GetChildren").unpack()[0])
    return results


def time_orca_walks(the_list):
    """Orca's two walks on entering a list, as it makes them through pyatspi."""
    import pyatspi
    start = time.perf_counter()
    items = [x for x in the_list if x.getRole() == pyatspi.ROLE_LIST_ITEM]
    counted = time.perf_counter() - start
    start = time.perf_counter()
    focused = pyatspi.findDescendant(the_list, lambda x: x and x.getState().contains(
        pyatspi.STATE_FOCUSED))
    found = time.perf_counter() - start
    assert focused is not None
    return {"count_items_s": counted, "items": len(items), "find_focused_s": found}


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
            # The table holds every line; the list's children are only those in sight.
            wait_for(lambda: the_list(app) and the_list(app).queryTable().nRows == lines,
                     timeout=60, what="the lines")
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

            # Ten million lines, the last one current, every line selected.
            click(env, 165 + 65, 105 + 15, "--repeat", str(LONG_CLICKS - RUNS), "--delay", "10")
            long_lines = LONG_CLICKS * 65535
            wait_for(lambda: table.nRows == long_lines, timeout=60, what="ten million lines")
            click(env, 230, 150)
            xdotool(env, "key", "End")
            xdotool(env, "key", "shift+Home")
            wait_for(lambda: table.nSelectedRows == long_lines, timeout=60, what="the selection")
            the_long_list = the_list(app)
            bus = Bus(the_long_list)
            questions = time_questions(process.pid, bus, the_long_list.path, long_lines)
            walks = time_orca_walks(the_long_list)
            with open(sys.argv[2], "w") as out:
                json.dump({"count_median_s": statistics.median(counts),
                           "count_max_s": max(counts), "list_s": listing, "lines": lines,
                           "listed": len(rows), "long_lines": long_lines,
                           "questions": questions, "walks": walks}, out)
        finally:
            process.kill()
            process.wait()


if __name__ == "__main__":
    main()
