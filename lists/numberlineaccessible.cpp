// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlineaccessible.h"

#include "numberlist.h"
#include "numberlistaccessible.h"
#include "numberlistmodel.h"

#include <QItemSelectionModel>

NumberLineAccessible::NumberLineAccessible(NumberListAccessible *list, int row)
    : list(list)
    , line(row)
{ }

bool NumberLineAccessible::isValid() const
{
    // The row is fixed when the interface is made, so after the list shrinks a line past the new
    // end turns invalid instead of naming another line.
    return list->isValid() && line < list->list()->lines()->lineCount();
}

QWindow *NumberLineAccessible::window() const
{
    return list->window();
}

QAccessibleInterface *NumberLineAccessible::parent() const
{
    return list;
}

QString NumberLineAccessible::text(QAccessible::Text type) const
{
    if (type != QAccessible::Name || !isValid())
        return {};
    // Only the name carries text; a description, value or help text comes back empty. The text is
    // read from the model each time, so it follows changes to the line.
    return list->list()->lines()->lineAt(line);
}

QRect NumberLineAccessible::rect() const
{
    if (!isValid())
        return {};
    NumberList *view = list->list();
    // visualRect gives viewport coordinates; the top-left corner is mapped to the screen, because
    // a screen reader expects global coordinates. The size is kept as it is.
    const QRect inView = view->visualRect(view->lines()->index(line));
    return { view->viewport()->mapToGlobal(inView.topLeft()), inView.size() };
}

QAccessible::State NumberLineAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        // An invalid line reports only this flag, with no selectable or focused state that would
        // no longer hold.
        state.invalid = true;
        return state;
    }
    NumberList *view = list->list();
    state.selectable = true;
    state.focusable = true;
    state.multiSelectable = true;
    state.extSelectable = true;
    state.selected = isSelected();
    // A line counts as focused only while the list itself has focus and this row is the current
    // one, so a current line in an unfocused list is not announced as focused.
    state.focused = view->hasFocus() && view->currentIndex().row() == line;
    // visualRect clamps far-away rows to about ±2^28 pixels, so this test is false for every row
    // outside the viewport. Off-screen and invisible are reported together.
    state.invisible
        = !view->viewport()->rect().intersects(view->visualRect(view->lines()->index(line)));
    state.offscreen = state.invisible;
    return state;
}

void *NumberLineAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The only extra interface a line offers is the table cell, which gives its row and its table;
    // every other type yields null.
    return type == QAccessible::TableCellInterface
        ? static_cast<QAccessibleTableCellInterface *>(this)
        : nullptr;
}

bool NumberLineAccessible::isSelected() const
{
    // isValid is checked first, so an index past the end never reaches the list's selection
    // lookup.
    return isValid() && list->isRowSelected(line);
}

QAccessibleInterface *NumberLineAccessible::table() const
{
    return list;
}
