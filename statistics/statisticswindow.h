// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frequencytable.h"
#include "keyfiguremodel.h"
#include "linestatistics.h"
#include "sharehistory.h"
#include "statisticsprinter.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class CopyableTableView;
class FrequencyChart;
class FrequencyModel;
class HistoryChart;
class NumberList;
class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;

// The statistics of one list in a window of its own, titled "Statistik – <button caption>":
// key figures, the frequency table, a chart of it, and whether the numbers look fair; a second
// chart, the "Verlauf", shows how the shares settled as the lines came. It follows
// the list: every click on its button and every "alle löschen" shows within a moment. Clicks
// in quick succession are shown together, so that the window never slows the list down.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    // What the frequency table counts, the range while the list is empty and the seeds come
    // from the list.
    StatisticsWindow(NumberList *list, QWidget *parent);
    ~StatisticsWindow() override;

    // Whether the window shows the list as it is now, rather than waiting to show a change.
    bool isUpToDate() const { return !pending.isActive(); }
    // Tests have windows opened from now on show a change as soon as the events of the click are
    // done (0) instead of a moment (50 ms) later, so that they need not wait for it.
    static void setRefreshDelayForTesting(int milliseconds);

    // Whether the "Verlauf" is the chart shown; only then does it follow the list.
    bool showsHistory() const;
    // The chart on the visible tab, the one "Diagramm speichern…" saves.
    QChartView *shownChart() const;

    // Printing ("Drucken…"): the figures, the table and the chart as the window shows them, and
    // the print preview of them.
    StatisticsPrinter printout() const;
    void print();

private:
    // Counts the list and shows the figures; raises when that fails.
    void count();
    void refresh();
    void showHistory();
    // The line under the "Verlauf" that tells its dashed lines and its band.
    void showHistoryNote();
    // Shows which seeds the list's runs came from, and the seed its next run comes from.
    void showSeeds();
    // How many tickets the list's urn has left, where it draws from one.
    void showUrn();

    NumberList *list;
    FrequencyTable::Kind kind;
    std::optional<NumberRange> fallback;
    LineStatistics statistics;
    KeyFigureModel *keyFigures;
    FrequencyModel *frequencies;
    CopyableTableView *keyFigureView;
    CopyableTableView *frequencyView;
    QLabel *verdict;
    QLabel *seed;
    // How many tickets are left where the list draws from an urn.
    QLabel *urn;
    FrequencyChart *chart;
    // The charts on tabs, the "Verlauf" and the button that saves the one shown.
    ShareHistory history;
    HistoryChart *historyChart;
    QLabel *historyNote;
    QTabWidget *charts;
    QPushButton *saveChart;
    QTimer pending;
    // The list was emptied since the last refresh.
    bool emptied = false;
};
