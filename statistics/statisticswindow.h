// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frequencytable.h"
#include "linestatistics.h"
#include "statisticsprinter.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class CopyableTableView;
class FrequencyChart;
class FrequencyModel;
class KeyFigureModel;
class NumberList;
class QLabel;

// The statistics of one list in a window of its own, titled "Statistik – <button caption>":
// key figures, the frequency table, a chart of it, and whether the numbers look fair. It follows
// the list: every click on its button and every "alle löschen" shows within a moment. Clicks
// in quick succession are shown together, so that the window never slows the list down.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    // kind says what the frequency table counts; fallback is the list's range while the list is
    // empty.
    StatisticsWindow(NumberList *list, FrequencyTable::Kind kind,
        std::optional<NumberRange> fallback, QWidget *parent);
    ~StatisticsWindow() override;

    // Whether the window shows the list as it is now, rather than waiting to show a change.
    bool isUpToDate() const { return !pending.isActive(); }

    // Shows the seed the random generator was last started from.
    void showSeed();

    // Printing ("Drucken…"): the figures, the table and the chart as the window shows them, and
    // the print preview of them.
    StatisticsPrinter printout() const;
    void print();

private:
    void refresh();

    NumberList *list;
    FrequencyTable::Kind kind;
    std::optional<NumberRange> fallback;
    LineStatistics statistics;
    std::optional<FrequencyTable> table;
    KeyFigureModel *keyFigures;
    FrequencyModel *frequencies;
    CopyableTableView *keyFigureView;
    CopyableTableView *frequencyView;
    QLabel *verdict;
    QLabel *seed;
    FrequencyChart *chart;
    QTimer pending;
    // The list was emptied since the last refresh.
    bool emptied = false;
};
