// SPDX-License-Identifier: GPL-3.0-or-later
#include "liststatisticsplugin.h"

#include "statisticswindow.h"

QWidget *ListStatisticsPlugin::createStatisticsWindow(NumberList *list, QWidget *parent)
{
    // Qt::Window in StatisticsWindow makes this a separate window owned by parent.
    return new StatisticsWindow(list, parent);
}
