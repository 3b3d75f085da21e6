// SPDX-License-Identifier: GPL-3.0-or-later
#include "statisticsprinter.h"

#include "chartview.h"
#include "pageheader.h"
#include "pagepainter.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {

QFont sized(double points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Layout and painting share these fonts, so text is measured with the same metrics it is drawn
// with.
const QFont bodyFont = sized(10);
const QFont headerFont = sized(10, true);
const QFont titleFont = sized(14, true);

} // namespace

// Both models are copied into text once, here; chart is kept only as a reference, so the view must
// outlive the printer and is rendered as it looks at printing time.
StatisticsPrinter::StatisticsPrinter(QString title, const QAbstractItemModel &keyFigures,
    QString verdict, QString seed, QGraphicsView &chart, const QAbstractItemModel &frequencies)
    : title(std::move(title))
    , keyFigures(cells(keyFigures))
    , verdict(std::move(verdict))
    , seed(std::move(seed))
    , chart(chart)
    , frequencies(cells(frequencies))
{ }

// Element 0 always holds the header texts, so the table is never empty; layout relies on this when
// it uses frequencies.front(). A model with 2 columns and 11 rows gives 12 lists of 2 strings.
StatisticsPrinter::Table StatisticsPrinter::cells(const QAbstractItemModel &model)
{
    Table table;
    QStringList header;
    for (int column = 0; column < model.columnCount(); ++column)
        header << model.headerData(column, Qt::Horizontal).toString();
    table.push_back(header);
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < model.columnCount(); ++column)
            line << model.index(row, column).data().toString();
        table.push_back(line);
    }
    return table;
}

// Metrics are taken on the device itself, so every length is in its units. Page 1 runs down as
// title, key figures, verdict with seed, chart and table, with half a line between each.
StatisticsPrinter::Layout StatisticsPrinter::layout(QPagedPaintDevice &device) const
{
    const double width = device.width();
    const double height = device.height();
    const QFontMetricsF body(bodyFont, &device);
    const QFontMetricsF bold(headerFont, &device);
    const QFontMetricsF titles(titleFont, &device);
    // Two widths of the digit zero separate columns and side-by-side blocks.
    const double gap = 2 * body.horizontalAdvance(QLatin1Char('0'));

    Layout layout;
    layout.lineHeight = body.lineSpacing();
    layout.titleHeight = titles.lineSpacing() + layout.lineHeight / 2;
    layout.figuresTop = layout.titleHeight;
    // keyFigures includes its header row, so every drawn line of figures is counted.
    layout.verdictTop
        = layout.figuresTop + double(keyFigures.size()) * layout.lineHeight + layout.lineHeight / 2;
    // The verdict and the seed are wrapped to the page width, on separate lines, as paintPage
    // draws them.
    layout.verdictHeight = body.boundingRect(QRectF(0, 0, width, height), Qt::TextWordWrap,
                                   verdict + QLatin1Char('\n') + seed)
                               .height();
    layout.chartTop = layout.verdictTop + layout.verdictHeight + layout.lineHeight / 2;
    // For example, width 4800 and height 6800 give min(2880, 2720) = 2720.
    layout.chartHeight = std::min(width * 0.6, height * 0.4);
    layout.firstTableTop = layout.chartTop + layout.chartHeight + layout.lineHeight / 2;

    const std::size_t columns = frequencies.front().size();
    layout.columnWidths.assign(columns, 0);
    // Each column is as wide as its widest cell plus the gap; the header row is measured in bold.
    for (const QStringList &row : frequencies)
        for (std::size_t column = 0; column < columns; ++column)
            layout.columnWidths[column] = std::max(layout.columnWidths[column],
                (&row == &frequencies.front() ? bold : body).horizontalAdvance(row[column]) + gap);
    layout.blockWidth
        = std::accumulate(layout.columnWidths.begin(), layout.columnWidths.end(), 0.0);
    // The last block needs no trailing gap, so the gap is added to both sides. Width 1000, gap 20
    // and block 300 give 1020 / 320 = 3 blocks; a table wider than the page still gets one.
    layout.blocks = std::max(1, int((width + gap) / (layout.blockWidth + gap)));
    // Each block of the table has its header row.
    layout.firstRows = std::max(0, int((height - layout.firstTableTop) / layout.lineHeight) - 1);
    layout.rows = std::max(1, int((height - layout.titleHeight) / layout.lineHeight) - 1);

    const std::int64_t rows = std::int64_t(frequencies.size()) - 1;
    const std::int64_t onFirst = std::int64_t(layout.blocks) * layout.firstRows;
    const std::int64_t perPage = std::int64_t(layout.blocks) * layout.rows;
    // Because blocks and rows are at least 1, perPage is never 0. For 100 rows with 2 blocks,
    // firstRows 10 and rows 40: onFirst is 20, 80 rows remain, and one page of 80 gives 2 pages;
    // an empty table gives 1.
    layout.pages = 1 + int((std::max<std::int64_t>(0, rows - onFirst) + perPage - 1) / perPage);
    return layout;
}

