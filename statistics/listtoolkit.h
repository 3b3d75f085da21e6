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

    QWidget *createStatisticsWindow(NumberList *list, QWidget *parent) override;
    void print(NumberList *list) override;
};
