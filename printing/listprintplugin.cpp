// SPDX-License-Identifier: GPL-3.0-or-later
#include "listprintplugin.h"

#include "listprinter.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "printpreview.h"
#include "textprinter.h"

#include <QDateTime>
#include <QPrinter>

void ListPrintPlugin::print(NumberList *list)
{
    const ListPrinter lines(
        list->lines()->store(), list->caption(), QDateTime::currentDateTime(), list->font());
    const PrintPreview::Document document {
        [&lines](QPrinter &printer) { return lines.pageCount(printer); },
        [&lines](QPrinter &printer) { lines.print(printer, printer.fromPage(), printer.toPage()); },
    };
    PrintPreview::show(document, list->caption(), list->window());
}

void ListPrintPlugin::printText(const QString &title, const QString &text, QWidget *parent)
{
    const TextPrinter printer(title, text);
    const PrintPreview::Document document {
        [&printer](QPrinter &device) { return printer.pageCount(device); },
        [&printer](QPrinter &device) { printer.print(device, device.fromPage(), device.toPage()); },
    };
    PrintPreview::show(document, title, parent);
}
