// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listtools.h"

// The tools of the module the program loads on demand: the statistics window of a list and
// printing it.
class ListToolKit : public ListTools
{
public:
    // The one tool kit of the process.
    static ListTools *instance();

    QWidget *createStatisticsWindow(NumberList *list, FrequencyTable::Kind kind,
        std::optional<NumberRange> fallback, QWidget *parent) override;
    void showSeed(QWidget *statisticsWindow, const QList<SeedStart> &starts) override;
    void print(NumberList *list) override;
};
