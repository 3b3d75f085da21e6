// SPDX-License-Identifier: GPL-3.0-or-later
#include "menuentries.h"

#include <QAccessible>
#include <QMenu>
#include <QSet>

namespace {

void forget(QMenu &menu, QSet<QMenu *> &seen)
{
    if (seen.contains(&menu))
        return;
    seen.insert(&menu);
    for (QAction *entry : menu.actions()) {
        // Only an interface already made is found: no factory makes one for an action.
        if (QAccessibleInterface *cached = QAccessible::queryAccessibleInterface(entry))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
        if (QMenu *submenu = entry->menu())
            forget(*submenu, seen);
    }
}

} // namespace

void MenuEntries::exec(QMenu &menu, QPoint position)
{
    menu.exec(position);
    forgetAccessibles(menu);
}

void MenuEntries::forgetAccessibles(QMenu &menu)
{
    QSet<QMenu *> seen;
    forget(menu, seen);
}
