// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

// A plain text on paper (or in a PDF file), such as a draw's record: every page headed by the
// title and "Seite N von M", below it the text's lines in a fixed-width font of 9 points. A line
// wider than the page goes on in the next, broken at a space where it has one and indented. The
// layout follows the device's page size at the time of the call.
class TextPrinter
{
public:
    TextPrinter(QString title, const QString &text);

    int pageCount(QPagedPaintDevice &device) const;
    // Prints pages first to last, counted from 1 (0: from the first, to the last).
    void print(QPagedPaintDevice &device, int first = 0, int last = 0) const;

    // The lines as printed on device: the text's lines, those too wide broken.
    QStringList printedLines(QPagedPaintDevice &device) const;

private:
    int linesPerPage(QPagedPaintDevice &device) const;

    QString title;
    QStringList lines;
    QFont textFont;
    QFont titleFont;
    QFont pageFont;
};
