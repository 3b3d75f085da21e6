// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QString>

#include <array>

class QPainter;

// The Großanzeige's large shapes, the ten digits and the six die faces, drawn once at the size and
// in the ink of the moment and then copied: filling a glyph's outline half a screen high costs
// more than a click of the list, and a click changes the digits, rarely their size.
class InkSprites
{
public:
    InkSprites();

    // The box of digits as they stand in a line, in the outlines' own units: from the top of the
    // tallest digit to the foot of the lowest, and as wide as their advances.
    QRectF boundsOf(const QString &digits) const;
    // Paints digits so that their outlines' bounds fill target, stretched as target asks.
    void paintDigits(QPainter &painter, const QString &digits, const QRectF &target,
        const QColor &ink, qreal pixelRatio);
    // Paints a die's face into square (DieFace).
    void paintDie(
        QPainter &painter, const QRectF &square, int face, const QColor &ink, qreal pixelRatio);

private:
    struct Sprite
    {
        QImage image;
        // Where the picture's top left lies from the glyph's origin, in pixels.
        QPoint offset;
    };

    std::array<QPainterPath, 10> outlines;
    std::array<qreal, 10> advances {};
    QRectF digitBox;
    std::array<Sprite, 10> digits;
    QSizeF digitScale;
    QRgb digitInk = 0;
    qreal digitRatio = 0;
    std::array<QImage, 6> faces;
    int faceSide = 0;
    QRgb faceInk = 0;
    qreal faceRatio = 0;
};
