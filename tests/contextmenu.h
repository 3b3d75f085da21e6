// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

// Opens a list's context menu as a right click into it does and chooses the entry of that text.
// The menu is closed before the entry runs, so a dialog the entry opens is the only one up. When
// no menu opens (as when memory runs out), nothing is chosen.
inline void chooseFromContextMenu(QAbstractItemView *view, const QString &entry)
{
    QTimer::singleShot(0, view, [entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menu->close();
        for (QAction *item : menu->actions())
            if (item->text() == entry)
                item->trigger();
    });
    const QPoint inside(10, 10);
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, inside, view->viewport()->mapToGlobal(inside));
    QCoreApplication::sendEvent(view->viewport(), &event);
}
