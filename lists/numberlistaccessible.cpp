// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlistaccessible.h"

#include "numberlineaccessible.h"
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

// A screen reader walking a long list would otherwise leave an interface behind for every line.
constexpr qsizetype keptLines = 4096;

// selectedCells() makes an interface per cell, and selectedRows() an entry per row, which at
// millions of rows would pass what one message to a screen reader can hold; past this many a
// screen reader gets the first. selectedRowCount() stays exact.
constexpr int listedCells = 4096;

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("NumberList"))
        if (auto *list = qobject_cast<NumberList *>(object))
            return new NumberListAccessible(list);
    return nullptr;
}

} // namespace

void NumberListAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

NumberListAccessible::NumberListAccessible(NumberList *list)
    : QAccessibleWidget(list, QAccessible::List)
{ }

NumberListAccessible::~NumberListAccessible()
{
    forgetLines();
}

NumberList *NumberListAccessible::list() const
{
    return static_cast<NumberList *>(widget());
}

void NumberListAccessible::forgetLines() const
{
    for (const QAccessible::Id id : std::as_const(lines))
        QAccessible::deleteAccessibleInterface(id);
    lines.clear();
}

int NumberListAccessible::childCount() const
{
    return list()->lines()->lineCount();
}

QAccessibleInterface *NumberListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto known = lines.constFind(index); known != lines.cend())
        return QAccessible::accessibleInterface(*known);
    auto *line = new NumberLineAccessible(const_cast<NumberListAccessible *>(this), index);
    lines.insert(index, QAccessible::registerAccessibleInterface(line));
    if (lines.size() > keptLines && !trimPending) {
        // An interface handed out stays valid while its caller can use it: the cache is
        // trimmed once control is back in the event loop, never within a call that collects.
        trimPending = true;
        QMetaObject::invokeMethod(
            list(),
            [id = QAccessible::uniqueId(const_cast<NumberListAccessible *>(this))] {
                if (auto *self = static_cast<NumberListAccessible *>(
                        QAccessible::accessibleInterface(id))) {
                    self->trimPending = false;
                    self->forgetLines();
                }
            },
            Qt::QueuedConnection);
    }
    return line;
}

int NumberListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->parent() != this || child->role() != QAccessible::ListItem)
        return -1;
    return static_cast<const NumberLineAccessible *>(child)->rowIndex();
}

QAccessibleInterface *NumberListAccessible::childAt(int x, int y) const
{
    NumberList *view = list();
    const QPoint inView = view->viewport()->mapFromGlobal(QPoint(x, y));
    // Nothing on the scroll bars or the frame, which lie outside the viewport.
    if (!view->viewport()->rect().contains(inView))
        return nullptr;
    const QModelIndex index = view->indexAt(inView);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *NumberListAccessible::focusChild() const
{
    const QModelIndex current = list()->currentIndex();
    return list()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}

void *NumberListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *NumberListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

QList<std::pair<int, int>> NumberListAccessible::selectedRanges() const
{
    QList<std::pair<int, int>> ranges;
    for (const QItemSelectionRange &range : list()->selectionModel()->selection())
        ranges.append({ range.top(), range.bottom() });
    std::sort(ranges.begin(), ranges.end());
    QList<std::pair<int, int>> merged;
    for (const auto &range : std::as_const(ranges)) {
        if (!merged.isEmpty() && range.first <= merged.last().second + 1)
            merged.last().second = std::max(merged.last().second, range.second);
        else
            merged.append(range);
    }
    return merged;
}

namespace {

int rowsIn(const QList<std::pair<int, int>> &ranges)
{
    qint64 count = 0;
    for (const auto &[first, last] : ranges)
        count += last - first + 1;
    return int(count);
}

} // namespace

int NumberListAccessible::selectedRowCount() const
{
    return rowsIn(selectedRanges());
}

QList<int> NumberListAccessible::selectedRows() const
{
    QList<int> rows;
    for (const auto &[first, last] : selectedRanges())
        for (int row = first; row <= last && rows.size() < listedCells; ++row)
            rows.append(row);
    return rows;
}

QList<QAccessibleInterface *> NumberListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const auto &[first, last] : selectedRanges())
        for (int row = first; row <= last && cells.size() < listedCells; ++row)
            cells.append(child(row));
    return cells;
}

bool NumberListAccessible::isRowSelected(int row) const
{
    return list()->selectionModel()->isRowSelected(row);
}

bool NumberListAccessible::selectRow(int row)
{
    if (row < 0 || row >= childCount())
        return false;
    list()->selectionModel()->select(list()->lines()->index(row), QItemSelectionModel::Select);
    return true;
}

bool NumberListAccessible::unselectRow(int row)
{
    if (row < 0 || row >= childCount())
        return false;
    list()->selectionModel()->select(list()->lines()->index(row), QItemSelectionModel::Deselect);
    return true;
}

void NumberListAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Lines are only appended, which leaves the known ones as they are; anything else starts
    // afresh.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted)
        forgetLines();
}
