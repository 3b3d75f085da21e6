// SPDX-License-Identifier: GPL-3.0-or-later
#include "inksprites.h"

#include "dieface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// The outlines are built once at pixel size 400 and scaled later; digitBox joins all ten glyph
// boxes, so every digit shares one height.
InkSprites::InkSprites()
{
    // Arial's digits (Liberation Sans, the package's font, where Arial is missing) are narrow
    // enough for five to stand taller than half a 4:3 window.
    QFont large(QStringLiteral("Arial"));
    large.setBold(true);
    large.setPixelSize(400);
    const QFontMetricsF metrics(large);
    for (int digit = 0; digit < 10; ++digit) {
        const QString text(QChar(u'0' + digit));
        // Text added at baseline 0, so outlines lie above y = 0 with negative tops.
        outlines[std::size_t(digit)].addText(0, 0, large, text);
        advances[std::size_t(digit)] = metrics.horizontalAdvance(text);
        digitBox |= outlines[std::size_t(digit)].boundingRect();
    }
}

namespace {

int digitOf(QChar c)
{
    // Anything that is not a digit is -1, which callers skip.
    return c.isDigit() ? c.digitValue() : -1;
}

QImage blank(QSize size, qreal pixelRatio)
{
    // The pixel size is multiplied by the ratio and the ratio is set on the image, so it draws at
    // its logical size yet sharp.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QRectF InkSprites::boundsOf(const QString &text) const
{
    // The line's box is the same for any digits of that many: as high as the tallest digit
    // reaches, as wide as their advances, so that a new number keeps the size of the one before
    // and the pictures drawn for it.
    qreal width = 0;
    for (const QChar c : text)
        if (const int digit = digitOf(c); digit >= 0)
            width += advances[std::size_t(digit)];
    // Text with no digits gives an empty box, and paintDigits then draws nothing.
    if (width == 0)
        return {};
    // For "12" the width is advances[1] + advances[2], whatever else the text holds.
    return { 0, digitBox.top(), width, digitBox.height() };
}

void InkSprites::paintDigits(QPainter &painter, const QString &text, const QRectF &target,
    const QColor &ink, qreal pixelRatio)
{
    const QRectF bounds = boundsOf(text);
    if (bounds.isEmpty())
        return;
    // Each axis is stretched on its own to fill target; a target 800 wide for a box 400 wide gives
    // 2.
    const QSizeF scale(target.width() / bounds.width(), target.height() / bounds.height());
    // The sprites stay valid only for one scale, ink and ratio; any change empties all ten, while
    // a new number of the same length in the same target reuses them.
    if (scale != digitScale || ink.rgba() != digitInk || pixelRatio != digitRatio) {
        digits = {};
        digitScale = scale;
        digitInk = ink.rgba();
        digitRatio = pixelRatio;
    }
    qreal pen = 0;
    for (const QChar c : text) {
        const int digit = digitOf(c);
        if (digit < 0)
            continue;
        Sprite &sprite = digits[std::size_t(digit)];
        const QPainterPath &outline = outlines[std::size_t(digit)];
        if (sprite.image.isNull()) {
            const QRectF glyph = outline.boundingRect();
            const QRectF scaled(glyph.left() * scale.width(), glyph.top() * scale.height(),
                glyph.width() * scale.width(), glyph.height() * scale.height());
            // Flooring and subtracting 1, then adding 3 to the rounded-up size, leaves a pixel of
            // margin so that antialiased edges are not cut; a scaled left of 10.4 gives offset 9.
            sprite.offset
                = QPoint(int(std::floor(scaled.left())) - 1, int(std::floor(scaled.top())) - 1);
            sprite.image = blank(
                QSize(int(std::ceil(scaled.width())) + 3, int(std::ceil(scaled.height())) + 3),
                pixelRatio);
            QPainter draw(&sprite.image);
            draw.setRenderHint(QPainter::Antialiasing);
            // Shifting by -offset before scaling puts the scaled outline inside the image.
            draw.translate(-sprite.offset);
            draw.scale(scale.width(), scale.height());
            draw.fillPath(outline, ink);
        }
        // The pen advance is scaled from the target's left, and since bounds.top() is negative, y
        // lands on the baseline below target's top.
        const QPointF origin(target.left() + (pen - bounds.left()) * scale.width(),
            target.top() - bounds.top() * scale.height());
        // Whole pixels, so that a sprite is copied as drawn and not resampled.
        painter.drawImage(
            QPointF(std::round(origin.x()), std::round(origin.y())) + sprite.offset, sprite.image);
        // The next digit starts after this one's advance.
        pen += advances[std::size_t(digit)];
    }
}

void InkSprites::paintDie(
    QPainter &painter, const QRectF &square, int face, const QColor &ink, qreal pixelRatio)
{
    if (face < 1 || face > 6)
        return;
    // The side is rounded to whole pixels and the six pictures are kept per side, ink and ratio;
    // changing any of them clears them all.
    const int side = int(std::round(std::min(square.width(), square.height())));
    if (side != faceSide || ink.rgba() != faceInk || pixelRatio != faceRatio) {
        faces = {};
        faceSide = side;
        faceInk = ink.rgba();
        faceRatio = pixelRatio;
    }
    QImage &picture = faces[std::size_t(face - 1)];
    if (picture.isNull()) {
        picture = blank(QSize(side, side), pixelRatio);
        QPainter draw(&picture);
        DieFace::paint(draw, QRectF(0, 0, side, side), face, ink);
    }
    const QPointF centre = square.center();
    // The picture is centred on square at a whole-pixel position.
    painter.drawImage(
        QPointF(std::round(centre.x() - side / 2.0), std::round(centre.y() - side / 2.0)), picture);
}
