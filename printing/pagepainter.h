// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QPagedPaintDevice;
class QPainter;

// Paints the pages of a document on a printer or PDF file, one page after the other.
namespace PagePainter {

// Paints pages first to last of the pageCount pages (first and last counted from 1; 0 or less
// means the first or the last page) on device through paintPage(painter, page). Raises
// std::runtime_error with a German reason when the device refuses a page or the painting.
void paint(QPagedPaintDevice &device, int pageCount, int first, int last,
    const std::function<void(QPainter &painter, int page)> &paintPage);

} // namespace PagePainter