// The layout is recomputed from the device on each call, since page size and resolution belong to
// the device.
int StatisticsPrinter::pageCount(QPagedPaintDevice &device) const
{
    return layout(device).pages;
}

void StatisticsPrinter::print(QPagedPaintDevice &device, int first, int last) const
{
    // The layout is computed once for all pages; the lambda uses it by reference only during
    // paint.
    const Layout pages = layout(device);
    PagePainter::paint(device, pages.pages, first, last,
        [this, &pages](QPainter &painter, int page) { paintPage(painter, pages, page); });
}

void StatisticsPrinter::paintPage(QPainter &painter, const Layout &layout, int page) const
{
    const double width = painter.device()->width();
    const QFontMetricsF body(bodyFont, painter.device());
    PageHeader::paint(painter, title, titleFont, bodyFont, page, layout.pages);

    const std::int64_t onFirst = std::int64_t(layout.blocks) * layout.firstRows;
    const std::int64_t perPage = std::int64_t(layout.blocks) * layout.rows;
    const std::int64_t rows = std::int64_t(frequencies.size()) - 1;
    if (page > 1) {
        // Page N starts after page 1's rows and N - 2 full pages, and its end is clipped to the
        // table. With the example above, page 2 draws rows 20 to 99.
        const std::int64_t first = onFirst + (page - 2) * perPage;
        paintFrequencies(painter, layout, layout.titleHeight, layout.rows, int(first),
            int(std::min(rows, first + perPage)));
        return;
    }

    double nameWidth = 0;
    for (const QStringList &row : keyFigures)
        nameWidth = std::max(nameWidth, body.horizontalAdvance(row.value(0)));
    // The values start one gap to the right of the widest name.
    nameWidth += 2 * body.horizontalAdvance(QLatin1Char('0'));
    for (std::size_t row = 0; row < keyFigures.size(); ++row) {
        painter.setFont(row == 0 ? headerFont : bodyFont);
        // Every row's baseline uses the body ascent, including the bold header row, so the lines
        // stay evenly spaced.
        const double baseline = layout.figuresTop + double(row) * layout.lineHeight + body.ascent();
        painter.drawText(QPointF(0, baseline), keyFigures[row].value(0));
        painter.drawText(QPointF(nameWidth, baseline), keyFigures[row].value(1));
    }
    painter.setFont(bodyFont);
    painter.drawText(QRectF(0, layout.verdictTop, width, layout.verdictHeight), Qt::TextWordWrap,
        verdict + QLatin1Char('\n') + seed);
    {
        // Dark on white, whatever the window's palette.
        const ChartView::OnPaper paper(chart);
        // An empty source rectangle renders the whole view, scaled into the chart's band without
        // distortion.
        chart.render(&painter, QRectF(0, layout.chartTop, width, layout.chartHeight), QRect(),
            Qt::KeepAspectRatio);
    }
    // Page 1 draws rows 0 up to onFirst, or up to the end if the table is shorter.
    paintFrequencies(
        painter, layout, layout.firstTableTop, layout.firstRows, 0, int(std::min(rows, onFirst)));
}

void StatisticsPrinter::paintFrequencies(
    QPainter &painter, const Layout &layout, double top, int rowsPerBlock, int first, int end) const
{
    // Nothing is drawn when there is no room for rows, such as firstRows 0, or when the range is
    // empty.
    if (rowsPerBlock <= 0 || first >= end)
        return;
    const QFontMetricsF body(bodyFont, painter.device());
    const QFontMetricsF bold(headerFont, painter.device());
    const double gap = 2 * body.horizontalAdvance(QLatin1Char('0'));
    // Every column but the first holds figures, aligned on their right end.
    const auto paintRow = [&](const QStringList &cells, double x, double y, bool header) {
        painter.setFont(header ? headerFont : bodyFont);
        const QFontMetricsF &metrics = header ? bold : body;
        for (qsizetype column = 0; column < cells.size(); ++column) {
            const double cellWidth = layout.columnWidths[std::size_t(column)];
            // The first column is left-aligned; the others end half a gap before the next column.
            const double textX = column == 0
                ? x
                : x + cellWidth - gap / 2 - metrics.horizontalAdvance(cells[column]);
            painter.drawText(QPointF(textX, y + body.ascent()), cells[column]);
            x += cellWidth;
        }
    };
    for (int block = 0; block < layout.blocks; ++block) {
        // Each block takes the next rowsPerBlock rows, and the loop stops once they run out, so no
        // header is drawn for an empty block.
        const int from = first + block * rowsPerBlock;
        if (from >= end)
            break;
        // Each block is offset by its width plus one gap.
        const double x = double(block) * (layout.blockWidth + gap);
        paintRow(frequencies.front(), x, top, true);
        const int to = std::min(end, from + rowsPerBlock);
        // Data row r is stored at r + 1, after the header, and is drawn one line below the header
        // for each row before it in the block.
        for (int row = from; row < to; ++row)
            paintRow(frequencies[std::size_t(row) + 1], x,
                top + double(row - from + 1) * layout.lineHeight, false);
    }
}
