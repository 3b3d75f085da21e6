// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"
#include "frequencychart.h"
#include "frequencymodel.h"
#include "frequencytable.h"
#include "historychart.h"
#include "linestatistics.h"
#include "linestore.h"
#include "palettes.h"
#include "readablecolour.h"
#include "sharehistory.h"

#include <QApplication>
#include <QAreaSeries>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>

// The charts as they are drawn: every text on them whole and apart from the others, the lines
// of the "Verlauf" each in a colour of its own that it keeps, named in the legend, and its band
// one at a time, readable on every palette, read from the painted pixels.
class TestCharts : public QObject
{
    Q_OBJECT

private slots:
    void everyTextIsWhole_data();
    void everyTextIsWhole();
    void historyLinesKeepTheirColours();
    void legendNamesEachLineInItsColour();
    void bandFollowsTheLegend();
    void bandReadableInEveryPalette_data();
    void bandReadableInEveryPalette();
};

namespace {

// A list of count lines from range, rolled as sums of dice where dice is more than 1, drawn by
// std::mt19937 with the seed given.
LineStore listOf(NumberRange range, int count, int dice, unsigned seed)
{
    LineStore store;
    std::mt19937 generator(seed);
    if (dice > 1) {
        std::uniform_int_distribution<int> face(1, 6);
        store.appendRun(RunRecord { { DrawKind::Wuerfelzahlen, DrawRules::diceRange(dice), false,
                            false, std::uint8_t(dice) } },
            std::size_t(count), [&] {
                int sum = 0;
                for (int k = 0; k < dice; ++k)
                    sum += face(generator);
                return std::uint16_t(sum);
            });
    } else {
        std::uniform_int_distribution<int> number(range.lowest, range.highest);
        store.appendRun(
            std::size_t(count), range, [&] { return std::uint16_t(number(generator)); });
    }
    return store;
}

ShareHistory historyOf(const LineStore &store)
{
    ShareHistory history(ShareHistory::Measure::Shares);
    history.recount(store);
    return history;
}

// The texts the chart's scene shows, with where they are.
QList<QGraphicsTextItem *> shownTexts(QChartView &view)
{
    QList<QGraphicsTextItem *> texts;
    for (QGraphicsItem *item : view.scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            text && text->isVisible() && !text->toPlainText().isEmpty())
            texts << text;
    return texts;
}

QList<QLineSeries *> valueLines(HistoryChart &chart)
{
    QList<QLineSeries *> lines;
    for (QAbstractSeries *series : chart.chart()->series())
        if (auto *line = qobject_cast<QLineSeries *>(series);
            line && line->pen().style() == Qt::SolidLine)
            lines << line;
    return lines;
}

QLineSeries *lineNamed(HistoryChart &chart, const QString &name)
{
    for (QLineSeries *line : valueLines(chart))
        if (line->name() == name)
            return line;
    return nullptr;
}

QAreaSeries *bandOf(HistoryChart &chart)
{
    for (QAbstractSeries *series : chart.chart()->series())
        if (auto *band = qobject_cast<QAreaSeries *>(series))
            return band;
    return nullptr;
}

} // namespace

void TestCharts::everyTextIsWhole_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("dice");
    QTest::addColumn<QSize>("size");
    const QSize shown(480, 420);
    const QSize maximised(1800, 950);
    for (const bool history : { false, true }) {
        const char *chart = history ? "Verlauf" : "Häufigkeiten";
        for (const QSize &size : { shown, maximised }) {
            const char *at = size == shown ? "in the window" : "maximised";
            QTest::addRow("%s of 1 bis 6, %s", chart, at) << history << 1 << 6 << 1 << size;
            QTest::addRow("%s of 1 bis 12, %s", chart, at) << history << 1 << 12 << 1 << size;
            QTest::addRow("%s of 2-dice sums, %s", chart, at) << history << 2 << 12 << 2 << size;
            QTest::addRow("%s of 3-dice sums, %s", chart, at) << history << 3 << 18 << 3 << size;
            QTest::addRow("%s of 1 bis 100, %s", chart, at) << history << 1 << 100 << 1 << size;
            QTest::addRow("%s of 1 bis 500, %s", chart, at) << history << 1 << 500 << 1 << size;
            QTest::addRow("%s of 0 bis 999, %s", chart, at) << history << 0 << 999 << 1 << size;
            QTest::addRow("%s of 995 bis 1020, %s", chart, at)
                << history << 995 << 1020 << 1 << size;
            QTest::addRow("%s of 0 bis 65535, %s", chart, at) << history << 0 << 65535 << 1 << size;
        }
    }
}

