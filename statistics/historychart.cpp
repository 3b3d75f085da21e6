// SPDX-License-Identifier: GPL-3.0-or-later
#include "historychart.h"

#include "germannumbers.h"
#include "readablecolour.h"

#include <QAreaSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using Measure = ShareHistory::Measure;

// Builds only the axes and the band; the value and fair lines are made later in setSeriesCount,
// once setHistory knows how many groups there are.
HistoryChart::HistoryChart(QWidget *parent)
    : ChartView(parent)
    // Each part belongs to the view until the chart takes it over, so that none is lost when
    // building the next one runs out of memory.
    , draws(new QLogValueAxis(this))
    , shares(new QValueAxis(this))
    , band(new QAreaSeries(this))
{
    QChart *drawing = chart();
    drawing->addAxis(draws, Qt::AlignBottom);
    drawing->addAxis(shares, Qt::AlignLeft);
    // The band's edges belong to the band: an area series does not delete the lines it spans.
    band->setUpperSeries(new QLineSeries(band));
    band->setLowerSeries(new QLineSeries(band));
    band->setName(QStringLiteral("95-%-Band"));
    // Added first, so that the lines are drawn over it.
    drawing->addSeries(band);
    band->attachAxis(draws);
    band->attachAxis(shares);
    // The band stays hidden until showBand finds a group to shade.
    band->setVisible(false);
    // Decade ticks with whole-number labels, so the draw counts read 1, 10, 100, and so on.
    draws->setBase(10);
    draws->setLabelFormat(QStringLiteral("%.0f"));
    draws->setMinorTickCount(-1);
    // Axis labels follow the German locale, so the share axis shows decimal commas.
    drawing->setLocale(QLocale(QLocale::German, QLocale::Germany));
    drawing->setLocalizeNumbers(true);
    drawing->legend()->setAlignment(Qt::AlignBottom);
    drawing->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing);
    setAccessibleName(QStringLiteral("Verlauf"));
    colourFor(palette());
}

// group is a line's index in values; its colour comes from colourKeys rather than from that index,
// so a number keeps its colour.
QColor HistoryChart::valueColour(int group) const
{
    // Twelve colours told apart also by most colour-blind eyes, none of them the black of the
    // fair line or the grey of the band. A number keeps its colour whichever others are shown
    // beside it; each is made as dark (or, on a dark ground, as light) as a line needs to stand
    // out from the band it crosses and the ground beside it.
    static const QRgb colours[ShareHistory::maxGroups] = { 0xE69F00, 0x56B4E9, 0x009E73, 0xD55E00,
        0x0072B2, 0xCC79A7, 0x882255, 0x44AA99, 0x332288, 0x999933, 0x117733, 0xAA4499 };
    // Without a key, the index itself picks the colour; the modulo wraps, so key 13 takes the
    // second colour.
    const int key = group < int(colourKeys.size()) ? colourKeys[group] : group;
    const QColor colour(colours[key % ShareHistory::maxGroups]);
    // A little above a line's contrast: the lightened or darkened channels are rounded.
    return ReadableColour::against(colour, bandOnGround(), ReadableColour::graphicContrast + 0.05);
}

QPen HistoryChart::fairPen() const
{
    // Dashed in the theme's ink, and thinner than the value lines, which are 2 or 3.5 wide.
    return QPen(ink(), 1.5, Qt::DashLine);
}

QColor HistoryChart::bandColour() const
{
    // Light themes get a translucent mid-grey; dark themes get the ink at low alpha, so the band
    // shows on either ground.
    if (!isDark())
        return QColor(120, 120, 120, 60);
    QColor shade = ink();
    shade.setAlpha(40);
    return shade;
}

// Blends the band colour over the ground by its alpha, channel by channel, giving the colour the
// lines must contrast with. The light grey at alpha 60/255 ≈ 0.235 over white gives 120 × 0.235 +
// 255 × 0.765 ≈ 223 per channel.
QColor HistoryChart::bandOnGround() const
{
    const QColor shade = bandColour();
    const QColor under = ground();
    const double alpha = shade.alphaF();
    const auto mix
        = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(float(mix(shade.redF(), under.redF())),
        float(mix(shade.greenF(), under.greenF())), float(mix(shade.blueF(), under.blueF())));
}

