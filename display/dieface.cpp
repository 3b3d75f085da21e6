// SPDX-License-Identifier: GPL-3.0-or-later
#include "dieface.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <array>
#include <utility>

namespace {

// The pips of each face on a grid of three by three, column and row from 0 to 2: face k has
// the first k entries of its row.
using Pip = std::pair<int, int>;
constexpr std::array<Pip, 6> pips[] = {
    { { { 1, 1 } } },
    { { { 0, 0 }, { 2, 2 } } },
    { { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
    { { { 0, 0 }, { 2, 0 }, { 0, 2 }, { 2, 2 } } },
    { { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 0, 2 }, { 2, 2 } } },
    { { { 0, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 }, { 0, 2 }, { 2, 2 } } },
};
} // namespace

void DieFace::paint(QPainter &painter, const QRectF &square, int face, const QColor &ink)
{
    // Faces outside 1 to 6 draw nothing, which also keeps pips[face - 1] inside the table.
    if (face < 1 || face > 6)
        return;
    const qreal side = std::min(square.width(), square.height());
    // The largest square centred in the given rectangle, so a wide or tall rectangle still gets a
    // square die.
    const QRectF die(square.center() - QPointF(side, side) / 2, QSizeF(side, side));
    const qreal line = side * 0.06;
    // Saving and restoring keeps the pen, brush and antialiasing set here from staying on the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, line));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen width so that the stroke stays inside the die.
    const QRectF outline = die.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(outline, side * 0.16, side * 0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Columns and rows 0, 1 and 2 map to -step, 0 and +step from the centre; with side 100, pip
    // (0, 0) sits 27 left and 27 up of the centre, radius 9.
    const qreal step = side * 0.27;
    const qreal radius = side * 0.09;
    for (int k = 0; k < face; ++k) {
        const auto [column, row] = pips[face - 1][std::size_t(k)];
        const QPointF centre = die.center() + QPointF((column - 1) * step, (row - 1) * step);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}
