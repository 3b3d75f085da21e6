# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages the scripts need, sourced by them.
# Building and running: compiler, CMake, Qt 6 Widgets and PrintSupport, Qt Charts (whose CMake
# files need Qt's OpenGL module) and Boost.Math for the statistics, Qt SVG for the icon plugin and
# for charts saved as SVG, a metric-compatible Arial, Qt's own German translations, libcrypto
# (OpenSSL) for the digests of a draw's record.
build_packages=(g++ cmake ninja-build qt6-base-dev libqt6printsupport6 libxkbcommon-dev qt6-charts-dev
    libqt6opengl6-dev libboost-dev libqt6svg6 qt6-svg-dev fonts-liberation qt6-translations-l10n
    libssl-dev)
# Testing: Google Benchmark (the benchmarks are built with the tests), a real X server with
# xdotool and xclip and the accessibility stack for the end-to-end tests, the Orca screen reader
# that one of them listens to, the packaging tools and the checkers of the package (lintian), its
# metainfo (appstream) and its manual page (man-db), poppler's pdfinfo, pdftotext and pdftoppm
# to read printed PDF files, and Qt's GTK platform theme, through which the window is tried in
# GNOME's dark style.
test_packages=(libbenchmark-dev xvfb xdotool xclip x11-utils dbus-daemon at-spi2-core python3
    python3-pyatspi python3-xlib orca desktop-file-utils dpkg-dev file lintian appstream man-db
    poppler-utils qt6-gtk-platformtheme)
