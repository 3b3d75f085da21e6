// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartfile.h"

#include "listsaver.h"

#include <QBuffer>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgGenerator>

namespace {

ChartFile::Chooser chooser;

const QString pngFilter = QStringLiteral("PNG-Bild (*.png)");
const QString svgFilter = QStringLiteral("SVG-Grafik (*.svg)");
const QString pdfFilter = QStringLiteral("PDF-Dokument (*.pdf)");

QString suffix(ChartFile::Format format)
{
    switch (format) {
    case ChartFile::Format::Svg:
        return QStringLiteral("svg");
    case ChartFile::Format::Pdf:
        return QStringLiteral("pdf");
    case ChartFile::Format::Png:
        break;
    }
    return QStringLiteral("png");
}

ChartFile::Format formatOfFilter(const QString &filter)
{
    return filter == svgFilter ? ChartFile::Format::Svg
        : filter == pdfFilter  ? ChartFile::Format::Pdf
                               : ChartFile::Format::Png;
}

// The chart's scene, as the view shows it, onto target of the painter's device.
void draw(QChartView *chart, QPainter &painter, const QRectF &target)
{
    painter.setRenderHint(QPainter::Antialiasing);
    chart->render(&painter, target, chart->viewport()->rect(), Qt::IgnoreAspectRatio);
}

} // namespace

std::optional<ChartFile::Format> ChartFile::formatFor(const QString &path)
{
    for (const Format format : { Format::Png, Format::Svg, Format::Pdf })
        if (path.endsWith(QLatin1Char('.') + suffix(format), Qt::CaseInsensitive))
            return format;
    return std::nullopt;
}

QByteArray ChartFile::render(QChartView *chart, Format format, qreal pixelRatio)
{
    const QSize size = chart->viewport()->size();
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case Format::Png: {
        QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            draw(chart, painter, area);
        }
        image.save(&buffer, "PNG");
        break;
    }
    case Format::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(area);
        svg.setTitle(chart->accessibleName());
        svg.setDescription(chart->accessibleDescription());
        QPainter painter(&svg);
        draw(chart, painter, area);
        break;
    }
    case Format::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Trimbalo"));
        pdf.setTitle(chart->accessibleName());
        // One page the chart's shape, a screen pixel a point and a third.
        pdf.setPageSize(QPageSize(QSizeF(size) * 0.75, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        QPainter painter(&pdf);
        draw(chart, painter, QRectF(0, 0, pdf.width(), pdf.height()));
        break;
    }
    }
    return bytes;
}

bool ChartFile::saveAs(QWidget *parent, QChartView *chart, const QString &name)
{
    // Qt's file dialog keeps its history in the user's settings, and the program keeps none.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(parent, QStringLiteral("Diagramm speichern"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ pngFilter, svgFilter, pdfFilter });
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // A name typed without an extension takes the one of the chosen file type.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            dialog.setDefaultSuffix(suffix(formatOfFilter(filter)));
        });
    dialog.selectFile(name + QStringLiteral(".png"));

    QString path;
    if (chooser)
        path = chooser(dialog);
    else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return false;
    const Format format = formatFor(path).value_or(formatOfFilter(dialog.selectedNameFilter()));
    return ListSaver::saveBytes(
        parent, render(chart, format, 2 * chart->devicePixelRatioF()), path);
}

void ChartFile::setChooserForTesting(Chooser next)
{
    chooser = std::move(next);
}
