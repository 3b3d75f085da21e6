// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagepainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

void PagePainter::paint(QPagedPaintDevice &device, int pageCount, int first, int last,
    const std::function<void(QPainter &painter, int page)> &paintPage)
{
    // Values of 0 or less take the defaults, and last is capped at pageCount: first 0, last 9 of 3
    // pages paints 1 to 3. A first past last paints no page.
    first = first > 0 ? first : 1;
    last = last > 0 ? std::min(last, pageCount) : pageCount;
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Der Drucker ließ sich nicht ansprechen");
    for (int page = first; page <= last; ++page) {
        // begin() already opened the first page, so a new page is asked for only between pages.
        if (page > first && !device.newPage())
            throw std::runtime_error("Eine neue Seite ließ sich nicht beginnen");
        paintPage(painter, page);
    }
    if (!painter.end())
        throw std::runtime_error("Der Druck ließ sich nicht abschließen");
}