// Re-applies the pens and brushes taken from ink and ground; the value lines get theirs in
// colourLegend.
void HistoryChart::colourSeries()
{
    for (QLineSeries *fair : fairs)
        fair->setPen(fairPen());
    // The band has no outline, only its fill.
    band->setPen(Qt::NoPen);
    band->setBrush(bandColour());
    colourLegend();
}

void HistoryChart::colourLegend()
{
    // Where the groups have bands of their own, the line of the band shown is drawn wider.
    const int current = fairs.size() > 1 ? bandGroup() : -1;
    // current stays -1 with a single fair line: that one band serves every group, so no line is
    // singled out.
    for (int v = 0; v < int(values.size()); ++v) {
        const QColor colour = valueColour(v);
        values[v]->setPen(QPen(colour, v == current ? 3.5 : 2));
        for (QLegendMarker *marker : chart()->legend()->markers(values[v])) {
            marker->setBrush(colour);
            marker->setPen(QPen(colour));
        }
    }
    // key() explains the fair lines and the band, so their legend entries are hidden.
    QList<QAbstractSeries *> unnamed(fairs.begin(), fairs.end());
    unnamed << band;
    for (QAbstractSeries *series : unnamed)
        for (QLegendMarker *marker : chart()->legend()->markers(series))
            marker->setVisible(false);
}

// The order of priority is the line hovered in the legend, then the group whose lowest number was
// clicked, then the first group.
int HistoryChart::bandGroup() const
{
    if (!bandShown || points.empty() || groups.empty())
        return -1;
    if (hovered >= 0 && hovered < int(groups.size()))
        return hovered;
    // chosen holds a lowest number rather than an index, so a click survives a new history with
    // other groups; if no group starts at that number, the first group is used.
    for (int g = 0; g < int(groups.size()); ++g)
        if (chosen && groups[std::size_t(g)].lowest == *chosen)
            return g;
    return 0;
}

// Rebuilds the band's two edges for the group from bandGroup(); when there is no group, it empties
// the edges and hides the band.
void HistoryChart::showBand()
{
    const int g = bandGroup();
    QList<QPointF> upper, lower;
    if (g >= 0) {
        const bool runLengths = measure == Measure::MeanRunLength;
        const double scale = runLengths ? 1.0 : 100.0;
        for (const auto &point : points) {
            const double x = double(point.count);
            const double p = ShareHistory::fairValue(point, g, measure);
            const double half = ShareHistory::halfBand(point, g, measure);
            // Shares are clipped to 0–100 %, the run length only at 0: with p = 0.1667 and half =
            // 0.05, the edges lie at 21.67 and 11.67 %.
            upper << QPointF(x, scale * (runLengths ? p + half : std::min(1.0, p + half)));
            lower << QPointF(x, scale * std::max(0.0, p - half));
        }
    }
    band->upperSeries()->replace(upper);
    band->lowerSeries()->replace(lower);
    band->setVisible(g >= 0);
    colourLegend();
    // Emitted on every call, even when the group is unchanged, so listeners re-read key().
    emit bandMoved();
}

QString HistoryChart::key() const
{
    if (points.empty())
        return {};
    // Run lengths have a single line and a single fair value, so their text names no group.
    if (measure == Measure::MeanRunLength)
        return bandShown ? QStringLiteral("Gestrichelt: die mittlere Lauflänge 6 eines fairen "
                                          "Würfels; grau hinterlegt: das 95-%-Band um sie.")
                         : QStringLiteral("Gestrichelt: die mittlere Lauflänge 6 eines fairen Würfels.");
    const QString dashed = fairs.size() > 1 ? QStringLiteral("Gestrichelt: die fairen Anteile.")
                                            : QStringLiteral("Gestrichelt: der faire Anteil.");
    const int g = bandGroup();
    if (g < 0)
        return dashed;
    // One fair line serves every group here, so the band needs no group name.
    if (fairs.size() <= 1)
        return dashed + QStringLiteral(" Grau hinterlegt: das 95-%-Band um ihn.");
    return dashed
        + QStringLiteral(" Grau hinterlegt: das 95-%-Band um den fairen Anteil von %1; ein "
                         "Klick auf einen Eintrag der Legende zeigt dessen Band.")
              .arg(groupName(groups[std::size_t(g)]));
}

