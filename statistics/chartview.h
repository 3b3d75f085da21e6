// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChartView>

class QGraphicsView;

// A chart view in the colours of its palette, following every change of it. On a light palette
// it keeps Qt Charts' light theme, as the charts have always been drawn; on a dark one (a dark
// desktop style, a high-contrast theme of light text on black) it takes Qt Charts' dark theme on
// the palette's own ground, with labels, titles, axes, grid and legend in the palette's text
// colour, so that the chart sits in the window as its lists do. The series of a chart are
// coloured by the chart itself (colourSeries), after the theme, which resets them. On paper and
// in files a chart is drawn dark on white whatever the palette (OnPaper).
class ChartView : public QChartView
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);

    // Whether the chart is drawn on a dark ground now, that ground and the colour of its texts.
    bool isDark() const { return dark; }
    QColor ground() const { return dark ? groundColour : QColor(Qt::white); }
    QColor ink() const { return dark ? inkColour : QColor(Qt::black); }

    // While one lives, the chart is coloured as on a light palette, to be printed or saved;
    // then in its palette's colours again. Does nothing to a view that is no ChartView.
    class OnPaper
    {
    public:
        explicit OnPaper(QGraphicsView &view);
        ~OnPaper();
        OnPaper(const OnPaper &) = delete;
        OnPaper &operator=(const OnPaper &) = delete;

    private:
        ChartView *chart;
    };

protected:
    // Colours the chart for palette; each chart calls it once at the end of its construction.
    void colourFor(const QPalette &palette);
    // Colours the chart's series for the ground it has now (isDark, ground, ink), after the
    // theme.
    virtual void colourSeries() = 0;
    void changeEvent(QEvent *event) override;

private:
    bool dark = false;
    bool onPaper = false;
    QColor groundColour;
    QColor inkColour;
};
