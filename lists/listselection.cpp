// SPDX-License-Identifier: GPL-3.0-or-later
#include "listselection.h"

#include <algorithm>

namespace {

using Span = ListSelection::Span;
using Spans = std::vector<Span>;

Spans unite(const Spans &a, const Spans &b)
{
    Spans result;
    auto left = a.begin();
    auto right = b.begin();
    while (left != a.end() || right != b.end()) {
        if (right == b.end() || (left != a.end() && left->first <= right->first))
            extendSpans(result, *left++);
        else
            extendSpans(result, *right++);
    }
    return result;
}

// The rows of a outside b.
Spans subtract(const Spans &a, const Spans &b)
{
    Spans result;
    auto cut = b.begin();
    for (Span span : a) {
        while (cut != b.end() && cut->last < span.first)
            ++cut;
        bool left = true;
        for (auto next = cut; next != b.end() && next->first <= span.last; ++next) {
            if (next->first > span.first)
                result.push_back({ span.first, next->first - 1 });
            if (next->last >= span.last) {
                left = false;
                break;
            }
            span.first = std::max(span.first, next->last + 1);
        }
        if (left)
            result.push_back(span);
    }
    return result;
}

Spans toggle(const Spans &a, const Spans &b)
{
    return unite(subtract(a, b), subtract(b, a));
}

} // namespace

void ListSelection::append(int count)
{
    // Lines added make the latest selection part of the rest, as in Qt's selection model.
    lines += count;
    committed = selected;
    latest.clear();
}

void ListSelection::clear()
{
    lines = 0;
    committed.clear();
    latest.clear();
    selected.clear();
    currentRow = -1;
    anchor = -1;
    pressed = -1;
    dragSelecting = false;
}

bool ListSelection::isSelected(int row) const
{
    const auto after = std::upper_bound(selected.begin(), selected.end(), row,
        [](int value, const Span &span) { return value < span.first; });
    return after != selected.begin() && std::prev(after)->last >= row;
}

void ListSelection::select(Span span, Flags command)
{
    select(span.isEmpty() ? Spans() : Spans { span }, command);
}

void ListSelection::select(std::vector<Span> spans, Flags command)
{
    if (command == QItemSelectionModel::NoUpdate)
        return;
    spans = normalizedSpans(std::move(spans));
    // A command that does not replace the latest selection makes it part of the rest first.
    if (!(command & QItemSelectionModel::Current)) {
        committed = selected;
        latest.clear();
    }
    if (command & QItemSelectionModel::Clear) {
        committed.clear();
        latest.clear();
    }
    if (command
        & (QItemSelectionModel::Select | QItemSelectionModel::Deselect
            | QItemSelectionModel::Toggle)) {
        latest = std::move(spans);
        latestCommand = command;
    }
    update();
}

void ListSelection::update()
{
    if (latest.empty())
        selected = committed;
    else if (latestCommand & QItemSelectionModel::Select)
        selected = unite(committed, latest);
    else if (latestCommand & QItemSelectionModel::Deselect)
        selected = subtract(committed, latest);
    else
        selected = toggle(committed, latest);
}

ListSelection::Span ListSelection::between(std::int64_t from, std::int64_t to) const
{
    const std::int64_t first = std::max<std::int64_t>(std::min(from, to), 0);
    const std::int64_t last = std::min<std::int64_t>(std::max(from, to), lines - 1);
    if (first > last)
        return { 0, -1 };
    return { int(first), int(last) };
}

std::int64_t ListSelection::rowOf(std::int64_t y) const
{
    return y >= 0 ? y / rowHeight : -((-y + rowHeight - 1) / rowHeight);
}

ListSelection::Span ListSelection::swept(std::int64_t from, std::int64_t to) const
{
    // The rectangle runs from the pixel the drag started at to the pointer; upwards it takes
    // neither end's own pixel, as a QRect turned the right way round does. It takes the lines
    // that start within it, from the one its top is on, or the last line for a top below them.
    std::int64_t top = from;
    std::int64_t bottom = to;
    if (to < from - 1) {
        top = to + 1;
        bottom = from - 1;
    }
    if (lines == 0)
        return { 0, -1 };
    const std::int64_t first = std::clamp<std::int64_t>(rowOf(top), 0, lines - 1);
    const std::int64_t last = std::min<std::int64_t>(rowOf(bottom), lines - 1);
    if (first > last)
        return { 0, -1 };
    return { int(first), int(last) };
}

ListSelection::Flags ListSelection::generalCommand(Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & Qt::ShiftModifier)
        return QItemSelectionModel::SelectCurrent;
    if (modifiers & Qt::ControlModifier)
        return QItemSelectionModel::Toggle;
    // A drag replaces what it selected before as it goes.
    if (dragSelecting)
        return QItemSelectionModel::Clear | QItemSelectionModel::SelectCurrent;
    return QItemSelectionModel::ClearAndSelect;
}

