// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QChartView;
class QWidget;

// A chart saved as a file: a PNG picture at twice the screen's pixel ratio, or SVG or PDF
// drawings that stay sharp at any size. The file goes through the lists' save dialog and their safe
// save, so an old file stays whole on any failure.
namespace ChartFile {

enum class Format { Png, Svg, Pdf };

// By the name's extension, in any case; none for another.
std::optional<Format> formatFor(const QString &path);

// The chart drawn as a whole file of that format. A PNG has pixelRatio pixels per pixel of the
// chart on screen.
QByteArray render(QChartView *chart, Format format, qreal pixelRatio);

// Asks for the file in a file dialog titled "Diagramm speichern", proposing name + ".png" in the
// user's documents folder, and saves the chart there in the format of the name, or of the file
// type chosen where the name has none of the three. Returns whether a file was written.
bool saveAs(QWidget *parent, QChartView *chart, const QString &name);

} // namespace ChartFile