void TestCharts::everyTextIsWhole()
{
    QFETCH(bool, history);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, dice);
    QFETCH(QSize, size);
    const unsigned seed = 20260 + unsigned(lowest) + unsigned(highest);
    const LineStore store
        = listOf({ std::uint16_t(lowest), std::uint16_t(highest) }, 3000, dice, seed);
    LineStatistics statistics;
    statistics.update(store);
    const auto table = std::make_shared<const FrequencyTable>(
        statistics, FrequencyTable::Kind::Numbers, NumberRange { 1, 6 });
    FrequencyModel labels;
    labels.setTable(table);
    std::unique_ptr<QChartView> view;
    if (history) {
        auto chart = std::make_unique<HistoryChart>();
        chart->setHistory(historyOf(store), true);
        view = std::move(chart);
    } else {
        auto chart = std::make_unique<FrequencyChart>();
        chart->setTable(*table, labels);
        view = std::move(chart);
    }
    view->resize(size);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->grab();

    const QList<QGraphicsTextItem *> texts = shownTexts(*view);
    QStringList faults;
    int belowThePlot = 0;
    const QRectF plot = view->chart()->plotArea();
    for (QGraphicsTextItem *text : texts) {
        const QString shown = text->toPlainText();
        if (shown.contains(u'…') || shown.contains(QStringLiteral("...")))
            faults << QStringLiteral("cut: ") + shown;
        const QRectF place = text->sceneBoundingRect();
        if (place.top() >= plot.bottom() - 1 && !view->chart()->legend()->isAncestorOf(text))
            ++belowThePlot;
        for (QGraphicsTextItem *other : texts) {
            // Each pair once, and a text may touch its neighbour by a pixel of its margin.
            if (other <= text)
                continue;
            const QRectF overlap
                = place.adjusted(2, 2, -2, -2)
                      .intersected(other->sceneBoundingRect().adjusted(2, 2, -2, -2));
            if (!overlap.isEmpty())
                faults << shown + QStringLiteral(" over ") + other->toPlainText();
        }
    }
    QVERIFY2(faults.isEmpty(),
        qPrintable(faults.join(u"; ") + QStringLiteral(", seed ") + QString::number(seed)));
    // The number axis is labelled: at least its two ends' worth of labels and its title.
    QVERIFY2(belowThePlot >= 3, qPrintable(QString::number(belowThePlot)));
}

void TestCharts::historyLinesKeepTheirColours()
{
    // Sums of two dice, then one die, then sums of three dice and two again, as clicks, undos
    // and redos show them: each number's line has one colour throughout, and the lines shown
    // together differ in colour.
    const struct
    {
        NumberRange range;
        int dice;
    } lists[] = { { { 2, 12 }, 2 }, { { 1, 6 }, 1 }, { { 3, 18 }, 3 }, { { 2, 12 }, 2 },
        { { 5, 9 }, 1 } };
    HistoryChart chart;
    std::map<QString, QRgb> colours;
    unsigned seed = 5;
    for (const auto &list : lists) {
        chart.setHistory(historyOf(listOf(list.range, 400, list.dice, ++seed)), true);
        const QList<QLineSeries *> lines = valueLines(chart);
        QVERIFY(!lines.isEmpty());
        std::set<QRgb> together;
        for (QLineSeries *line : lines) {
            const QRgb colour = line->pen().color().rgb();
            together.insert(colour);
            const auto [known, added] = colours.emplace(line->name(), colour);
            QVERIFY2(known->second == colour,
                qPrintable(line->name() + QStringLiteral(" changed its colour")));
        }
        QCOMPARE(int(together.size()), int(lines.size()));
    }
    // A chart of its own gives each number the same colour.
    HistoryChart fresh;
    fresh.setHistory(historyOf(listOf({ 1, 6 }, 100, 1, 99)), true);
    for (QLineSeries *line : valueLines(fresh))
        QCOMPARE(line->pen().color().rgb(), colours.at(line->name()));
}

