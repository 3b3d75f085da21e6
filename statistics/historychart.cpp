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

HistoryChart::HistoryChart(QWidget *parent)
    : ChartView(parent)
    , draws(new QLogValueAxis)
    , shares(new QValueAxis)
{
    QChart *drawing = chart();
    drawing->addAxis(draws, Qt::AlignBottom);
    drawing->addAxis(shares, Qt::AlignLeft);
    draws->setBase(10);
    draws->setLabelFormat(QStringLiteral("%.0f"));
    draws->setMinorTickCount(-1);
    drawing->setLocale(QLocale(QLocale::German, QLocale::Germany));
    drawing->setLocalizeNumbers(true);
    drawing->legend()->setAlignment(Qt::AlignBottom);
    drawing->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing);
    setAccessibleName(QStringLiteral("Verlauf"));
    colourFor(palette());
}

QColor HistoryChart::valueColour(int index) const
{
    // Twelve colours told apart also by most colour-blind eyes, none of them the black of the
    // fair line or the grey of the band; on a dark ground each as light as a line needs.
    static const QRgb colours[ShareHistory::maxGroups] = { 0xE69F00, 0x56B4E9, 0x009E73, 0xD55E00,
        0x0072B2, 0xCC79A7, 0x882255, 0x44AA99, 0x332288, 0x999933, 0x117733, 0xAA4499 };
    const QColor colour(colours[index % ShareHistory::maxGroups]);
    return isDark() ? ReadableColour::against(colour, ground(), ReadableColour::graphicContrast)
                    : colour;
}

QPen HistoryChart::fairPen() const
{
    return QPen(ink(), 1.5, Qt::DashLine);
}

QColor HistoryChart::bandColour() const
{
    if (!isDark())
        return QColor(120, 120, 120, 60);
    QColor shade = ink();
    shade.setAlpha(60);
    return shade;
}

void HistoryChart::colourSeries()
{
    for (int v = 0; v < int(values.size()); ++v)
        values[v]->setPen(QPen(valueColour(v), 2));
    for (QLineSeries *fair : fairs)
        fair->setPen(fairPen());
    for (QAreaSeries *band : bands) {
        band->setPen(Qt::NoPen);
        band->setBrush(bandColour());
    }
    showBandMarkers();
}

void HistoryChart::showBandMarkers()
{
    for (int f = 0; f < int(bands.size()); ++f)
        for (auto *marker : chart()->legend()->markers(bands[f]))
            marker->setVisible(f == 0 && bandShown);
}

QString HistoryChart::groupName(const ShareHistory::Group &group)
{
    return group.lowest == group.highest
        ? QString::number(group.lowest)
        : QString::number(group.lowest) + QStringLiteral("–") + QString::number(group.highest);
}

void HistoryChart::setSeriesCount(int valueCount, int fairCount)
{
    QChart *drawing = chart();
    const auto attach = [this, drawing](QAbstractSeries *series) {
        drawing->addSeries(series);
        series->attachAxis(draws);
        series->attachAxis(shares);
    };
    // The bands first, so that the lines are drawn over them.
    while (bands.size() > fairCount) {
        drawing->removeSeries(bands.last());
        delete bands.takeLast();
        drawing->removeSeries(fairs.last());
        delete fairs.takeLast();
    }
    while (values.size() > valueCount) {
        drawing->removeSeries(values.last());
        delete values.takeLast();
    }
    while (bands.size() < fairCount) {
        auto *band = new QAreaSeries(new QLineSeries, new QLineSeries);
        band->setName(QStringLiteral("95-%-Band"));
        band->setPen(Qt::NoPen);
        band->setBrush(bandColour());
        attach(band);
        bands << band;
    }
    while (fairs.size() < fairCount) {
        auto *fair = new QLineSeries;
        fair->setPen(fairPen());
        attach(fair);
        fairs << fair;
    }
    while (values.size() < valueCount) {
        auto *value = new QLineSeries;
        attach(value);
        value->setPen(QPen(valueColour(int(values.size())), 2));
        values << value;
    }
}

