// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlistaccessible.h"

#include "numberlineaccessible.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "urn.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

// A screen reader walking a long list would otherwise leave an interface behind for every line.
constexpr qsizetype keptLines = 4096;

// selectedCells() makes an interface per cell, and selectedRows() an entry per row, which at
// millions of rows would pass what one message to a screen reader can hold; past this many a
// screen reader gets the first. selectedRowCount() stays exact.
constexpr int listedCells = 4096;

// More lines than any screen shows at once; a viewport taller than this many lines (a tiny font
// on a huge window) gives only the first of them as children.
constexpr int sightLimit = 1024;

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

void NumberListAccessible::forgetLinesButChildren() const
{
    // The children keep their interfaces: a screen reader holds the current line's from its
    // focus event on.
    const Children children = this->children();
    for (auto known = lines.begin(); known != lines.end();) {
        const int row = known.key();
        if ((row >= children.first && row <= children.last) || row == children.current) {
            ++known;
        } else {
            QAccessible::deleteAccessibleInterface(*known);
            known = lines.erase(known);
        }
    }
}

NumberListAccessible::Children NumberListAccessible::children() const
{
    NumberList *view = list();
    Children children;
    const int height = view->viewport()->height();
    if (const QModelIndex top = view->indexAt(QPoint(0, 0)); top.isValid() && height > 0) {
        const QModelIndex bottom = view->indexAt(QPoint(0, height - 1));
        children.first = top.row();
        children.last = std::min(bottom.isValid() ? bottom.row() : view->lines()->lineCount() - 1,
            children.first + sightLimit - 1);
    }
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && (current.row() < children.first || current.row() > children.last))
        children.current = current.row();
    return children;
}

int NumberListAccessible::rowOfChild(int index) const
{
    const Children children = this->children();
    if (index < 0 || index >= children.count())
        return -1;
    if (children.current >= 0 && children.current < children.first) {
        if (index == 0)
            return children.current;
        --index;
    }
    return index <= children.last - children.first ? children.first + index : children.current;
}

QString NumberListAccessible::text(QAccessible::Text type) const
{
    // The description says first what is left in the urn, where the list draws from one, then
    // what the window says of the list (how many dice a line), and then what the list's tooltip
    // says of its menu.
    if (type == QAccessible::Description) {
        const LineStore &store = list()->lines()->store();
        QStringList parts;
        if (const Urn urn(store); urn.isOpen() && !store.urnFilledSinceLastRun())
            parts << QString::fromStdString(urn.leftText());
        if (!list()->accessibleDescription().isEmpty())
            parts << list()->accessibleDescription();
        if (!list()->toolTip().isEmpty())
            parts << list()->toolTip();
        return parts.join(QStringLiteral(". "));
    }
    return QAccessibleWidget::text(type);
}

int NumberListAccessible::childCount() const
{
    return children().count();
}

int NumberListAccessible::rowCount() const
{
    return list()->lines()->lineCount();
}

QAccessibleInterface *NumberListAccessible::child(int index) const
{
    const int row = rowOfChild(index);
    return row < 0 ? nullptr : line(row);
}

QAccessibleInterface *NumberListAccessible::line(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (const auto known = lines.constFind(row); known != lines.cend())
        return QAccessible::accessibleInterface(*known);
    auto *line = new NumberLineAccessible(const_cast<NumberListAccessible *>(this), row);
    lines.insert(row, QAccessible::registerAccessibleInterface(line));
    if (lines.size() > keptLines && !trimPending) {
        // An interface handed out stays valid while its caller can use it: the cache is
        // trimmed once control is back in the event loop, never within a call that collects.
        trimPending = true;
        QMetaObject::invokeMethod(
            list(),
            [id = QAccessible::uniqueId(const_cast<NumberListAccessible *>(this))] {
                if (auto *self
                    = static_cast<NumberListAccessible *>(QAccessible::accessibleInterface(id))) {
                    self->trimPending = false;
                    self->forgetLinesButChildren();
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
    const int row = static_cast<const NumberLineAccessible *>(child)->rowIndex();
    const Children children = this->children();
    const int before = children.current >= 0 && children.current < children.first ? 1 : 0;
    if (row >= children.first && row <= children.last)
        return before + row - children.first;
    if (row == children.current)
        return before ? 0 : children.last - children.first + 1;
    return -1;
}

QAccessibleInterface *NumberListAccessible::childAt(int x, int y) const
{
    NumberList *view = list();
    const QPoint inView = view->viewport()->mapFromGlobal(QPoint(x, y));
    // Nothing on the scroll bars or the frame, which lie outside the viewport.
    if (!view->viewport()->rect().contains(inView))
        return nullptr;
    const QModelIndex index = view->indexAt(inView);
    return index.isValid() ? line(index.row()) : nullptr;
}

QAccessibleInterface *NumberListAccessible::focusChild() const
{
    const QModelIndex current = list()->currentIndex();
    return list()->hasFocus() && current.isValid() ? line(current.row()) : nullptr;
}

void *NumberListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *NumberListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? line(row) : nullptr;
}

RowSpans NumberListAccessible::selectedRanges() const
{
    return normalizedSpans(ListSelection::spansOf(list()->selectionModel()->selection()));
}

int NumberListAccessible::selectedRowCount() const
{
    std::int64_t count = 0;
    for (const RowSpan &span : selectedRanges())
        count += span.size();
    return int(count);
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
            cells.append(line(row));
    return cells;
}

bool NumberListAccessible::isRowSelected(int row) const
{
    return list()->selectionModel()->isRowSelected(row);
}

bool NumberListAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    list()->selectionModel()->select(list()->lines()->index(row), QItemSelectionModel::Select);
    return true;
}

bool NumberListAccessible::unselectRow(int row)
{
    if (row < 0 || row >= rowCount())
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

namespace {

NumberListAccessible *accessibleOf(NumberList *list)
{
    // Without a screen reader nothing is made: asking for the interface would switch
    // accessibility on.
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<NumberListAccessible *>(QAccessible::queryAccessibleInterface(list));
}

} // namespace

void NumberListAccessible::announceCurrentLine(NumberList *list, int row)
{
    if (NumberListAccessible *self = accessibleOf(list))
        if (QAccessibleInterface *line = self->line(row)) {
            QAccessibleEvent focus(line, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
}

void NumberListAccessible::announceSelectionChange(
    NumberList *list, const QItemSelection &selected, const QItemSelection &deselected)
{
    NumberListAccessible *self = accessibleOf(list);
    if (!self)
        return;
    // One event for each change, naming the current line if the change holds it, or else its
    // first line: selecting all of a huge list must not send an event for every line.
    const int current = list->currentIndex().row();
    const auto announce = [&](const QItemSelection &change, QAccessible::Event type) {
        if (change.isEmpty())
            return;
        const bool holdsCurrent
            = std::any_of(change.cbegin(), change.cend(), [&](const QItemSelectionRange &range) {
                  return current >= range.top() && current <= range.bottom();
              });
        if (QAccessibleInterface *line
            = self->line(holdsCurrent ? current : change.first().top())) {
            QAccessibleEvent event(line, type);
            QAccessible::updateAccessibility(&event);
        }
    };
    announce(selected, QAccessible::SelectionAdd);
    announce(deselected, QAccessible::SelectionRemove);
}
