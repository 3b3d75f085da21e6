# The Debian packages the scripts need, sourced by them.
# Building and running: compiler, CMake, Qt 6 Widgets, the SVG icon plugin, a metric-compatible Arial.
build_packages=(g++ cmake ninja-build qt6-base-dev libxkbcommon-dev libqt6svg6 fonts-liberation
    libbenchmark-dev)
# Testing: a real X server with xdotool and the accessibility stack for the end-to-end test.
test_packages=(xvfb xdotool xclip x11-utils desktop-file-utils dpkg-dev dbus-daemon at-spi2-core python3 python3-pyatspi python3-xlib)
