// SPDX-License-Identifier: GPL-3.0-or-later
#include "readablecolour.h"

#include <algorithm>
#include <cmath>

namespace {

// Inverse of the sRGB transfer curve for a channel from 0 to 1: low channels are linear, the rest
// follow the power curve, so 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double ReadableColour::luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

double ReadableColour::contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The ratio is the same whichever argument is lighter, and the 0.05 keeps the divisor above
    // zero for black: black on white gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool ReadableColour::isDark(const QColor &ground)
{
    return contrast(ground, Qt::white) > contrast(ground, Qt::black);
}

QColor ReadableColour::against(const QColor &colour, const QColor &ground, double ratio)
{
    if (contrast(colour, ground) >= ratio)
        return colour;
    // Lightness runs from the colour's own towards white or black; the least one that reaches
    // the ratio is found by halving, among the 8-bit colours a screen shows.
    const QColor hsl = colour.toHsl();
    const bool lighter = isDark(ground);
    // Rounding through rgba() makes each trial the 8-bit colour that is actually shown.
    const auto at = [&](double lightness) {
        return QColor::fromRgba(
            QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness), hsl.alphaF())
                .rgba());
    };
    double reaching = lighter ? 1.0 : 0.0;
    // Where even white or black falls short, the extreme is the best this hue and saturation can
    // do.
    if (contrast(at(reaching), ground) < ratio)
        return at(reaching);
    double missing = hsl.lightnessF();
    // Throughout the loop, reaching meets the ratio and missing does not (it starts at the
    // colour's own lightness, which failed the first check). Each of the 24 steps halves the gap
    // between them.
    for (int step = 0; step < 24; ++step) {
        const double middle = (reaching + missing) / 2;
        (contrast(at(middle), ground) >= ratio ? reaching : missing) = middle;
    }
    return at(reaching);
}
