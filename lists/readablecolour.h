// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Colours that stay readable on their ground, by the contrast ratio of WCAG 2: the relative
// luminances L1 ≥ L2 of two colours give (L1 + 0.05) / (L2 + 0.05), from 1 (the same) to 21
// (black on white). Text asks at least 4.5, lines and bars at least 3.
namespace ReadableColour {

constexpr double textContrast = 4.5;
constexpr double graphicContrast = 3.0;

// The relative luminance of an sRGB colour, from 0 (black) to 1 (white).
double luminance(const QColor &colour);
double contrast(const QColor &a, const QColor &b);
// Whether text on ground should be light rather than dark: white has the larger contrast to it.
bool isDark(const QColor &ground);

// colour itself where it reaches ratio against ground; otherwise the colour of its hue and
// saturation made lighter (on a dark ground) or darker (on a light one), just as far as ratio
// needs, or as far as it goes.
QColor against(const QColor &colour, const QColor &ground, double ratio = textContrast);

} // namespace ReadableColour
