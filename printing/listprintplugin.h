// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listtools.h"

#include <QObject>

// The plugin that prints a list: Qt's print preview of its lines, in pages of columns; and of a
// plain text, such as a draw's record.
class ListPrintPlugin : public QObject, public ListPrintTool
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ListPrintTool_iid)
    Q_INTERFACES(ListPrintTool)

public:
    void print(NumberList *list) override;
    void printText(const QString &title, const QString &text, QWidget *parent) override;
};
