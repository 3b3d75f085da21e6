// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QAbstractItemModel;
class QGraphicsView;
class QPagedPaintDevice;
class QPainter;

// A statistics window on paper: its title, the key figures, the verdict of the fairness test,
// the seed, the chart and the frequency table, on one page where they fit. A frequency table
// too long for the room below the chart goes on in columns beside itself, then on further pages,
// each headed by the title and "Seite N von M". The texts are taken when it is made; the chart is
// drawn as it is when printed.
class StatisticsPrinter
{
public:
    StatisticsPrinter(QString title, const QAbstractItemModel &keyFigures, QString verdict,
        QString seed, QGraphicsView &chart, const QAbstractItemModel &frequencies);

    int pageCount(QPagedPaintDevice &device) const;
    // Prints pages first to last, counted from 1 and both included; 0 for either means from the
    // first or to the last page. Raises std::runtime_error when the device cannot be painted on.
    void print(QPagedPaintDevice &device, int first = 0, int last = 0) const;

private:
    // A table's cells as text, its header first.
    using Table = std::vector<QStringList>;

    struct Layout
    {
        double lineHeight;
        double titleHeight;
        // Page 1: where the key figures, the verdict and the chart go.
        double figuresTop;
        double verdictTop;
        double verdictHeight;
        double chartTop;
        double chartHeight;
        double firstTableTop;
        std::vector<double> columnWidths;
        double blockWidth;
        int blocks;
        int firstRows;
        int rows;
        int pages;
    };

    Layout layout(QPagedPaintDevice &device) const;
    void paintPage(QPainter &painter, const Layout &layout, int page) const;
    // Rows first to end (excluded) of the frequency table from top down, in blocks of
    // rowsPerBlock rows side by side.
    void paintFrequencies(QPainter &painter, const Layout &layout, double top, int rowsPerBlock,
        int first, int end) const;
    static Table cells(const QAbstractItemModel &model);

    QString title;
    Table keyFigures;
    QString verdict;
    QString seed;
    QGraphicsView &chart;
    Table frequencies;
};