void ListSelection::press(
    std::int64_t y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int topRow)
{
    const std::int64_t row = rowOf(y);
    const bool onLine = row >= 0 && row < lines;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool right = button == Qt::RightButton;
    const bool wasSelected = onLine && isSelected(int(row));
    pressed = onLine ? int(row) : -1;

    Flags command;
    if ((shift || ctrl) && right)
        command = QItemSelectionModel::NoUpdate;
    // A press on a selected line leaves the selection to the release, so that the press can
    // still become a drag; the right button leaves it for the context menu.
    else if (!shift && !ctrl && wasSelected)
        command = QItemSelectionModel::NoUpdate;
    else if (!onLine && !right && !shift && !ctrl)
        command = QItemSelectionModel::Clear;
    else if (!onLine)
        command = QItemSelectionModel::NoUpdate;
    else
        command = generalCommand(modifiers);
    pressLeftSelection = command == QItemSelectionModel::NoUpdate || !onLine;

    if (!(command & QItemSelectionModel::Current)) {
        dragOrigin = y;
        anchor = pressed;
    } else if (anchor < 0) {
        anchor = currentRow;
    }
    if (!onLine) {
        select({ 0, -1 }, QItemSelectionModel::Select);
        return;
    }
    currentRow = pressed;
    // A Ctrl-press selects or deselects its line, and a Ctrl-drag from it does the same to
    // the lines it passes.
    if (command & QItemSelectionModel::Toggle) {
        ctrlDragCommand = wasSelected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select;
        command = (command & ~QItemSelectionModel::Toggle) | ctrlDragCommand;
    }
    if (command & QItemSelectionModel::Current)
        select(between(anchor >= 0 ? anchor : topRow, row), command);
    else
        select({ pressed, pressed }, command);
}

void ListSelection::move(std::int64_t y, Qt::KeyboardModifiers modifiers)
{
    const std::int64_t row = rowOf(y);
    // Off the lines a drag changes nothing until it is over a line again.
    if (row < 0 || row >= lines)
        return;
    dragSelecting = true;
    Flags command = modifiers & Qt::ControlModifier ? QItemSelectionModel::ToggleCurrent
                                                    : generalCommand(modifiers);
    if (ctrlDragCommand != QItemSelectionModel::NoUpdate && (command & QItemSelectionModel::Toggle))
        command = (command & ~QItemSelectionModel::Toggle) | ctrlDragCommand;
    dragCommand = command;
    select(swept(dragOrigin, y), command);
    currentRow = int(row);
}

void ListSelection::dragOn(std::int64_t y)
{
    const std::int64_t row = rowOf(y);
    if (!dragSelecting || row < 0 || row >= lines)
        return;
    select(swept(dragOrigin, y), dragCommand);
    currentRow = int(row);
}

void ListSelection::release(std::int64_t y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const std::int64_t row = rowOf(y);
    const bool onLine = row >= 0 && row < lines;
    ctrlDragCommand = QItemSelectionModel::NoUpdate;
    if (pressLeftSelection) {
        pressLeftSelection = false;
        // What the press left: a click on a selected line selects it alone, a click off the
        // lines clears the selection.
        const bool clickedSelected = onLine && row == pressed && isSelected(int(row));
        const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
        const bool right = button == Qt::RightButton;
        const bool selects
            = (clickedSelected || !onLine) && !dragSelecting && plain && (!right || !onLine);
        select(onLine ? Span { int(row), int(row) } : Span { 0, -1 },
            selects ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    }
    dragSelecting = false;
}

void ListSelection::doubleClick(
    std::int64_t y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int topRow)
{
    const std::int64_t row = rowOf(y);
    // The second click of a double click on the line just clicked changes nothing; anywhere
    // else it is a press of its own.
    if (row < 0 || row >= lines || row != pressed) {
        press(y, button, modifiers, topRow);
        return;
    }
    pressed = -1;
}

void ListSelection::moveTo(int row, Qt::KeyboardModifiers modifiers)
{
    // A key that finds no line to go to, as Down on the last line, changes nothing at all.
    if (row == currentRow || row < 0 || row >= lines)
        return;
    const int previous = currentRow;
    const Flags command = modifiers & Qt::ControlModifier ? Flags(QItemSelectionModel::NoUpdate)
                                                          : generalCommand(modifiers);
    currentRow = row;
    if (command & QItemSelectionModel::Current) {
        if (anchor < 0)
            anchor = previous;
        select(between(anchor >= 0 ? anchor : row, row), command);
    } else {
        anchor = row;
        select({ row, row }, command);
    }
}

void ListSelection::space(Qt::KeyboardModifiers modifiers, bool selectKey)
{
    const Flags command = selectKey || (modifiers & Qt::ControlModifier)
        ? QItemSelectionModel::Toggle
        : QItemSelectionModel::Select;
    select(currentRow >= 0 ? Span { currentRow, currentRow } : Span { 0, -1 }, command);
}

void ListSelection::selectAll()
{
    select(between(0, lines - 1), QItemSelectionModel::ClearAndSelect);
}

std::vector<ListSelection::Span> ListSelection::spansOf(const QItemSelection &selection)
{
    Spans spans;
    spans.reserve(std::size_t(selection.size()));
    for (const QItemSelectionRange &range : selection)
        if (range.isValid())
            spans.push_back({ range.top(), range.bottom() });
    return spans;
}

void ListSelection::setCurrent(int row, Flags command)
{
    currentRow = row;
    if (!(command & QItemSelectionModel::Current))
        anchor = row;
}
