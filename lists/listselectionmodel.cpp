// SPDX-License-Identifier: GPL-3.0-or-later
#include "listselectionmodel.h"

#include "listselection.h"

#include <QScopedValueRollback>

// A QItemSelectionModel kept as a mirror of a ListSelection. Calls from outside are applied to the
// ListSelection, and show() then copies its current line and spans back into the base model. The
// showing flag marks that copy, so the base calls it makes are passed straight through instead of
// coming back here. The ListSelection is held by reference and must outlive this model.
ListSelectionModel::ListSelectionModel(
    QAbstractItemModel *model, ListSelection &selection, QObject *parent)
    : QItemSelectionModel(model, parent)
    , lines(selection)
{ }

void ListSelectionModel::show()
{
    const QScopedValueRollback guard(showing, true);
    const int row = lines.current();
    const QModelIndex current = row >= 0 ? model()->index(row, 0) : QModelIndex();
    if (current != currentIndex())
        QItemSelectionModel::setCurrentIndex(current, NoUpdate);
    // The whole selection is handed over every time, so the model's own idea of a current
    // selection is never used: every command from outside is the ListSelection's to apply.
    QItemSelection rows;
    for (const ListSelection::Span &span : lines.spans())
        rows.append(
            QItemSelectionRange(model()->index(span.first, 0), model()->index(span.last, 0)));
    // ClearAndSelect replaces the base selection outright: spans {2,4} and {7,7} leave exactly two
    // ranges.
    QItemSelectionModel::select(rows, ClearAndSelect);
}

void ListSelectionModel::setCurrentIndex(const QModelIndex &index, SelectionFlags command)
{
    if (showing) {
        QItemSelectionModel::setCurrentIndex(index, command);
        return;
    }
    // NoUpdate only moves the current line. setCurrent then moves the anchor too, unless the
    // command has Current.
    if (command != NoUpdate)
        select(index, command);
    lines.setCurrent(index.isValid() ? index.row() : -1, command);
    show();
}

void ListSelectionModel::clearCurrentIndex()
{
    if (showing) {
        QItemSelectionModel::clearCurrentIndex();
        return;
    }
    // Current keeps the anchor where it was.
    lines.setCurrent(-1, Current);
    show();
}

void ListSelectionModel::select(const QItemSelection &selection, SelectionFlags command)
{
    if (showing) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    lines.select(ListSelection::spansOf(selection), command);
    show();
}
