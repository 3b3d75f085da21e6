// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartfile.h"

#include "chartview.h"
#include "listsaver.h"
#include "savedialog.h"

#include <QBuffer>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// The Png case breaks to the common return, so "png" is also what any value outside the three
// cases gives.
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

// The chart's scene, as the view shows it but dark on white, onto target of the painter's device.
void draw(QChartView *chart, QPainter &painter, const QRectF &target)
{
    // While paper lives, a dark chart is recoloured dark on white; when draw returns, it goes back
    // to its palette's colours.
    const ChartView::OnPaper paper(*chart);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole viewport is stretched onto target without keeping its aspect, so the target's
    // shape decides the drawing's shape.
    chart->render(&painter, target, chart->viewport()->rect(), Qt::IgnoreAspectRatio);
}

} // namespace

// Extensions are tried in the order Png, Svg, Pdf with the dot and in any case, so "Bild.PDF"
// gives Pdf and "Bild" gives none.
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
        // The image has size × pixelRatio pixels, and the device pixel ratio lets the painter keep
        // working in area's logical units; a 400×300 view at ratio 2 gives 800×600. It is filled
        // white first because the format has alpha.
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
        // The painter is declared after the generator, so it is destroyed first at the end of the
        // case, finishing the drawing into bytes before they are returned.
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
        // At 300 dpi, width() counts device units: a 400-pixel-wide view gives a 300 pt page,
        // which is 300/72 × 300 = 1250 units, and the chart is drawn into that.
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
    // In the order of Format.
    const SaveDialog::FileType types[] = {
        { QStringLiteral("PNG-Bild (*.png)"), suffix(Format::Png) },
        { QStringLiteral("SVG-Grafik (*.svg)"), suffix(Format::Svg) },
        { QStringLiteral("PDF-Dokument (*.pdf)"), suffix(Format::Pdf) },
    };
    const SaveDialog::Choice choice
        = SaveDialog::ask(parent, QStringLiteral("Diagramm speichern"), name, types);
    // An empty path returns false without writing anything.
    if (choice.path.isEmpty())
        return false;
    // The type index is cast to Format, which only works because types lists the formats in
    // Format's order, with index 0 as Png.
    const Format format = formatFor(choice.path).value_or(Format(choice.type));
    // PNGs are rendered at twice the device pixel ratio, so a screen at 1.5 gives 3 pixels for
    // each chart pixel.
    return ListSaver::saveBytes(
        parent, render(chart, format, 2 * chart->devicePixelRatioF()), choice.path);
}
