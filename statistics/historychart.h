// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sharehistory.h"

#include "chartview.h"

class QAreaSeries;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

// The "Verlauf": how each number's share of the draws so far (or the mean run length) settled,
// against the number of draws on a logarithmic axis; the fair value as a dashed line and the
// band in which a fair draw stays 95 % of the time, shaded around it.
class HistoryChart : public ChartView
{
    Q_OBJECT

public:
    explicit HistoryChart(QWidget *parent = nullptr);

    // Shows history; withBand draws the band (it holds for independent draws only).
    void setHistory(const ShareHistory &history, bool withBand);

protected:
    void colourSeries() override;

private:
    // The colours of the lines, the fair lines and the band.
    QColor valueColour(int index) const;
    QPen fairPen() const;
    QColor bandColour() const;
    // Legend entries for a band once, while it is drawn.
    void showBandMarkers();
    // A group's name in the legend and the description: "3", or "100–199".
    static QString groupName(const ShareHistory::Group &group);
    void setSeriesCount(int values, int fairs);
    QString describe(
        const ShareHistory &history, const ShareHistory::Point &last, bool withBand) const;

    QLogValueAxis *draws;
    QValueAxis *shares;
    QList<QLineSeries *> values;
    QList<QLineSeries *> fairs;
    QList<QAreaSeries *> bands;
    bool bandShown = false;
};
