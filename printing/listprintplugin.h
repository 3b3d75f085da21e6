// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listtools.h"

#include <QObject>

// The plugin that prints a list: Qt's print preview of its lines, in pages of columns.
class ListPrintPlugin : public QObject, public ListPrintTool
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ListPrintTool_iid)
    Q_INTERFACES(ListPrintTool)

public:
    void print(NumberList *list) override;
};
