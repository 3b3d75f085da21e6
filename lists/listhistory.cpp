// SPDX-License-Identifier: GPL-3.0-or-later
#include "listhistory.h"

#include "numberlistmodel.h"

#include <QUndoStack>

ListHistory::ListHistory(QObject *parent)
    : QObject(parent)
    , steps(new QUndoStack(this))
{
}

ListHistory::~ListHistory() = default;

void ListHistory::recordAppended(NumberListModel *, std::size_t, const QString &) { }

void ListHistory::replace(NumberListModel *list, LineStore lines, const QString &)
{
    list->replaceLines(std::move(lines));
}

void ListHistory::clear(std::span<NumberListModel *const> lists, const QString &)
{
    for (NumberListModel *list : lists)
        list->clear();
}
