// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QMenu;

// A menu built for one opening whose entries may outlive it: actions a list keeps across
// openings (options such as "Ohne Wiederholung", kept submenus). Qt caches one accessible
// interface per action, made for the menu the action was first reached in, and hands that one
// out again for the action in the next menu; once the first menu is gone that interface is
// invalid, and the accessibility bus drops every focus event that names it, so a screen reader
// falls silent on the kept entries from the second opening on.
namespace MenuEntries {

// Shows menu at position (global) until it closes, as QMenu::exec does, and then forgets the
// accessible interfaces of its entries and of its submenus' entries, so that the next menu
// they are in makes its own.
void exec(QMenu &menu, QPoint position);

// Forgets the accessible interfaces of menu's entries, its submenus' too, while anything takes
// accessibility events (a screen reader's bridge, a test's update handler).
void forgetAccessibles(QMenu &menu);

} // namespace MenuEntries