// Uses plain digits from QString::number, without German thousands dots.
QString HistoryChart::groupName(const ShareHistory::Group &group)
{
    return group.lowest == group.highest
        ? QString::number(group.lowest)
        : QString::number(group.lowest) + QStringLiteral("–") + QString::number(group.highest);
}

// Removes surplus fair and value lines from the end before adding new ones, so the lines that stay
// keep their index and their legend connections.
void HistoryChart::setSeriesCount(int valueCount, int fairCount)
{
    QChart *drawing = chart();
    const auto attach = [this, drawing](QAbstractSeries *series) {
        drawing->addSeries(series);
        series->attachAxis(draws);
        series->attachAxis(shares);
    };
    while (fairs.size() > fairCount) {
        // removeSeries hands the series back to the caller, so it is deleted here.
        drawing->removeSeries(fairs.last());
        delete fairs.takeLast();
    }
    while (values.size() > valueCount) {
        drawing->removeSeries(values.last());
        delete values.takeLast();
    }
    while (fairs.size() < fairCount) {
        auto *fair = new QLineSeries(this);
        fair->setPen(fairPen());
        attach(fair);
        fairs << fair;
    }
    // A series gets its legend markers when it is added to the chart, so the connections below are
    // made only after attach.
    while (values.size() < valueCount) {
        auto *value = new QLineSeries(this);
        attach(value);
        values << value;
        // Pointing at a line's legend entry shades its band; a click keeps it there.
        for (QLegendMarker *marker : drawing->legend()->markers(value)) {
            connect(marker, &QLegendMarker::hovered, this, [this, value](bool on) {
                // The index is looked up from the captured series pointer when the signal arrives.
                const int g = int(values.indexOf(value));
                // Leaving clears hovered only if it still names this line, so a leave that arrives
                // after entering another entry does not undo that entry.
                if (on)
                    hovered = g;
                else if (hovered == g)
                    hovered = -1;
                showBand();
            });
            connect(marker, &QLegendMarker::clicked, this, [this, value] {
                const int g = int(values.indexOf(value));
                // Stores the group's lowest number, which bandGroup matches against the groups of
                // later histories.
                if (g >= 0 && g < int(groups.size()))
                    chosen = groups[std::size_t(g)].lowest;
                showBand();
            });
        }
    }
}

