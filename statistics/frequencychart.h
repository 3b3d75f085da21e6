// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chartview.h"

#include <cstdint>

class FrequencyModel;
class FrequencyTable;
class QCategoryAxis;
class QString;
class QBarSet;
class QLineSeries;
class QValueAxis;

// The frequency table as a bar chart, the expected counts as a line over the bars. Wide ranges
// are grouped into bins of 10, 100 or 1000 numbers, so that at most 100 bars are drawn. Up to
// maxLabels bars each bear their label; more bear one every 2, 5, 10, … bars, a single number
// under its bar and a bin's first number at its left edge, so that every label is whole.
class FrequencyChart : public ChartView
{
    Q_OBJECT

public:
    explicit FrequencyChart(QWidget *parent = nullptr);

    void setTable(const FrequencyTable &table, const FrequencyModel &labels);

    // How many numbers a bar stands for.
    int binWidth() const { return width; }

    // The count axis of a chart whose bars and lines reach highest: from 0 up in `steps` whole
    // steps of `step` each, at most maxSteps of them.
    struct CountScale
    {
        std::int64_t step;
        int steps;
    };
    static constexpr int maxSteps = 5;
    static CountScale countScale(double highest);
    static constexpr int maxLabels = 12;

protected:
    // The bars and the line keep the theme's colours, made for its ground.
    void colourSeries() override { }

private:
    // How many bars apart the labels stand: 1, 2, 5, 10, 20, … bars, so that there are at most
    // maxLabels.
    static int labelStep(int bars);
    // The row whose count lies farthest from the expected one, in words.
    static QString largestDeviation(const FrequencyTable &table, const FrequencyModel &labels);

    QBarSet *observed;
    QLineSeries *expected;
    QCategoryAxis *categories;
    QValueAxis *counts;
    int width = 1;
};
