// SPDX-License-Identifier: GPL-3.0-or-later
#include "listprintplugin.h"

#include "listprinter.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "printpreview.h"

#include <QDateTime>
#include <QPrinter>

#include <algorithm>

namespace {

// The title of the printout: the list's caption, and for sums of more than one die how many dice
// each line sums, since the numbers alone do not tell it.
QString titleOf(const NumberList *list)
{
    const auto runs = list->lines()->store().runs();
    if (runs.empty() || std::all_of(runs.begin(), runs.end(), [](const LineStore::Run &run) {
            return run.dice <= 1;
        }))
        return list->caption();
    const int dice = runs.front().dice;
    if (std::all_of(runs.begin(), runs.end(),
            [dice](const LineStore::Run &run) { return run.dice == dice; }))
        return QStringLiteral("%1 (Summen von %2 Würfeln)").arg(list->caption()).arg(dice);
    return list->caption() + QStringLiteral(" (Summen verschieden vieler Würfel)");
}

} // namespace

void ListPrintPlugin::print(NumberList *list)
{
    const ListPrinter lines(
        list->lines()->store(), titleOf(list), QDateTime::currentDateTime(), list->font());
    const PrintPreview::Document document {
        [&lines](QPrinter &printer) { return lines.pageCount(printer); },
        [&lines](QPrinter &printer) { lines.print(printer, printer.fromPage(), printer.toPage()); },
    };
    PrintPreview::show(document, list->caption(), list->window());
}
