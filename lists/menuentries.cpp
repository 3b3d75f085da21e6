// SPDX-License-Identifier: GPL-3.0-or-later
#include "menuentries.h"

#include <QAccessible>
#include <QMenu>

#include <new>

namespace {

// Submenus of submenus, as deep as menus are nested in practice; deeper ones (and a submenu that
// holds its own menu) are left as they are.
constexpr int deepest = 8;

void forget(QMenu &menu, int depth)
{
    // A const list: iterating it does not copy it.
    const QList<QAction *> entries = menu.actions();
    for (QAction *entry : entries) {
        // Only an interface already made is found: no factory makes one for an action.
        if (QAccessibleInterface *cached = QAccessible::queryAccessibleInterface(entry))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
        if (QMenu *submenu = entry->menu(); submenu && depth < deepest)
            forget(*submenu, depth + 1);
    }
}

// Whether anything takes accessibility events: the platform's bridge to a screen reader, or an
// update handler (as tests install). Only then are the entries' interfaces made; otherwise there
// is nothing to forget, and looking for it would make interfaces for nothing.
bool listened()
{
    if (QAccessible::isActive())
        return true;
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    return handler != nullptr;
}

} // namespace

void MenuEntries::exec(QMenu &menu, QPoint position)
{
    menu.exec(position);
    forgetAccessibles(menu);
}

void MenuEntries::forgetAccessibles(QMenu &menu)
{
    // The entry chosen has run by now: memory running out here costs a screen reader the kept
    // entries' names at the next opening, and nothing else.
    if (!listened())
        return;
    try {
        forget(menu, 0);
    } catch (const std::bad_alloc &) { }
}
