// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIconEngine>

// The close button's glyph: a cross drawn in the palette's button text colour, at whatever size
// and pixel ratio it is asked for. It is painted, not read: looking up the desktop theme's close
// icon reads the icon themes' index files and decodes images, which cost the start-up more than
// building the rest of the window.
class CloseGlyph : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    // On a transparent ground; the engine's default would leave the new pixmap's memory as it is.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
};