// Keeps measure, points and groups for showBand, sizes the series to the groups and fills them,
// then sets both axes and the description.
void HistoryChart::setHistory(const ShareHistory &history, bool withBand)
{
    measure = history.measure();
    const bool runLengths = measure == Measure::MeanRunLength;
    points = history.points();
    groups = history.groups();
    const int groupCount = int(groups.size());
    // Shares in per cent; the mean run length as it is.
    const double scale = runLengths ? 1.0 : 100.0;

    // One fair line for each group whose fair value differs from the groups before: one for a
    // single range of equal groups.
    QList<int> fairGroups;
    // Compares each group's fair values at every point with the groups already kept, within 1e-12;
    // groups whose fair values are equal share one dashed line.
    for (int g = 0; g < groupCount; ++g) {
        const bool same = std::any_of(fairGroups.begin(), fairGroups.end(), [&](int other) {
            return std::all_of(points.begin(), points.end(), [&](const auto &point) {
                return std::abs(ShareHistory::fairValue(point, g, measure)
                           - ShareHistory::fairValue(point, other, measure))
                    < 1e-12;
            });
        });
        if (!same)
            fairGroups << g;
    }
    // With no points, every later group counts as equal to the first, since all_of holds on an
    // empty range; no fair line is wanted then, so the list is emptied.
    if (points.empty())
        fairGroups.clear();
    // A line's colour follows its lowest number, or its group's place counted from 0 where
    // groups hold several numbers: the sum 7 has one colour for two dice and for three.
    colourKeys.clear();
    // A single number is its own key. For groups of width w, the key is lowest / w, so 100–199 in
    // groups of 100 gets key 1. Run lengths have one line, with key 0.
    for (const auto &group : groups)
        colourKeys << (runLengths ? 0
                : groups.front().lowest == groups.front().highest
                ? int(group.lowest)
                : int(group.lowest) / (groups.front().highest - groups.front().lowest + 1));
    // No points means no value lines; fair lines are made only for the distinct groups found.
    setSeriesCount(points.empty() ? 0 : groupCount, int(fairGroups.size()));

    // The run-length axis reaches at least twice the fair run length, so the fair line sits at or
    // below about the middle.
    double highest = runLengths ? 2 * ShareHistory::fairRunLength : 0;
    for (int g = 0; g < int(values.size()); ++g) {
        // Appended point by point, without reserve(): Qt's reserve leaves a list without room
        // when memory runs out instead of raising, and the appends then write through null.
        QList<QPointF> line;
        for (const auto &point : points) {
            const double y = scale * ShareHistory::value(point, g, measure);
            line << QPointF(double(point.count), y);
            highest = std::max(highest, y);
        }
        values[g]->replace(line);
        values[g]->setName(
            runLengths ? QStringLiteral("Mittlere Lauflänge") : groupName(groups[std::size_t(g)]));
    }
    for (int f = 0; f < int(fairGroups.size()); ++f) {
        const int g = fairGroups[f];
        QList<QPointF> fair;
        for (const auto &point : points)
            fair << QPointF(
                double(point.count), scale * ShareHistory::fairValue(point, g, measure));
        fairs[f]->replace(fair);
        fairs[f]->setName(runLengths ? QStringLiteral("Fairer Würfel: 6")
                : fairGroups.size() == 1
                ? QStringLiteral("Fairer Anteil")
                : QStringLiteral("Fairer Anteil ") + groupName(groups[std::size_t(g)]));
    }
    // Long names of groups share the room beside the chart rather than the width under it.
    const bool longNames = std::any_of(groups.begin(), groups.end(),
        [](const auto &group) { return groupName(group).size() > 5; });
    // A name longer than five characters, such as "100–199", moves the legend to the right.
    chart()->legend()->setAlignment(longNames ? Qt::AlignRight : Qt::AlignBottom);
    bandShown = withBand;
    // A hovered line that no longer exists is forgotten before the band is redrawn.
    if (hovered >= int(values.size()))
        hovered = -1;
    showBand();

    const double last = points.empty() ? 1.0 : double(points.back().count);
    // The log axis needs a positive range of some width: it starts at 1 and reaches at least 2,
    // even with no points.
    draws->setRange(1, std::max(2.0, last));
    const int dice = history.dice().value_or(1);
    draws->setTitleText(runLengths ? QStringLiteral("Durchläufe")
            : dice > 1             ? QStringLiteral("Ziehungen (Summen von %1 Würfeln)").arg(dice)
                                   : QStringLiteral("Ziehungen"));
    // If the top, with its 5 % headroom, would reach 100 %, the axis is fixed at 0–100 in steps of
    // 20.
    if (!runLengths && highest * 1.05 >= 100) {
        // No share passes 100 %.
        shares->setRange(0, 100);
        shares->setTickCount(6);
    } else {
        // applyNiceNumbers rounds the range and the tick count; an all-zero history still gets a
        // range of 0 to 1.
        shares->setRange(0, highest > 0 ? highest * 1.05 : 1);
        shares->applyNiceNumbers();
    }
    // The tick step picks the decimals: 0–20 in five ticks steps by 5 and shows "%.0f", while
    // 0–0.5 in six ticks steps by 0.1 and shows one place.
    const double step = (shares->max() - shares->min()) / std::max(1, shares->tickCount() - 1);
    shares->setLabelFormat(step >= 1 ? QStringLiteral("%.0f")
            : step >= 0.1            ? QStringLiteral("%.1f")
                                     : QStringLiteral("%.2f"));
    shares->setTitleText(
        runLengths ? QStringLiteral("Mittlere Lauflänge") : QStringLiteral("Anteil in %"));
    setAccessibleDescription(points.empty() ? QStringLiteral("Liniendiagramm, noch ohne Zeilen.")
                                            : describe(history, points.back(), withBand));
}

