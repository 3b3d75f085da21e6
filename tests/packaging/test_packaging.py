#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what installing the program puts where, and the Debian package built from it.

Usage: test_packaging.py CMAKE CPACK BUILD_DIR PLUGININFO
"""

import configparser
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
from xml.etree import ElementTree

CMAKE = CPACK = BUILD = PLUGININFO = None
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
# What people search a software centre for, in the menu entry and the metainfo.
KEYWORDS = ["Würfel", "Lotto", "Tombola", "Los", "Zufallszahlen", "Statistik"]
METAINFO = "share/metainfo/org.example.trimbalo.metainfo.xml"
CORE = "lib/trimbalo/lib/libtrimbalo-core.so"
PRINTING = "lib/trimbalo/lib/libtrimbalo-printing.so"
PRINT_PLUGIN = "lib/trimbalo/plugins/trimbalo-print.so"
STATISTICS_PLUGIN = "lib/trimbalo/plugins/trimbalo-statistics.so"
ELF_FILES = ["bin/trimbalo", CORE, PRINTING, PRINT_PLUGIN, STATISTICS_PLUGIN]
EXPECTED = sorted(
    ["bin/trimbalo", CORE, PRINTING, PRINT_PLUGIN, STATISTICS_PLUGIN,
     "share/applications/trimbalo.desktop",
     "share/icons/hicolor/scalable/apps/trimbalo.svg", "share/man/man1/trimbalo.1.gz",
     "share/doc/trimbalo/changelog.gz", "share/doc/trimbalo/copyright", METAINFO]
    + [f"share/icons/hicolor/{n}x{n}/apps/trimbalo.png" for n in ICON_SIZES])


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def needed(path):
    """The shared libraries an ELF file names as needed."""
    dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True,
                             text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


def dynamic_entries(path, tag):
    dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True,
                             text=True).stdout
    return re.findall(rf"\({tag}\)\s+\S+ \S+: \[([^\]]+)\]", dynamic)


def defined_symbols(path, demangle):
    """The symbols an ELF file exports, as (type letter, name), from nm."""
    listing = subprocess.run(["nm", "-D", "--defined-only"] + (["-C"] if demangle else []) + [path],
                             check=True, capture_output=True, text=True).stdout
    return [(fields[1], fields[2]) for fields in
            (line.split(maxsplit=2) for line in listing.splitlines()) if len(fields) == 3]


def files_below(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


class Install(unittest.TestCase):
    def test_install_tree(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)
            self.assertEqual(files_below(prefix), EXPECTED)
            self.assertTrue(os.access(os.path.join(prefix, "bin/trimbalo"), os.X_OK))
            # The program starts without the statistics' and printing's libraries; the plugins
            # it loads for them bring them, and printing a list brings no Qt Charts.
            program = needed(os.path.join(prefix, "bin/trimbalo"))
            statistics = needed(os.path.join(prefix, STATISTICS_PLUGIN))
            printing = needed(os.path.join(prefix, PRINT_PLUGIN))
            for library in ["libQt6Charts.so.6", "libQt6PrintSupport.so.6",
                            "libtrimbalo-printing.so"]:
                self.assertNotIn(library, program)
                self.assertIn(library, statistics)
            self.assertNotIn("libQt6Charts.so.6", printing)
            self.assertIn("libtrimbalo-printing.so", printing)
            # libcrypto is loaded when a record's first digest is formed, not at start-up.
            for path in ["bin/trimbalo", CORE, PRINTING, STATISTICS_PLUGIN, PRINT_PLUGIN]:
                self.assertNotIn("libcrypto.so.3", needed(os.path.join(prefix, path)), path)
            # The print plugin may reach the core through the printing library alone.
            for path in ["bin/trimbalo", PRINTING, STATISTICS_PLUGIN]:
                self.assertIn("libtrimbalo-core.so", needed(os.path.join(prefix, path)), path)
            # The program's libraries are found relative to where each file lies.
            self.assertEqual(dynamic_entries(os.path.join(prefix, "bin/trimbalo"), "RUNPATH"),
                             ["$ORIGIN/../lib/trimbalo/lib"])
            self.assertEqual(dynamic_entries(os.path.join(prefix, PRINTING), "RUNPATH"),
                             ["$ORIGIN"])
            for plugin in [PRINT_PLUGIN, STATISTICS_PLUGIN]:
                self.assertEqual(dynamic_entries(os.path.join(prefix, plugin), "RUNPATH"),
                                 ["$ORIGIN/../lib"])

            # Qt's plugin loader reads what each plugin offers without loading it.
            info = subprocess.run([PLUGININFO, os.path.join(prefix, PRINT_PLUGIN),
                                   os.path.join(prefix, STATISTICS_PLUGIN)], check=True,
                                  capture_output=True, text=True).stdout
            self.assertEqual(info.splitlines(),
                             ["org.example.trimbalo.ListPrintTool/1.1 ListPrintPlugin",
                              "org.example.trimbalo.ListStatisticsTool/1.0 ListStatisticsPlugin"])

            # The program exports nothing of its own: its dynamic symbol table holds only the
            # linker's own symbols and the inline functions, templates and type information it
            # shares with the libraries it links (weak and unique definitions).
            exported = defined_symbols(os.path.join(prefix, "bin/trimbalo"), demangle=False)
            linker_symbols = {"_IO_stdin_used", "__bss_start", "_edata", "_end"}
            own = [name for kind, name in exported
                   if kind not in "WVu" and name not in linker_symbols]
            self.assertEqual(own, [])

            # No code is in two files: each of the program's functions and objects is defined in
            # exactly one of the program, its libraries and its plugins (but for the linker's
            # symbols, and the two entry points every Qt plugin has).
            shared = linker_symbols | {"qt_plugin_instance", "qt_plugin_query_metadata_v2"}
            files_defining = {}
            for path in ELF_FILES:
                for kind, name in defined_symbols(os.path.join(prefix, path), demangle=False):
                    if kind in "TDBR" and name not in shared:
                        files_defining.setdefault(name, []).append(path)
            twice = {name: paths for name, paths in files_defining.items() if len(paths) > 1}
            self.assertEqual(twice, {})
            definitions = {}
            for path in ELF_FILES:
                for kind, name in defined_symbols(os.path.join(prefix, path), demangle=True):
                    if kind in "TDBR" and path not in definitions.get(name, []):
                        definitions.setdefault(name, []).append(path)
            for name, path in [("SeedInUse()", CORE), ("NumberListModel::staticMetaObject", CORE),
                               ("EventTrap::report(char const*, QWidget*)", CORE),
                               ("PrintPreview::show(PrintPreview::Document const&, QString const&, "
                                "QWidget*)", PRINTING),
                               ("ListPrintPlugin::staticMetaObject", PRINT_PLUGIN),
                               ("StatisticsWindow::staticMetaObject", STATISTICS_PLUGIN)]:
                self.assertEqual(definitions.get(name), [path], name)
            for n in ICON_SIZES:
                self.assertEqual(png_size(f"{prefix}/share/icons/hicolor/{n}x{n}/apps/trimbalo.png"),
                                 (n, n))

            desktop = os.path.join(prefix, "share/applications/trimbalo.desktop")
            # No error and no warning; the hint that the entry names two main categories
            # (Education and Utility) is what it means to do.
            validated = subprocess.run(["desktop-file-validate", desktop], capture_output=True,
                                       text=True)
            self.assertEqual(validated.returncode, 0, validated.stdout + validated.stderr)
            self.assertEqual([line for line in validated.stdout.splitlines()
                              if ": error:" in line or ": warning:" in line], [])
            entry = configparser.ConfigParser(interpolation=None)
            entry.optionxform = str
            entry.read(desktop, encoding="utf-8")
            fields = entry["Desktop Entry"]
            self.assertEqual(fields["Name"], "Trimbalo")
            self.assertEqual(fields["Exec"], "trimbalo")
            self.assertEqual(fields["Icon"], "trimbalo")
            self.assertEqual(fields["Categories"], "Education;Math;Utility;")
            self.assertIn("Zufallszahlen", fields["Comment"])
            keywords = fields["Keywords"].rstrip(";").split(";")
            for keyword in KEYWORDS:
                self.assertIn(keyword, keywords)

            # Software centres list the program from its metainfo, which names the menu entry.
            subprocess.run(["appstreamcli", "validate", "--no-net",
                            os.path.join(prefix, METAINFO)], check=True)
            with open(os.path.join(prefix, METAINFO), encoding="utf-8") as f:
                metainfo = f.read()
            self.assertIn("<launchable type=\"desktop-id\">trimbalo.desktop</launchable>", metainfo)
            self.assertIn("<summary>Zufallszahlen erzeugen und nummeriert auflisten</summary>",
                          metainfo)
            component = ElementTree.fromstring(metainfo)
            self.assertEqual([c.text for c in component.findall("categories/category")],
                             ["Education", "Math", "Utility"])
            self.assertEqual(sorted(k.text for k in component.findall("keywords/keyword")),
                             sorted(KEYWORDS))
            # The description names what the program does.
            description = " ".join(ElementTree.tostring(component.find("description"),
                                                        encoding="unicode", method="text").split())
            for feature in ["Statistik", "Verlauf", "Startwert", "ohne Wiederholung", "speichern",
                            "öffnen", "drucken", "Diagramme"]:
                self.assertIn(feature, description)

            # The manual page is well-formed: man renders it without a warning.
            page = subprocess.run(["man", "--warnings", "-l", "-P", "cat",
                                   os.path.join(prefix, "share/man/man1/trimbalo.1.gz")],
                                  check=True, capture_output=True, text=True,
                                  env={**os.environ, "MANWIDTH": "80", "LANG": "C.UTF-8"})
            self.assertEqual(page.stderr, "")
            self.assertIn("trimbalo - Zufallszahlen erzeugen", page.stdout)
            # The handbook's page on the command line names the options, the environment and
            # the files the manual page names, and the handbook the keys the page names.
            handbook = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                    "../../help/handbuch")
            with open(os.path.join(handbook, "aufruf.html"), encoding="utf-8") as f:
                command_line = f.read()
            terms = r"(?<![\w-])(?:--?[a-z]+|XDG_[A-Z_]+|~/\.config/user-dirs\.dirs|xdg-user-dir)"
            text = " ".join(page.stdout.split())
            self.assertEqual(set(re.findall(terms, text)) - {"-"},
                             set(re.findall(terms, command_line)))
            pages = ""
            for name in sorted(os.listdir(handbook)):
                if name.endswith(".html"):
                    with open(os.path.join(handbook, name), encoding="utf-8") as f:
                        pages += f.read()
            for key in set(re.findall(r"\b(?:Strg|Alt)\+[\w+]+|\bF1\b", text)):
                self.assertIn(key, pages)


class Package(unittest.TestCase):
    def test_deb_contents_and_metadata(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([CPACK, "-G", "DEB", "-B", out, "--config",
                            os.path.join(BUILD, "CPackConfig.cmake")], check=True,
                           stdout=subprocess.DEVNULL)
            debs = [name for name in os.listdir(out) if name.endswith(".deb")]
            self.assertEqual(len(debs), 1, debs)
            deb = os.path.join(out, debs[0])

            def field(name):
                return subprocess.run(["dpkg-deb", "-f", deb, name], check=True,
                                      capture_output=True, text=True).stdout.strip()

            self.assertEqual(field("Package"), "trimbalo")
            self.assertRegex(field("Version"), r"^\d+\.\d+\.\d+$")
            self.assertEqual(field("Architecture"),
                             subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                            text=True).stdout.strip())
            named = [re.sub(r"\s*\(.*\)", "", d.strip()) for d in field("Depends").split(",")]
            # Each package once: CPack appends what dpkg-shlibdeps finds to the packages named.
            self.assertEqual(sorted(named), sorted(set(named)), field("Depends"))
            depends = set(named)
            for needed in ["libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6",
                           "libqt6charts6", "libqt6printsupport6",
                           "fonts-liberation", "qt6-translations-l10n", "libssl3", "libc6",
                           "libstdc++6"]:
                self.assertIn(needed, depends)
            listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True,
                                     text=True).stdout
            files = sorted(line.split()[-1][len("./usr/"):] for line in listing.splitlines()
                           if not line.startswith("d"))
            self.assertEqual(files, EXPECTED)
            self.assertIn("-rwxr-xr-x", [line.split()[0] for line in listing.splitlines()
                                         if line.endswith("/usr/bin/trimbalo")])

            # Debian's own checker finds no error and no warning in the package.
            lintian = subprocess.run(["lintian", "--allow-root", deb], capture_output=True,
                                     text=True)
            findings = [line for line in lintian.stdout.splitlines()
                        if line.startswith(("E:", "W:"))]
            self.assertEqual(findings, [], lintian.stdout + lintian.stderr)
            self.assertEqual(lintian.returncode, 0, lintian.stderr)
            copyright_text = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True,
                                            capture_output=True).stdout
            self.assertIn(b"Format: https://www.debian.org/doc/packaging-manuals/"
                          b"copyright-format/1.0/", copyright_text)
            self.assertIn(b"License: GPL-3+", copyright_text)


if __name__ == "__main__":
    CMAKE, CPACK, BUILD, PLUGININFO = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main(verbosity=2)
