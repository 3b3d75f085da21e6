// SPDX-License-Identifier: GPL-3.0-or-later
#include "textprinter.h"

#include "pageheader.h"
#include "pagepainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

TextPrinter::TextPrinter(QString title, const QString &text)
    : title(std::move(title))
    , lines(text.split(u'\n'))
    , textFont(PageHeader::sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), 9))
    , titleFont(PageHeader::sized(QFont(), 14, true))
    , pageFont(PageHeader::sized(QFont(), 9))
{
    // A text ending in a newline splits into a trailing empty string, which would print as a blank
    // last line: "a\nb\n" gives ["a","b"]. An empty text keeps its one empty line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
}

QStringList TextPrinter::printedLines(QPagedPaintDevice &device) const
{
    const QFontMetricsF metrics(textFont, &device);
    const double width = device.width();
    const QString indent = QStringLiteral("    ");
    QStringList printed;
    for (const QString &line : lines) {
        QString rest = line;
        bool first = true;
        // Each piece as long as fits, at least one character past the indent.
        while (true) {
            // Every piece after the first is indented by four spaces.
            const QString shown = first ? rest : indent + rest;
            // A piece of one character or less is printed even when too wide, so the loop always
            // ends.
            if (metrics.horizontalAdvance(shown) <= width || rest.size() <= 1) {
                printed << shown;
                break;
            }
            // Counts how many characters of rest fit after the indent; it starts at 1 so every
            // piece takes at least one.
            qsizetype fits = 1;
            while (fits < rest.size()
                && metrics.horizontalAdvance((first ? QString() : indent) + rest.first(fits + 1))
                    <= width)
                ++fits;
            // Searches back from index fits, so a space just past the fitting part still counts.
            // For rest "abc def" with fits 5, the space at 3 cuts "abc" and leaves "def". A space
            // at 0 would cut nothing, so the piece is cut at fits.
            const qsizetype space = rest.lastIndexOf(u' ', fits);
            const qsizetype cut = space > 0 ? space : fits;
            printed << (first ? QString() : indent) + rest.first(cut);
            // Trimming drops the space at the cut, so the next piece does not start with one.
            rest = rest.sliced(cut).trimmed();
            first = false;
            if (rest.isEmpty())
                break;
        }
    }
    return printed;
}

int TextPrinter::linesPerPage(QPagedPaintDevice &device) const
{
    const QFontMetricsF text(textFont, &device);
    const QFontMetricsF heading(titleFont, &device);
    // Two title line spacings are kept for the header; a page smaller than one line still holds
    // one.
    return std::max(1, int((device.height() - 2 * heading.lineSpacing()) / text.lineSpacing()));
}

int TextPrinter::pageCount(QPagedPaintDevice &device) const
{
    const int perPage = linesPerPage(device);
    // Rounds up: 120 lines at 50 a page give 3 pages. An empty text still makes one page.
    return std::max(1, int((printedLines(device).size() + perPage - 1) / perPage));
}

void TextPrinter::print(QPagedPaintDevice &device, int first, int last) const
{
    const QStringList printed = printedLines(device);
    const int perPage = linesPerPage(device);
    // Computed as in pageCount, so the "von M" in the header matches the count the preview was
    // given.
    const int pages = std::max(1, int((printed.size() + perPage - 1) / perPage));
    PagePainter::paint(device, pages, first, last, [&](QPainter &painter, int page) {
        PageHeader::paint(painter, title, titleFont, pageFont, page, pages);
        const QFontMetricsF text(textFont, painter.device());
        const QFontMetricsF heading(titleFont, painter.device());
        painter.setFont(textFont);
        const double top = 2 * heading.lineSpacing();
        const qsizetype begin = qsizetype(page - 1) * perPage;
        const qsizetype end = std::min<qsizetype>(begin + perPage, printed.size());
        for (qsizetype k = begin; k < end; ++k)
            painter.drawText(
                QPointF(0, top + double(k - begin) * text.lineSpacing() + text.ascent()),
                printed[k]);
    });
}