// last is the final point; each line's value there is set against its fair value and, with
// withBand, against its band.
QString HistoryChart::describe(
    const ShareHistory &history, const ShareHistory::Point &last, bool withBand) const
{
    const Measure measure = history.measure();
    const auto inBand = [&](int g) {
        const double value = ShareHistory::value(last, g, measure);
        const double fair = ShareHistory::fairValue(last, g, measure);
        // A value is inside the band when its distance from the fair value is at most the half
        // width.
        return std::abs(value - fair) <= ShareHistory::halfBand(last, g, measure);
    };
    const auto bandText = [&](int g, double scale, int places, const QString &unit) {
        const double fair = ShareHistory::fairValue(last, g, measure);
        const double half = ShareHistory::halfBand(last, g, measure);
        // Only shares are capped at 1 at the top; both edges are floored at 0, as in showBand.
        const double top = measure == Measure::Shares ? std::min(1.0, fair + half) : fair + half;
        return QStringLiteral("%1 bis %2%3")
            .arg(GermanNumbers::decimals(scale * std::max(0.0, fair - half), places),
                GermanNumbers::decimals(scale * top, places), unit);
    };

    if (measure == Measure::MeanRunLength) {
        QString text = QStringLiteral("Liniendiagramm: die mittlere Lauflänge der bisherigen "
                                      "Durchläufe gegen ihre Anzahl (logarithmisch). Nach %1 "
                                      "Durchläufen liegt sie bei %2, ")
                           .arg(GermanNumbers::whole(last.count),
                               GermanNumbers::decimals(ShareHistory::value(last, 0, measure), 2));
        text += inBand(0) ? QStringLiteral("innerhalb") : QStringLiteral("außerhalb");
        return text
            + QStringLiteral(" des 95-%-Bandes von %1 um die mittlere Lauflänge 6 eines fairen Würfels.")
                  .arg(bandText(0, 1.0, 2, QString()));
    }

    // The first group's width decides whether the text speaks of numbers or of groups of numbers.
    QString text = QStringLiteral("Liniendiagramm: der Anteil jeder %1 an den bisherigen "
                                  "Ziehungen gegen deren Anzahl (logarithmisch). Nach %2 "
                                  "Ziehungen:")
                       .arg(history.groups().front().lowest == history.groups().front().highest
                               ? QStringLiteral("Zahl")
                               : QStringLiteral("Gruppe von Zahlen"),
                           GermanNumbers::whole(last.count));
    const auto &groups = history.groups();
    for (int g = 0; g < int(groups.size()); ++g) {
        text += QStringLiteral(" %1 bei %2 %, ")
                    .arg(groupName(groups[std::size_t(g)]),
                        GermanNumbers::decimals(100 * ShareHistory::value(last, g, measure), 1));
        if (withBand)
            text += (inBand(g) ? QStringLiteral("innerhalb") : QStringLiteral("außerhalb"))
                + QStringLiteral(" des Bandes von ") + bandText(g, 100.0, 1, QStringLiteral(" %"));
        else
            text += QStringLiteral("fair wären ")
                + GermanNumbers::decimals(100 * ShareHistory::fairValue(last, g, measure), 1)
                + QStringLiteral(" %");
        // Groups are separated by semicolons, and the last one ends with a full stop.
        text += g + 1 < int(groups.size()) ? QStringLiteral(";") : QStringLiteral(".");
    }
    return text;
}
