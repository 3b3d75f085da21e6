// SPDX-License-Identifier: GPL-3.0-or-later
#include "listprinter.h"

#include "linestore.h"
#include "pageheader.h"
#include "pagepainter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// The number of decimal digits of value.
int digits(int value)
{
    // Any value below 10, including 0 and negatives, counts as one digit; 65535 gives 5.
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

} // namespace

ListPrinter::ListPrinter(
    const LineStore &store, QString caption, QDateTime printed, const QFont &font)
    : store(store.snapshot())
    , caption(std::move(caption))
    , printed(std::move(printed))
    , lineFont(PageHeader::sized(font, 10))
    , captionFont(PageHeader::sized(font, 14, true))
    , detailFont(PageHeader::sized(font, 9))
{ }

QString ListPrinter::details() const
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const int count = store.lineCount();
    const std::vector<SeedStart> seeds = store.seedStarts(store.runs().empty());
    // The German locale gives the month name in German; "Zeile" is used only for exactly one line.
    return QStringLiteral("Gedruckt am %1 · %2 · %3 %4")
        .arg(german.toString(printed, QStringLiteral("d. MMMM yyyy 'um' HH:mm 'Uhr'")),
            PageHeader::seedText(seeds, QStringLiteral("Startwert %1")), german.toString(count),
            count == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"));
}

ListPrinter::Layout ListPrinter::layout(QPagedPaintDevice &device) const
{
    const QFontMetricsF lines(lineFont, &device);
    const QFontMetricsF captions(captionFont, &device);
    const QFontMetricsF detail(detailFont, &device);

    // The widest line the list can hold: the most digits its counters and numbers have, each the
    // widest digit of the font.
    int counterDigits = 1;
    int numberDigits = 1;
    const auto runs = store.runs();
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const int end = store.endOf(run);
        // The counter's width comes from the run's length, capped at 65535, so at most 5 digits.
        // The number's width comes from the highest number the run's range allows.
        counterDigits = std::max(counterDigits, digits(std::min(end - runs[run].first, 65535)));
        numberDigits = std::max(numberDigits, digits(runs[run].range.highest));
    }
    // Every digit is drawn as wide as the font's widest one, so no line can be wider than
    // lineWidth.
    const QChar widest = QLatin1Char(LineStore::widestDigit(
        [&lines](char digit) { return lines.horizontalAdvance(QLatin1Char(digit)); }));
    const double lineWidth = lines.horizontalAdvance(
        QString(counterDigits, widest) + QStringLiteral(":  ") + QString(numberDigits, widest));
    // Two digit widths separate columns.
    const double gap = 2 * lines.horizontalAdvance(widest);

    Layout layout;
    layout.lineHeight = lines.lineSpacing();
    layout.ascent = lines.ascent();
    // Room above the lines for the caption line, the detail line and one more line height, in
    // which paintPage draws the rule.
    layout.top = captions.lineSpacing() + detail.lineSpacing() + layout.lineHeight;
    layout.columnStep = lineWidth + gap;
    layout.columns = std::max(1, int((device.width() + gap) / layout.columnStep));
    // At least one row and one column, even on a device too small for them.
    layout.rows = std::max(1, int((device.height() - layout.top) / layout.lineHeight));
    const std::int64_t perPage = std::int64_t(layout.columns) * layout.rows;
    // Pages round up and are at least 1, so an empty list still prints a page with its header. For
    // 500 lines and 450 per page, that gives 2.
    layout.pages = int(std::max<std::int64_t>(1, (store.lineCount() + perPage - 1) / perPage));
    return layout;
}

int ListPrinter::pageCount(QPagedPaintDevice &device) const
{
    return layout(device).pages;
}

void ListPrinter::print(QPagedPaintDevice &device, int first, int last) const
{
    // The layout is computed once and shared by every page painted, from first to last.
    const Layout pages = layout(device);
    PagePainter::paint(device, pages.pages, first, last,
        [this, &pages](QPainter &painter, int page) { paintPage(painter, pages, page); });
}

void ListPrinter::paintPage(QPainter &painter, const Layout &layout, int page) const
{
    const double width = painter.device()->width();
    const QFontMetricsF captions(captionFont, painter.device());
    const QFontMetricsF detail(detailFont, painter.device());

    PageHeader::paint(painter, caption, captionFont, detailFont, page, layout.pages);
    const double detailTop = captions.lineSpacing();
    painter.drawText(QPointF(0, detailTop + detail.ascent()), details());
    // The rule sits a third of a line below the detail line.
    const double rule = detailTop + detail.lineSpacing() + layout.lineHeight / 3;
    painter.drawLine(QPointF(0, rule), QPointF(width, rule));

    painter.setFont(lineFont);
    const std::int64_t perPage = std::int64_t(layout.columns) * layout.rows;
    // Pages are counted from 1.
    const std::int64_t first = (page - 1) * perPage;
    const std::int64_t end = std::min<std::int64_t>(first + perPage, store.lineCount());
    char text[LineStore::maxLineLength];
    for (std::int64_t row = first; row < end; ++row) {
        const std::int64_t place = row - first;
        const int line = int(row);
        const std::size_t length
            = LineStore::formatLine(text, store.counterAt(line), store.numberAt(line));
        // Lines fill each column top to bottom before the next: with 50 rows, place 73 goes to
        // column 1, row 23.
        painter.drawText(
            QPointF(double(place / layout.rows) * layout.columnStep,
                layout.top + double(place % layout.rows) * layout.lineHeight + layout.ascent),
            QString::fromLatin1(text, qsizetype(length)));
    }
}
