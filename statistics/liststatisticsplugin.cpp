// SPDX-License-Identifier: GPL-3.0-or-later
#include "liststatisticsplugin.h"

#include "statisticswindow.h"

QWidget *ListStatisticsPlugin::createStatisticsWindow(NumberList *list, FrequencyTable::Kind kind,
    std::optional<NumberRange> fallback, QWidget *parent)
{
    return new StatisticsWindow(list, kind, fallback, parent);
}

void ListStatisticsPlugin::showSeed(QWidget *statisticsWindow, const QList<SeedStart> &starts)
{
    if (auto *window = qobject_cast<StatisticsWindow *>(statisticsWindow))
        window->showSeed(starts);
}
