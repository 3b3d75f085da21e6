// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "seedstart.h"

#include <QString>

#include <span>

class QFont;
class QPainter;

// What printouts and the statistics window say in the same words, and the head of a printed page.
namespace PageHeader {

// Which seeds runs came from, the latest first: oneSeed with %1 the seed while one seed made them
// all, "Startwert 777 ab Lauf 3; Lauf 1–2: 5489" once it changed. starts are in order of
// firstRun, the first at run 0.
QString seedText(std::span<const SeedStart> starts, const QString &oneSeed);

// font at a size of points, bold or not: the fonts that printed pages are set in.
QFont sized(QFont font, double points, bool bold = false);

// Paints title at the top left of the page in titleFont and "Seite page von pages" at the top
// right in pageFont, on the title's baseline.
void paint(QPainter &painter, const QString &title, const QFont &titleFont, const QFont &pageFont,
    int page, int pages);

} // namespace PageHeader
