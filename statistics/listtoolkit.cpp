// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtoolkit.h"

#include "statisticswindow.h"

ListTools *ListToolKit::instance()
{
    static ListToolKit kit;
    return &kit;
}

QWidget *ListToolKit::createStatisticsWindow(NumberList *list, FrequencyTable::Kind kind,
    std::optional<NumberRange> fallback, QWidget *parent)
{
    return new StatisticsWindow(list, kind, fallback, parent);
}

void ListToolKit::showSeed(QWidget *statisticsWindow)
{
    if (auto *window = qobject_cast<StatisticsWindow *>(statisticsWindow))
        window->showSeed();
}
