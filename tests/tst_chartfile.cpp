// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartfile.h"
#include "frequencychart.h"
#include "frequencymodel.h"
#include "frequencytable.h"
#include "historychart.h"
#include "linestatistics.h"
#include "palettes.h"
#include "readablecolour.h"
#include "sharehistory.h"

#include <QAbstractAxis>
#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>
#include <set>

// Charts drawn as PNG, SVG and PDF files, each checked as its reader reads it: the picture's
// size and colours, the drawing parsed as XML, the document's pages.
class TestChartFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatByExtension_data();
    void formatByExtension();
    void rendersEachFormat_data();
    void rendersEachFormat();
    void followsThePaletteAndStaysLightOnPaper_data();
    void followsThePaletteAndStaysLightOnPaper();

private:
    LineStore store;
    LineStatistics statistics;
    std::shared_ptr<const FrequencyTable> table;
    std::unique_ptr<FrequencyModel> labels;
    std::unique_ptr<FrequencyChart> frequencies;
    std::unique_ptr<HistoryChart> history;
    ShareHistory shares { ShareHistory::Measure::Shares };
};

void TestChartFile::initTestCase()
{
    int face = 0;
    // The generator yields 7k mod 6 + 1 for k = 0, 1, 2, …, which is k mod 6 + 1 because 7 leaves
    // 1 over 6. For example, k = 5 gives 35 % 6 + 1 = 6 and k = 6 gives 1, so the 3000 lines cycle
    // through 1 to 6 and each number comes 500 times.
    store.appendRun(3000, { 1, 6 }, [&face] { return std::uint16_t(face++ * 7 % 6 + 1); });
    statistics.update(store);
    // The table is built only after the statistics have seen the store. It is held by shared
    // pointer so that the label model and the chart can both refer to the same table.
    table = std::make_shared<const FrequencyTable>(statistics, FrequencyTable::Kind::Numbers);
    labels = std::make_unique<FrequencyModel>();
    labels->setTable(table);
    frequencies = std::make_unique<FrequencyChart>();
    // The chart takes the table and the label model by reference, so both fields must outlive it.
    // That is why they are members and not locals.
    frequencies->setTable(*table, *labels);
    shares.update(store);
    history = std::make_unique<HistoryChart>();
    history->setHistory(shares, true);
    // The static casts give the braced list one element type, QChartView pointers, for both
    // charts.
    for (QChartView *chart : { static_cast<QChartView *>(frequencies.get()),
             static_cast<QChartView *>(history.get()) }) {
        chart->resize(640, 420);
        chart->show();
        // Waiting until each window is exposed gives the viewport its laid-out size. The render
        // tests compare file dimensions against that size.
        QVERIFY(QTest::qWaitForWindowExposed(chart));
    }
}

void TestChartFile::formatByExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::newRow("png") << "/tmp/a.png" << int(ChartFile::Format::Png);
    QTest::newRow("PNG in capitals") << "Bild.PNG" << int(ChartFile::Format::Png);
    QTest::newRow("svg") << "Verlauf.svg" << int(ChartFile::Format::Svg);
    QTest::newRow("pdf") << "x.y.Pdf" << int(ChartFile::Format::Pdf);
    // A path whose last suffix is not png, svg or pdf, or that has no suffix at all, yields no
    // format. The test maps that case to -1.
    QTest::newRow("another") << "Diagramm.jpg" << -1;
    QTest::newRow("none") << "Diagramm" << -1;
    QTest::newRow("only a dot before") << "png" << -1;
}

void TestChartFile::formatByExtension()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    const auto found = ChartFile::formatFor(path);
    // formatFor returns an optional. An empty result is compared as -1.
    QCOMPARE(found ? int(*found) : -1, format);
}

