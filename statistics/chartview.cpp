// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartview.h"

#include "readablecolour.h"

#include <QAbstractAxis>
#include <QEvent>
#include <QLegend>

namespace {

// The colour a fraction of the way from one colour to another.
QColor between(const QColor &from, const QColor &to, double fraction)
{
    // Interpolates each channel linearly: a fraction of 0 gives from, 1 gives to, and the result
    // is always opaque.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * fraction),
        float(from.greenF() + (to.greenF() - from.greenF()) * fraction),
        float(from.blueF() + (to.blueF() - from.blueF()) * fraction));
}

} // namespace

ChartView::ChartView(QWidget *parent)
    : QChartView(parent)
{ }

void ChartView::colourFor(const QPalette &palette)
{
    const QColor ground = palette.color(QPalette::Base);
    const bool darkGround = ReadableColour::isDark(ground);
    // A light chart that stays light keeps the theme it has; anything else is coloured afresh.
    if (!darkGround && !dark && !onPaper) {
        colourSeries();
        return;
    }
    dark = darkGround;
    QChart *drawing = chart();
    // Everything set after this line (backgrounds, axes, legend, series) has to follow the theme,
    // because the theme overwrites them.
    drawing->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    if (dark) {
        const QColor text = ReadableColour::against(palette.color(QPalette::Text), ground);
        groundColour = ground;
        inkColour = text;
        drawing->setBackgroundBrush(ground);
        drawing->setBackgroundPen(Qt::NoPen);
        setBackgroundBrush(ground);
        for (QAbstractAxis *axis : drawing->axes()) {
            axis->setLabelsColor(text);
            axis->setTitleBrush(text);
            // The axis line sits 60% of the way from ground to text, the grid 30% and the minor
            // grid 15%, so each is fainter than the one before.
            axis->setLinePenColor(between(ground, text, 0.6));
            axis->setGridLineColor(between(ground, text, 0.3));
            axis->setMinorGridLineColor(between(ground, text, 0.15));
        }
        drawing->legend()->setLabelColor(text);
    } else {
        setBackgroundBrush(QBrush());
    }
    colourSeries();
}

void ChartView::changeEvent(QEvent *event)
{
    // Palette changes are ignored while on paper so a print or save in progress stays dark on
    // white; the OnPaper destructor catches up afterwards.
    if (event->type() == QEvent::PaletteChange && !onPaper)
        colourFor(palette());
    QChartView::changeEvent(event);
}

ChartView::OnPaper::OnPaper(QGraphicsView &view)
    : chart(qobject_cast<ChartView *>(&view))
{
    // Only a ChartView that is dark now is switched; otherwise onPaper stays false and the
    // destructor does nothing.
    if (!chart || !chart->dark)
        return;
    // onPaper is set before colourFor, so that call takes the full path and sets the theme rather
    // than only recolouring the series.
    chart->onPaper = true;
    QPalette paper;
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    chart->colourFor(paper);
}

ChartView::OnPaper::~OnPaper()
{
    if (!chart || !chart->onPaper)
        return;
    // Clearing onPaper first lets palette changes be followed again, and colourFor then uses the
    // current palette, including any change made while on paper.
    chart->onPaper = false;
    chart->colourFor(chart->palette());
}
