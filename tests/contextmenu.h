// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <functional>

// Opens a list's context menu as a right click at inside (in the viewport) does, and hands the
// open menu to use, which reads its entries, closes it and triggers one. Returns whether a menu
// opened: none does when memory runs out.
inline bool withContextMenu(
    QAbstractItemView *view, QPoint inside, const std::function<void(QMenu &)> &use)
{
    bool opened = false;
    // The menu runs its own event loop within the event; when none opens, the pending look for
    // it goes with the guard.
    QObject guard;
    QTimer::singleShot(0, &guard, [&opened, &use] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        use(*menu);
    });
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, inside, view->viewport()->mapToGlobal(inside));
    QCoreApplication::sendEvent(view->viewport(), &event);
    return opened;
}

// Chooses the entry of that text from the list's context menu. The menu is closed before the
// entry runs, so a dialog the entry opens is the only one up. When no menu opens, nothing is
// chosen.
inline void chooseFromContextMenu(QAbstractItemView *view, const QString &entry)
{
    withContextMenu(view, QPoint(10, 10), [&entry](QMenu &menu) {
        menu.close();
        for (QAction *item : menu.actions())
            if (item->text() == entry)
                item->trigger();
    });
}
