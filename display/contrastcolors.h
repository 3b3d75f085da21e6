// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QPalette;

// The two colours of the Großanzeige: a background and an ink that contrast by at least 7:1
// (the contrast ratio of relative luminances, (L1 + 0.05) / (L2 + 0.05)), read from across a
// room. The palette's own window and text colours where they do; otherwise the palette's
// background with black or white, whichever contrasts more; and black on white or white on black
// where neither reaches 7:1 on that background.
class ContrastColors
{
public:
    static constexpr double least = 7.0;

    static ContrastColors of(const QPalette &palette);
    // The contrast ratio of two colours, from 1 (alike) to 21 (black and white).
    static double ratio(const QColor &one, const QColor &other);
    // The relative luminance of an sRGB colour, from 0 (black) to 1 (white).
    static double luminance(const QColor &color);

    QColor background;
    QColor ink;
};
