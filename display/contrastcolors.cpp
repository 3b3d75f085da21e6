// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrastcolors.h"

#include "readablecolour.h"

#include <QPalette>

#include <algorithm>

double ContrastColors::luminance(const QColor &color)
{
    return ReadableColour::luminance(color);
}

double ContrastColors::ratio(const QColor &one, const QColor &other)
{
    return ReadableColour::contrast(one, other);
}

ContrastColors ContrastColors::of(const QPalette &palette)
{
    // Colours drawn opaque: a translucent window colour would let whatever lies beneath decide.
    QColor background = palette.color(QPalette::Active, QPalette::Window);
    background.setAlpha(255);
    QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
    ink.setAlpha(255);
    // The palette's own pair stands when it reaches least; black on white, for example, gives 21.
    if (ratio(ink, background) >= least)
        return { background, ink };
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On a grey of luminance 0.2, black gives (0.2 + 0.05) / 0.05 = 5 and white (1 + 0.05) / 0.25
    // = 4.2, so black is chosen, and since 5 is below 7 the last line decides.
    const QColor plain = ratio(black, background) >= ratio(white, background) ? black : white;
    if (ratio(plain, background) >= least)
        return { background, plain };
    // The background gives way instead: the chosen plain ink stays, and the opposite plain colour
    // goes behind it, at 21:1.
    return plain == black ? ContrastColors { white, black } : ContrastColors { black, white };
}
