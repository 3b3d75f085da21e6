// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencychart.h"

#include "frequencymodel.h"
#include "frequencytable.h"
#include "germannumbers.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdint>

FrequencyChart::FrequencyChart(QWidget *parent)
    : ChartView(parent)
    // Each part belongs to the view until the chart or the bars take it over, so that none is
    // lost when building the next one runs out of memory.
    , observed(new QBarSet(QStringLiteral("Anzahl"), this))
    , expected(new QLineSeries(this))
    , categories(new QCategoryAxis(this))
    , counts(new QValueAxis(this))
{
    auto *bars = new QBarSeries(this);
    bars->append(observed);
    expected->setName(QStringLiteral("Erwartet"));
    QChart *drawing = chart();
    drawing->addSeries(bars);
    drawing->addSeries(expected);
    drawing->addAxis(categories, Qt::AlignBottom);
    drawing->addAxis(counts, Qt::AlignLeft);
    for (QAbstractSeries *series :
        { static_cast<QAbstractSeries *>(bars), static_cast<QAbstractSeries *>(expected) }) {
        series->attachAxis(categories);
        series->attachAxis(counts);
    }
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    categories->setGridLineVisible(false);
    counts->setLabelFormat(QStringLiteral("%.0f"));
    counts->setTitleText(QStringLiteral("Anzahl"));
    drawing->legend()->setAlignment(Qt::AlignBottom);
    drawing->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing);
    setAccessibleName(QStringLiteral("Diagramm der Häufigkeiten"));
    colourFor(palette());
}

void FrequencyChart::setTable(const FrequencyTable &table, const FrequencyModel &labels)
{
    const int rows = table.rowCount();
    width = 1;
    while ((rows + width - 1) / width > 100)
        width *= 10;

    QList<qreal> bars;
    QList<QPointF> line;
    qreal highest = 0;
    for (int first = 0; first < rows; first += width) {
        const int last = std::min(rows, first + width) - 1;
        qreal observedSum = 0;
        qreal expectedSum = 0;
        for (int row = first; row <= last; ++row) {
            observedSum += qreal(table.observedAt(row));
            expectedSum += table.expectedAt(row);
        }
        line << QPointF(qreal(bars.size()), expectedSum);
        bars << observedSum;
        highest = std::max({ highest, observedSum, expectedSum });
    }
    observed->remove(0, observed->count());
    observed->append(bars);
    expected->replace(line);

    // Bar k stands at k on the axis. A label a bar stands for goes under it; a bin's first
    // number goes at its left edge, where the bin starts.
    const int barCount = int(bars.size());
    const int every = labelStep(barCount);
    struct Label
    {
        QString text;
        double at;
    };
    QList<Label> labelled;
    for (int bar = 0; bar < barCount; bar += every) {
        const int first = bar * width;
        const int last = std::min(rows, first + width) - 1;
        if (every == 1)
            labelled << Label { first == last
                    ? labels.label(first)
                    : labels.label(first) + QStringLiteral("–") + labels.label(last),
                double(bar) };
        else
            labelled << Label { labels.label(first), width == 1 ? double(bar) : bar - 0.5 };
    }
    QStringList names;
    for (const Label &label : labelled)
        names << label.text;
    if (categories->categoriesLabels() != names) {
        for (const QString &old : categories->categoriesLabels())
            categories->remove(old);
        // Below the first label, which may stand at the axis's start.
        categories->setStartValue(-1);
        for (const Label &label : labelled)
            categories->append(label.text, label.at);
    }
    categories->setRange(-0.5, std::max(0.5, barCount - 0.5));
    // Whole steps of round values: 0, 50, 100, … rather than fractions of the highest bar, and
    // never fractions of a count, each of which would be labelled as the whole number below it.
    const CountScale scale = countScale(highest);
    counts->setRange(0, double(scale.step) * scale.steps);
    counts->setTickCount(scale.steps + 1);
    // Sums of dice say how many dice, so that a saved or printed chart tells it.
    const int dice = table.dice().value_or(1);
    categories->setTitleText(table.kind() == FrequencyTable::Kind::RunLengths
            ? QStringLiteral("Länge des Durchlaufs")
            : dice > 1   ? QStringLiteral("Summe von %1 Würfeln").arg(dice)
            : width == 1 ? QStringLiteral("Zahl")
                         : QStringLiteral("Zahlen, je %1 in einem Balken").arg(width));

    const QString what = table.kind() == FrequencyTable::Kind::RunLengths
        ? QStringLiteral("wie viele Durchläufe jede Länge hatten")
        : width == 1
        ? QStringLiteral("wie oft jede Zahl vorkam")
        : QStringLiteral("wie oft die Zahlen vorkamen, in Gruppen zu je %1 Zahlen").arg(width);
    setAccessibleDescription(QStringLiteral(
        "Balkendiagramm: %1; die Linie zeigt die bei fairem Zufall erwartete Anzahl. %2")
                                 .arg(what, largestDeviation(table, labels)));
}

FrequencyChart::CountScale FrequencyChart::countScale(double highest)
{
    // A little room above the highest bar or line, then the least step of 1, 2 or 5 times a
    // power of ten that reaches it in at most five steps.
    const double top = std::max(highest * 1.05, 1.0);
    for (std::int64_t power = 1;; power *= 10)
        for (const std::int64_t leading : { 1, 2, 5 }) {
            const std::int64_t step = leading * power;
            const auto steps = std::int64_t(std::ceil(top / double(step)));
            if (steps <= maxSteps)
                return { step, int(steps) };
        }
}

int FrequencyChart::labelStep(int bars)
{
    for (int power = 1;; power *= 10)
        for (const int leading : { 1, 2, 5 }) {
            const int step = leading * power;
            if ((bars + step - 1) / step <= maxLabels)
                return step;
        }
}

QString FrequencyChart::largestDeviation(const FrequencyTable &table, const FrequencyModel &labels)
{
    if (table.total() == 0)
        return QStringLiteral("Noch ist nichts gezählt.");
    int largest = 0;
    double deviation = -1;
    for (int row = 0; row < table.rowCount(); ++row) {
        const double here = std::abs(double(table.observedAt(row)) - table.expectedAt(row));
        if (here > deviation) {
            deviation = here;
            largest = row;
        }
    }
    const QString which = table.kind() == FrequencyTable::Kind::RunLengths
        ? QStringLiteral("die Länge ") + labels.label(largest)
        : QStringLiteral("die ") + labels.label(largest);
    return QStringLiteral("Am weitesten vom Erwarteten entfernt ist %1: %2-mal statt %3-mal.")
        .arg(which, GermanNumbers::whole(table.observedAt(largest)),
            GermanNumbers::decimals(table.expectedAt(largest), 1));
}
