// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtoolkit.h"

#include "listprinter.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "printpreview.h"
#include "statisticswindow.h"

#include <QPrinter>

ListTools *ListToolKit::instance()
{
    // A function-local static is built on the first call, and every later call returns the same
    // object.
    static ListToolKit kit;
    return &kit;
}

QWidget *ListToolKit::createStatisticsWindow(NumberList *list, QWidget *parent)
{
    return new StatisticsWindow(list, parent);
}

void ListToolKit::print(NumberList *list)
{
    // Both lambdas capture lines by reference, so the document is usable only while print runs, up
    // to the return of PrintPreview::show.
    const ListPrinter lines(
        list->lines()->store(), list->caption(), QDateTime::currentDateTime(), list->font());
    const PrintPreview::Document document {
        [&lines](QPrinter &printer) { return lines.pageCount(printer); },
        [&lines](QPrinter &printer) { lines.print(printer, printer.fromPage(), printer.toPage()); },
    };
    PrintPreview::show(document, list->caption(), list->window());
}
