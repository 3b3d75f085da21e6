// SPDX-License-Identifier: GPL-3.0-or-later
#include "closeglyph.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

void CloseGlyph::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    // Only Disabled takes the disabled colours; Normal, Active and Selected all paint with the
    // active group, and the state is ignored.
    const QPalette::ColorGroup group
        = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    // The smaller side is used so that the cross stays square in a rectangle that is not square.
    const qreal side = qMin(rect.width(), rect.height());
    // The cross fills the middle of the square, with strokes an eighth of it wide.
    const qreal reach = side * 0.3;
    // At side 16 the reach is 4.8, so each stroke spans 9.6 px and the pen is 2 px wide; below
    // side 12 the width stays at 1.5.
    const QPointF centre = QRectF(rect).center();
    // Saving and restoring hands the caller's painter back with its own pen and hints.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QGuiApplication::palette().color(group, QPalette::ButtonText),
        qMax<qreal>(1.5, side / 8), Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(centre + QPointF(-reach, -reach), centre + QPointF(reach, reach));
    painter->drawLine(centre + QPointF(-reach, reach), centre + QPointF(reach, -reach));
    painter->restore();
}

QPixmap CloseGlyph::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap glyph(size);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return glyph;
}

QIconEngine *CloseGlyph::clone() const
{
    // CloseGlyph has no fields, so a plain copy is an equal engine.
    return new CloseGlyph(*this);
}

QString CloseGlyph::key() const
{
    return QStringLiteral("CloseGlyph");
}
