// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"

#include <QDateTime>
#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// A list on paper (or in a PDF file). Every page has a header: the list's caption, the date and
// time of printing, the seeds of the random generator the lines came from (per run where they
// differ; the seed noted last for an empty list), the number of lines and "Seite N von M".
// Below it the lines fill as many columns as fit the page, in list order, read down each column.
// The layout follows the device's page size and margins at the time of the call. The printer
// holds a snapshot of the lines taken when it is made: the pages show the list as it was then,
// however it is clicked or cleared while the preview is open.
class ListPrinter
{
public:
    // font gives the family of the lines; they are printed at 10 points.
    ListPrinter(const LineStore &store, QString caption, QDateTime printed, const QFont &font);

    int pageCount(QPagedPaintDevice &device) const;
    // Prints pages first to last, counted from 1 and both included; 0 for either means from the
    // first or to the last page (as QPrinter's fromPage() and toPage() say for all pages).
    // Raises std::runtime_error when the device cannot be painted on.
    void print(QPagedPaintDevice &device, int first = 0, int last = 0) const;

private:
    struct Layout
    {
        int columns;
        int rows;
        double columnStep;
        double lineHeight;
        double ascent;
        double top;
        int pages;
    };

    Layout layout(QPagedPaintDevice &device) const;
    void paintPage(QPainter &painter, const Layout &layout, int page) const;
    // The text of the header's second line.
    QString details() const;

    const LineStore store;
    QString caption;
    QDateTime printed;
    QFont lineFont;
    QFont captionFont;
    QFont detailFont;
};
