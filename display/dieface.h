// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QColor;
class QPainter;
class QRectF;

// A die's face with its pips, drawn into a square: an outlined rounded square and one to six pips
// in the places a die has them.
class DieFace
{
public:
    static void paint(QPainter &painter, const QRectF &square, int face, const QColor &ink);
};
