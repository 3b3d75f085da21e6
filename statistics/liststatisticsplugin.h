// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listtools.h"

#include <QObject>

// The plugin with a list's statistics window (Qt Charts), which also prints the statistics.
class ListStatisticsPlugin : public QObject, public ListStatisticsTool
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ListStatisticsTool_iid)
    Q_INTERFACES(ListStatisticsTool)

public:
    QWidget *createStatisticsWindow(NumberList *list, QWidget *parent) override;
};
