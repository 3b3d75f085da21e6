// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartfile.h"
#include "frequencychart.h"
#include "frequencymodel.h"
#include "frequencytable.h"
#include "historychart.h"
#include "linestatistics.h"
#include "sharehistory.h"

#include <QImage>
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
    store.appendRun(3000, { 1, 6 }, [&face] { return std::uint16_t(face++ * 7 % 6 + 1); });
    statistics.update(store);
    table = std::make_shared<const FrequencyTable>(statistics, FrequencyTable::Kind::Numbers);
    labels = std::make_unique<FrequencyModel>();
    labels->setTable(table);
    frequencies = std::make_unique<FrequencyChart>();
    frequencies->setTable(*table, *labels);
    shares.update(store);
    history = std::make_unique<HistoryChart>();
    history->setHistory(shares, true);
    for (QChartView *chart : { static_cast<QChartView *>(frequencies.get()),
             static_cast<QChartView *>(history.get()) }) {
        chart->resize(640, 420);
        chart->show();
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
    QTest::newRow("another") << "Diagramm.jpg" << -1;
    QTest::newRow("none") << "Diagramm" << -1;
    QTest::newRow("only a dot before") << "png" << -1;
}

void TestChartFile::formatByExtension()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    const auto found = ChartFile::formatFor(path);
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
    QChartView *view = chart == 0 ? static_cast<QChartView *>(frequencies.get()) : history.get();
    const QSize size = view->viewport()->size();
    const QByteArray bytes = ChartFile::render(view, ChartFile::Format(format), ratio);

    switch (ChartFile::Format(format)) {
    case ChartFile::Format::Png: {
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(bytes, "PNG");
        QCOMPARE(image.size(), size * ratio);
        // A chart, not an empty picture: the bars or lines bring colours beside black and white.
        std::set<QRgb> colours;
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
                QCOMPARE(xml.attributes().value(QStringLiteral("viewBox")).toString(),
                    QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
                root = false;
            } else if (xml.name() == QStringLiteral("title")) {
                title = xml.readElementText();
            } else if (xml.name() == QStringLiteral("text")) {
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
        const QString text = QString::fromLatin1(bytes);
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 1);
        QVERIFY(text.contains(
            QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count 1\\b"))));
        // One page the chart's shape.
        const auto box = QRegularExpression(
            QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"))
                             .match(text);
        QVERIFY(box.hasMatch());
        QVERIFY(std::abs(box.captured(1).toDouble() / box.captured(2).toDouble()
                    - double(size.width()) / size.height())
            < 0.01);
        break;
    }
    }
}

QTEST_MAIN(TestChartFile)
#include "tst_chartfile.moc"
