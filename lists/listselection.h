// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rowspans.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <cstdint>
#include <vector>

// The selection of one list, by the rules of Qt's item views in their extended selection mode,
// kept as spans of rows so that a list of hundreds of millions of lines costs no more than a
// short one.
//
// It holds what a QAbstractItemView keeps for itself: the current line, the anchor from which
// Shift extends, the point a drag reaches from and the line the mouse went down on. The selected
// rows are held as QItemSelectionModel holds them: a committed part, and the latest selection
// apart with the command it came with, so that a Shift-click or a drag can replace it while the
// rest stays. The list view feeds it its events and shows the result. The mouse is given as
// a pixel row of the whole list's height, counted from the first line's top: a drag selects the
// lines its rectangle touches, to the pixel, as Qt's rubber band does.
class ListSelection
{
public:
    using Span = RowSpan;
    using Flags = QItemSelectionModel::SelectionFlags;

    int lineCount() const { return lines; }
    // Lines were appended at the end; what is selected stays.
    void append(int count);
    // All lines went away, and with them the selection, the current line and the anchor.
    void clear();

    // The selected rows: sorted, apart and never touching.
    const std::vector<Span> &spans() const { return selected; }
    bool isSelected(int row) const;
    // The current line, or -1 while there is none.
    int current() const { return currentRow; }
    // True between a drag's first move over a line and the button's release.
    bool dragging() const { return dragSelecting; }

    // Every line is this many pixels high.
    void setRowHeight(int height) { rowHeight = std::max(1, height); }

    // The mouse at y pixels below the first line's top, which is above the lines or below the
    // last one for a pointer off them. topRow is the first line in sight.
    void press(std::int64_t y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int topRow);
    // A move with the left button held.
    void move(std::int64_t y, Qt::KeyboardModifiers modifiers);
    // The drag's last command again, to y: the list scrolled under a pointer held still.
    void dragOn(std::int64_t y);
    void release(std::int64_t y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void doubleClick(
        std::int64_t y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int topRow);

    // A navigation key that moves the current line to row (where it is, at an edge).
    void moveTo(int row, Qt::KeyboardModifiers modifiers);
    // Space or Select on the current line.
    void space(Qt::KeyboardModifiers modifiers, bool selectKey = false);
    void selectAll();

    // Changes made from outside, by a screen reader or a program, through the selection model:
    // QItemSelectionModel::select() on rows, and the current line moved with a command, which
    // unless it extends the selection also moves the anchor.
    void select(std::vector<Span> spans, Flags command);
    void setCurrent(int row, Flags command);

    // The rows of a selection model's selection, in its order, as spans.
    static std::vector<Span> spansOf(const QItemSelection &selection);

private:
    // QItemSelectionModel::select() on a span; an empty span (first > last) selects nothing
    // but still commits the latest selection where the command asks for that.
    void select(Span span, Flags command);
    // The lines from one row to another, in either order.
    Span between(std::int64_t from, std::int64_t to) const;
    // The lines a rectangle from pixel from to pixel to touches.
    Span swept(std::int64_t from, std::int64_t to) const;
    std::int64_t rowOf(std::int64_t y) const;
    Flags generalCommand(Qt::KeyboardModifiers modifiers) const;
    void update();

    int lines = 0;
    int rowHeight = 1;
    std::vector<Span> committed;
    std::vector<Span> latest;
    Flags latestCommand;
    std::vector<Span> selected;

    int currentRow = -1;
    // The line Shift extends from, or -1: then the current line when there is one, or else the
    // first line in sight.
    int anchor = -1;
    // The pixel a drag reaches from, which may lie below the last line.
    std::int64_t dragOrigin = 0;
    // The line the mouse went down on, or -1 for a press off the lines.
    int pressed = -1;
    bool pressLeftSelection = false;
    bool dragSelecting = false;
    Flags ctrlDragCommand;
    Flags dragCommand;
};
