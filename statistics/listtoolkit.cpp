// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtoolkit.h"

#include "listprinter.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "printpreview.h"
#include "random.h"
#include "statisticswindow.h"

#include <QPrinter>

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

void ListToolKit::showSeed(QWidget *statisticsWindow, const QList<SeedStart> &starts)
{
    if (auto *window = qobject_cast<StatisticsWindow *>(statisticsWindow))
        window->showSeed(starts);
}

void ListToolKit::print(NumberList *list)
{
    const ListPrinter lines(list->lines()->store(), list->caption(), SeedInUse(),
        QDateTime::currentDateTime(), list->font());
    const PrintPreview::Document document {
        [&lines](QPrinter &printer) { return lines.pageCount(printer); },
        [&lines](QPrinter &printer) { lines.print(printer, printer.fromPage(), printer.toPage()); },
    };
    PrintPreview::show(document, list->caption(), list->window());
}