void TestChartFile::rendersEachFormat_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<int>("format");
    QTest::addColumn<qreal>("ratio");
    const char *charts[] = { "Häufigkeiten", "Verlauf" };
    for (int chart = 0; chart < 2; ++chart) {
        const QByteArray name(charts[chart]);
        QTest::addRow("%s as PNG", name.data()) << chart << int(ChartFile::Format::Png) << 2.0;
        QTest::addRow("%s as PNG at 3", name.data()) << chart << int(ChartFile::Format::Png) << 3.0;
        QTest::addRow("%s as SVG", name.data()) << chart << int(ChartFile::Format::Svg) << 2.0;
        QTest::addRow("%s as PDF", name.data()) << chart << int(ChartFile::Format::Pdf) << 2.0;
    }
}

void TestChartFile::rendersEachFormat()
{
    QFETCH(int, chart);
    QFETCH(int, format);
    QFETCH(qreal, ratio);
    // Row value 0 picks the frequency chart and 1 the history chart. The cast gives both branches
    // of the conditional operator the same type.
    QChartView *view = chart == 0 ? static_cast<QChartView *>(frequencies.get()) : history.get();
    // The viewport size is taken before rendering. It is the size every format is measured
    // against.
    const QSize size = view->viewport()->size();
    const QByteArray bytes = ChartFile::render(view, ChartFile::Format(format), ratio);

    switch (ChartFile::Format(format)) {
    case ChartFile::Format::Png: {
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(bytes, "PNG");
        // The PNG is scaled by the pixel ratio. For example, at ratio 3 a 600 by 400 viewport
        // gives an 1800 by 1200 picture.
        QCOMPARE(image.size(), size * ratio);
        // A chart, not an empty picture: the bars or lines bring colours beside black and white.
        std::set<QRgb> colours;
        // Only every third pixel in each direction is sampled. That is enough to tell a drawn
        // chart from a blank one.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 10, qPrintable(QString::number(colours.size())));
        break;
    }
    case ChartFile::Format::Svg: {
        QXmlStreamReader xml(bytes);
        QStringList texts;
        QString title;
        bool root = true;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (root) {
                QCOMPARE(xml.name(), QStringLiteral("svg"));
                // The SVG viewBox stays in viewport units whatever ratio was asked for.
                QCOMPARE(xml.attributes().value(QStringLiteral("viewBox")).toString(),
                    QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
                root = false;
            } else if (xml.name() == QStringLiteral("title")) {
                title = xml.readElementText();
            } else if (xml.name() == QStringLiteral("text")) {
                // Axis titles may sit inside child elements of a text element, so child text is
                // included and the result trimmed before it is compared.
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(title, view->accessibleName());
        // The axes' titles are there as text a reader can search.
        const QString axis = chart == 0 ? QStringLiteral("Zahl") : QStringLiteral("Ziehungen");
        QVERIFY2(texts.contains(axis), qPrintable(texts.join(QLatin1Char('|'))));
        break;
    }
    case ChartFile::Format::Pdf: {
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        // Latin-1 maps each byte to one character. The binary streams inside the PDF therefore
        // cannot break the conversion, and the regular expressions can search the whole file.
        const QString text = QString::fromLatin1(bytes);
        // Exactly one object is of type Page. The lookahead keeps the Pages tree node from
        // counting as a page.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 1);
        // The page tree must also report a count of one. The pattern stays before the first
        // closing angle bracket, so the count is taken from that same dictionary.
        QVERIFY(text.contains(
            QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count 1\\b"))));
        // One page the chart's shape.
        const auto box = QRegularExpression(
            QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"))
                             .match(text);
        QVERIFY(box.hasMatch());
        // Only the shape is compared, within 0.01. For example, a 640 by 420 viewport needs a
        // media box with a width-to-height ratio near 1.524, whatever unit the PDF uses.
        QVERIFY(std::abs(box.captured(1).toDouble() / box.captured(2).toDouble()
                    - double(size.width()) / size.height())
            < 0.01);
        break;
    }
    }
}

void TestChartFile::followsThePaletteAndStaysLightOnPaper_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QPalette>("palette");
    const char *charts[] = { "Häufigkeiten", "Verlauf" };
    for (int chart = 0; chart < 2; ++chart) {
        QTest::addRow("%s, dark Fusion", charts[chart])
            << chart << QStringLiteral("Fusion") << Palettes::darkFusion();
        QTest::addRow("%s, white on black", charts[chart])
            << chart << QString() << Palettes::highContrast(true);
    }
}

void TestChartFile::followsThePaletteAndStaysLightOnPaper()
{
    QFETCH(int, chart);
    QFETCH(QString, style);
    QFETCH(QPalette, palette);
    QChartView *view = chart == 0 ? static_cast<QChartView *>(frequencies.get()) : history.get();
    QChart *drawing = view->chart();
    // The corner is grabbed before the palette changes. It is compared again once the look has
    // gone out of scope.
    const QRgb lightCorner = view->grab().toImage().pixel(3, 3);
    {
        // The look lives only inside this block. The final check expects leaving the block to
        // bring the chart back to its earlier colours.
        const Palettes::AppLook look(style, palette);
        // Pending events are processed so the palette change reaches the chart before its colours
        // are read.
        QCoreApplication::processEvents();
        const QColor ground = palette.color(QPalette::Base);
        const auto readable = [&ground](const QColor &colour, double ratio) {
            const double contrast = ReadableColour::contrast(colour, ground);
            return contrast >= ratio
                ? QString()
                : QStringLiteral("%1 on %2: %3").arg(colour.name(), ground.name()).arg(contrast);
        };
        // The chart's ground is the palette's, its texts, axes, grid and series readable on it.
        QCOMPARE(drawing->backgroundBrush().color(), ground);
        QStringList faults;
        for (QAbstractAxis *axis : drawing->axes())
            faults << readable(axis->labelsColor(), 4.5)
                   << readable(axis->titleBrush().color(), 4.5) << readable(axis->linePenColor(), 3)
                   << readable(axis->gridLineColor(), 2);
        faults << readable(drawing->legend()->labelColor(), 4.5);
        for (QAbstractSeries *series : drawing->series()) {
            if (auto *bars = qobject_cast<QBarSeries *>(series))
                for (QBarSet *set : bars->barSets())
                    faults << readable(set->color(), 3);
            else if (auto *line = qobject_cast<QLineSeries *>(series))
                faults << readable(line->pen().color(), 3);
            else if (auto *band = qobject_cast<QAreaSeries *>(series))
                QVERIFY(band->brush().color().rgb() != ground.rgb());
        }
        // Passing checks left empty strings in the list. Removing them leaves only the failures to
        // report.
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
        const QImage shown = view->grab().toImage();
        QCOMPARE(shown.pixelColor(3, 3).rgb(), ground.rgb());

        // Saved, the chart is dark on white all the same, and on screen in the palette again.
        const QImage saved
            = QImage::fromData(ChartFile::render(view, ChartFile::Format::Png, 1), "PNG");
        // Whatever the screen palette is, the saved file has a white ground.
        QCOMPARE(saved.pixelColor(3, 3).rgb(), QColor(Qt::white).rgb());
        // Luminance is taken from 0 to 1. The darkest value starts at the brightest possible value
        // so that any pixel can lower it.
        double darkest = 1;
        int darkPixels = 0;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x) {
                const double luminance = ReadableColour::luminance(saved.pixelColor(x, y));
                darkest = std::min(darkest, luminance);
                darkPixels += luminance < 0.1;
            }
        // Dark text and lines, on no dark ground.
        QVERIFY2(darkest < 0.1, qPrintable(QString::number(darkest)));
        // Dark pixels must stay under a tenth of the picture, so a dark ground fails. For example,
        // a 640 by 420 picture has 268800 pixels and must have fewer than 26880 dark ones.
        QVERIFY2(darkPixels < saved.width() * saved.height() / 10,
            qPrintable(QString::number(darkPixels)));
        // Rendering the file must not leave the on-screen chart with the print colours.
        QCOMPARE(drawing->backgroundBrush().color(), ground);
    }
    // Back in the light palette, the chart is as it was.
    QCoreApplication::processEvents();
    // After the look is gone and events have run, the corner must match the pixel grabbed before
    // the palette changed.
    QCOMPARE(view->grab().toImage().pixel(3, 3), lightCorner);
}

QTEST_MAIN(TestChartFile)
#include "tst_chartfile.moc"