void TestCharts::legendNamesEachLineInItsColour()
{
    HistoryChart chart;
    chart.setHistory(historyOf(listOf({ 2, 12 }, 2000, 2, 7)), true);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QStringList shown;
    QStringList expected;
    for (QLineSeries *line : valueLines(chart))
        expected << line->name();
    for (QLegendMarker *marker : chart.chart()->legend()->markers()) {
        if (!marker->isVisible())
            continue;
        auto *line = qobject_cast<QLineSeries *>(marker->series());
        QVERIFY2(line && line->pen().style() == Qt::SolidLine, qPrintable(marker->label()));
        QCOMPARE(marker->label(), line->name());
        QCOMPARE(marker->brush().color().rgb(), line->pen().color().rgb());
        shown << marker->label();
    }
    QCOMPARE(shown, expected);
    QCOMPARE(shown.size(), 11);
    // What the dashed lines and the band are, told once beside the chart.
    QVERIFY(chart.key().contains(QStringLiteral("Gestrichelt")));
    QVERIFY(chart.key().contains(QStringLiteral("95-%-Band um den fairen Anteil von 2")));
}

void TestCharts::bandFollowsTheLegend()
{
    HistoryChart chart;
    const LineStore store = listOf({ 2, 12 }, 2000, 2, 11);
    const ShareHistory history = historyOf(store);
    chart.setHistory(history, true);
    QAreaSeries *band = bandOf(chart);
    QVERIFY(band);
    const auto markerOf = [&chart](const QString &name) {
        return chart.chart()->legend()->markers(lineNamed(chart, name)).value(0);
    };
    const auto fairAtEnd = [&history](int group) {
        return 100 * ShareHistory::fairValue(history.points().back(), group, history.measure());
    };
    // The band lies around the fair share of the group shown, 7 at 6/36.
    const auto bandIsAround = [&](int group) {
        const double upper = band->upperSeries()->points().last().y();
        const double lower = band->lowerSeries()->points().last().y();
        return band->isVisible() && lower < fairAtEnd(group) && upper > fairAtEnd(group)
            && upper - lower < 2 * 100 * 1.96 * 0.5 / std::sqrt(2000.0);
    };
    QCOMPARE(chart.bandGroup(), 0);
    QVERIFY(bandIsAround(0));
    QSignalSpy moved(&chart, &HistoryChart::bandMoved);
    emit markerOf(QStringLiteral("7"))->hovered(true);
    QCOMPARE(chart.bandGroup(), 5);
    QVERIFY(bandIsAround(5));
    QVERIFY(chart.key().contains(QStringLiteral("von 7;")));
    QVERIFY(moved.count() >= 1);
    emit markerOf(QStringLiteral("7"))->hovered(false);
    QCOMPARE(chart.bandGroup(), 0);
    // A click keeps the band at its sum, through every update after.
    emit markerOf(QStringLiteral("9"))->clicked();
    QCOMPARE(chart.bandGroup(), 7);
    chart.setHistory(historyOf(listOf({ 2, 12 }, 3000, 2, 12)), true);
    QCOMPARE(chart.bandGroup(), 7);
    QVERIFY(lineNamed(chart, QStringLiteral("9"))->pen().widthF()
        > lineNamed(chart, QStringLiteral("7"))->pen().widthF());
    // Without a band there is none to show.
    chart.setHistory(history, false);
    QCOMPARE(chart.bandGroup(), -1);
    QVERIFY(!band->isVisible());
}

void TestCharts::bandReadableInEveryPalette_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("dice");
    const struct
    {
        const char *name;
        QString style;
        QPalette palette;
    } looks[] = { { "light", QString(), QApplication::palette() },
        { "dark Fusion", QStringLiteral("Fusion"), Palettes::darkFusion() },
        { "white on black", QString(), Palettes::highContrast(true) },
        { "black on white", QString(), Palettes::highContrast(false) } };
    for (const auto &look : looks)
        for (const int dice : { 1, 2 })
            QTest::addRow("%s, %d %s", look.name, dice, dice == 1 ? "die" : "dice")
                << look.style << look.palette << dice;
}

