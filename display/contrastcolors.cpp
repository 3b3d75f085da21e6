// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrastcolors.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double ContrastColors::luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

double ContrastColors::ratio(const QColor &one, const QColor &other)
{
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ContrastColors ContrastColors::of(const QPalette &palette)
{
    // Colours drawn opaque: a translucent window colour would let whatever lies beneath decide.
    QColor background = palette.color(QPalette::Active, QPalette::Window);
    background.setAlpha(255);
    QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
    ink.setAlpha(255);
    if (ratio(ink, background) >= least)
        return { background, ink };
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor plain = ratio(black, background) >= ratio(white, background) ? black : white;
    if (ratio(plain, background) >= least)
        return { background, plain };
    return plain == black ? ContrastColors { white, black } : ContrastColors { black, white };
}