void HistoryChart::setHistory(const ShareHistory &history, bool withBand)
{
    const Measure measure = history.measure();
    const bool runLengths = measure == Measure::MeanRunLength;
    const auto points = history.points();
    const auto &groups = history.groups();
    const int groupCount = int(groups.size());
    // Shares in per cent; the mean run length as it is.
    const double scale = runLengths ? 1.0 : 100.0;

    // One fair line (and band) for each group whose fair value differs from the groups before:
    // one for a single range of equal groups.
    QList<int> fairGroups;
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
    if (points.empty())
        fairGroups.clear();
    setSeriesCount(points.empty() ? 0 : groupCount, int(fairGroups.size()));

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
        QList<QPointF> fair, upper, lower;
        for (const auto &point : points) {
            const double x = double(point.count);
            const double p = ShareHistory::fairValue(point, g, measure);
            const double half = ShareHistory::halfBand(point, g, measure);
            fair << QPointF(x, scale * p);
            upper << QPointF(x, scale * (runLengths ? p + half : std::min(1.0, p + half)));
            lower << QPointF(x, scale * std::max(0.0, p - half));
        }
        fairs[f]->replace(fair);
        fairs[f]->setName(runLengths ? QStringLiteral("Fairer Würfel: 6")
                : fairGroups.size() == 1
                ? QStringLiteral("Fairer Anteil")
                : QStringLiteral("Fairer Anteil ") + groupName(groups[std::size_t(g)]));
        bands[f]->upperSeries()->replace(withBand ? upper : QList<QPointF>());
        bands[f]->lowerSeries()->replace(withBand ? lower : QList<QPointF>());
        bands[f]->setVisible(withBand);
    }
    bandShown = withBand;
    showBandMarkers();

    const double last = points.empty() ? 1.0 : double(points.back().count);
    draws->setRange(1, std::max(2.0, last));
    const int dice = history.dice().value_or(1);
    draws->setTitleText(runLengths ? QStringLiteral("Durchläufe")
            : dice > 1             ? QStringLiteral("Ziehungen (Summen von %1 Würfeln)").arg(dice)
                                   : QStringLiteral("Ziehungen"));
    if (!runLengths && highest * 1.05 >= 100) {
        // No share passes 100 %.
        shares->setRange(0, 100);
        shares->setTickCount(6);
    } else {
        shares->setRange(0, highest > 0 ? highest * 1.05 : 1);
        shares->applyNiceNumbers();
    }
    const double step = (shares->max() - shares->min()) / std::max(1, shares->tickCount() - 1);
    shares->setLabelFormat(step >= 1 ? QStringLiteral("%.0f")
            : step >= 0.1            ? QStringLiteral("%.1f")
                                     : QStringLiteral("%.2f"));
    shares->setTitleText(
        runLengths ? QStringLiteral("Mittlere Lauflänge") : QStringLiteral("Anteil in %"));
    setAccessibleDescription(points.empty() ? QStringLiteral("Liniendiagramm, noch ohne Zeilen.")
                                            : describe(history, points.back(), withBand));
}

QString HistoryChart::describe(
    const ShareHistory &history, const ShareHistory::Point &last, bool withBand) const
{
    const Measure measure = history.measure();
    const auto inBand = [&](int g) {
        const double value = ShareHistory::value(last, g, measure);
        const double fair = ShareHistory::fairValue(last, g, measure);
        return std::abs(value - fair) <= ShareHistory::halfBand(last, g, measure);
    };
    const auto bandText = [&](int g, double scale, int places, const QString &unit) {
        const double fair = ShareHistory::fairValue(last, g, measure);
        const double half = ShareHistory::halfBand(last, g, measure);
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
            + QStringLiteral(" des 95-%-Bandes von %1 um den Wert 6 eines fairen Würfels.")
                  .arg(bandText(0, 1.0, 2, QString()));
    }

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
        text += g + 1 < int(groups.size()) ? QStringLiteral(";") : QStringLiteral(".");
    }
    return text;
}
