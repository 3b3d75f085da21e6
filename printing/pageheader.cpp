// SPDX-License-Identifier: GPL-3.0-or-later
#include "pageheader.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

namespace {

// A seed, or the word for one a file did not name.
QString seedOf(const SeedStart &start)
{
    // A start the file did not name has no seed to print, so the word stands in its place and the
    // line still reads as a seed.
    return start.known ? QString::number(start.seed) : QStringLiteral("unbekannt");
}

} // namespace

QFont PageHeader::sized(QFont font, double points, bool bold)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString PageHeader::seedText(std::span<const SeedStart> starts, const QString &oneSeed)
{
    // A single start means one seed made every run, so the caller's own wording is used with the
    // seed as %1.
    if (starts.size() == 1)
        return oneSeed.arg(seedOf(starts.front()));
    QStringList parts { QStringLiteral("Startwert %1 ab Lauf %2")
                            .arg(seedOf(starts.back()))
                            .arg(starts.back().firstRun + 1) };
    // Walks back from the latest start so the newer runs come first; each earlier seed covers the
    // runs from its own firstRun + 1 up to the next start's firstRun, 1-based. For starts {5489 at
    // 0, 777 at 2}: "Startwert 777 ab Lauf 3; Lauf 1–2: 5489".
    for (auto k = starts.size() - 1; k > 0; --k) {
        const std::int64_t first = starts[k - 1].firstRun + 1;
        const std::int64_t last = starts[k].firstRun;
        parts << (first == last
                ? QStringLiteral("Lauf %1: %2").arg(first).arg(seedOf(starts[k - 1]))
                : QStringLiteral("Lauf %1–%2: %3").arg(first).arg(last).arg(seedOf(starts[k - 1])));
    }
    return parts.join(QStringLiteral("; "));
}

void PageHeader::paint(QPainter &painter, const QString &title, const QFont &titleFont,
    const QFont &pageFont, int page, int pages)
{
    // The title's ascent puts its baseline just low enough that the text's top touches the top of
    // the page.
    const double baseline = QFontMetricsF(titleFont, painter.device()).ascent();
    painter.setFont(titleFont);
    painter.drawText(QPointF(0, baseline), title);
    const QString pageText = QStringLiteral("Seite %1 von %2").arg(page).arg(pages);
    painter.setFont(pageFont);
    // Right-aligned by placing the text one advance width in from the device's right edge, on the
    // title's baseline.
    painter.drawText(
        QPointF(painter.device()->width()
                - QFontMetricsF(pageFont, painter.device()).horizontalAdvance(pageText),
            baseline),
        pageText);
}
