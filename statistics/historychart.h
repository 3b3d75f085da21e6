// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sharehistory.h"

#include "chartview.h"

#include <optional>
#include <vector>

class QAreaSeries;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

// The "Verlauf": how each number's share of the draws so far (or the mean run length) settled,
// against the number of draws on a logarithmic axis; the fair value as a dashed line and the
// band in which a fair draw stays 95 % of the time, shaded around it. Each line keeps the colour
// of its number (or group) whatever else the chart shows, and the legend names the lines alone:
// the dashed lines and the band are told in key(). Of many groups one band is shaded at a time,
// the chosen group's (the first, or the one clicked in the legend) or the one the mouse is on in
// the legend; stacked, the bands of eleven sums would hide each other and the lines.
class HistoryChart : public ChartView
{
    Q_OBJECT

public:
    explicit HistoryChart(QWidget *parent = nullptr);

    // Shows history; withBand draws the band (it holds for independent draws only).
    void setHistory(const ShareHistory &history, bool withBand);

    // The group whose band is shaded, or -1 without a band.
    int bandGroup() const;
    // What the dashed lines and the band stand for, in a sentence or two; empty without points.
    QString key() const;

signals:
    // The band moved to another group; key() tells which.
    void bandMoved();

protected:
    void colourSeries() override;

private:
    // The colours of the lines, the fair lines and the band.
    QColor valueColour(int group) const;
    QPen fairPen() const;
    QColor bandColour() const;
    // The band's colour as it shows on the chart's ground.
    QColor bandOnGround() const;
    // Only the lines' legend entries, each in its line's colour; the chosen line drawn wider.
    void colourLegend();
    void showBand();
    // A group's name in the legend and the description: "3", or "100–199".
    static QString groupName(const ShareHistory::Group &group);
    void setSeriesCount(int values, int fairs);
    QString describe(
        const ShareHistory &history, const ShareHistory::Point &last, bool withBand) const;

    QLogValueAxis *draws;
    QValueAxis *shares;
    QList<QLineSeries *> values;
    QList<QLineSeries *> fairs;
    QAreaSeries *band;
    // What is shown, kept to shade another group's band.
    ShareHistory::Measure measure = ShareHistory::Measure::Shares;
    std::vector<ShareHistory::Group> groups;
    std::vector<ShareHistory::Point> points;
    // Per line: the colour it keeps, picked by its lowest number.
    QList<int> colourKeys;
    bool bandShown = false;
    // The lowest number of the group chosen in the legend, and the line the mouse is on there.
    std::optional<int> chosen;
    int hovered = -1;
};