void TestCharts::bandReadableInEveryPalette()
{
    QFETCH(QString, style);
    QFETCH(QPalette, palette);
    QFETCH(int, dice);
    const Palettes::AppLook look(style, palette);
    HistoryChart chart;
    const LineStore store = listOf(
        dice == 1 ? NumberRange { 1, 6 } : NumberRange { 2, 12 }, 5000, dice, 31u + unsigned(dice));
    const ShareHistory history = historyOf(store);
    chart.setHistory(history, true);
    chart.resize(700, 500);
    // Each pixel in the one colour it is drawn in, with no blend at the lines' edges.
    chart.setRenderHint(QPainter::Antialiasing, false);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QCoreApplication::processEvents();
    const QImage shot = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    const auto pixelAt = [&](const QPointF &value, QAbstractSeries *series) {
        const QPointF at = chart.chart()->mapToPosition(value, series) * ratio;
        return QColor(shot.pixel(int(at.x()), int(at.y())));
    };
    // The most frequent colour of the points in a list.
    const auto commonest = [](const QList<QColor> &colours) {
        std::map<QRgb, int> counts;
        for (const QColor &colour : colours)
            ++counts[colour.rgb()];
        return QColor(std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) {
            return a.second < b.second;
        })->first);
    };
    QAreaSeries *band = bandOf(chart);
    QVERIFY(band && band->isVisible());
    // Inside the band, halfway from its middle to each edge, over the second half of the draws;
    // and as far outside it again as it is wide, where no band is, above it.
    QList<QColor> inside;
    QList<QColor> outside;
    const QList<QPointF> upper = band->upperSeries()->points();
    const QList<QPointF> lower = band->lowerSeries()->points();
    for (int k = int(upper.size()) / 2; k < upper.size(); ++k) {
        const double x = upper[k].x();
        const double middle = (upper[k].y() + lower[k].y()) / 2;
        const double half = (upper[k].y() - lower[k].y()) / 2;
        inside << pixelAt({ x, middle + half / 2 }, band)
               << pixelAt({ x, middle - half / 2 }, band);
        outside << pixelAt({ x, upper[k].y() + 2 * half }, band);
    }
    const QColor fill = commonest(inside);
    const QColor ground = commonest(outside);
    QCOMPARE(ground.rgb(), chart.ground().rgb());
    // One band, seen on the ground, painted once: where bands lay on each other they summed up.
    const QColor drawn = band->brush().color();
    const double alpha = drawn.alphaF();
    const auto once = [alpha](int top, int under) { return top * alpha + under * (1 - alpha); };
    const QString seen = fill.name() + QStringLiteral(" on ") + ground.name();
    QVERIFY2(std::abs(fill.red() - once(drawn.red(), ground.red())) <= 2
            && std::abs(fill.green() - once(drawn.green(), ground.green())) <= 2
            && std::abs(fill.blue() - once(drawn.blue(), ground.blue())) <= 2,
        qPrintable(seen));
    QVERIFY2(ReadableColour::contrast(fill, ground) >= 1.1, qPrintable(seen));
    // Every line and the dashed fair line show in their colours, standing out from the band
    // and the ground by a line's contrast.
    std::map<QRgb, int> painted;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++painted[shot.pixel(x, y)];
    QList<QColor> lineColours;
    for (QAbstractSeries *series : chart.chart()->series())
        if (auto *line = qobject_cast<QLineSeries *>(series))
            lineColours << line->pen().color();
    QVERIFY(lineColours.size() >= 7);
    QStringList faults;
    for (const QColor &colour : lineColours) {
        if (painted[colour.rgb()] < 10)
            faults << colour.name() + QStringLiteral(" not painted");
        for (const QColor &under : { fill, ground })
            if (ReadableColour::contrast(colour, under) < ReadableColour::graphicContrast)
                faults << colour.name() + QStringLiteral(" on ") + under.name();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
