// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frequencytable.h"
#include "seedstart.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

// The key figures of a list, "Größe" and "Wert": lines, runs, sum, mean, deviation, smallest
// and largest number and the fairness test; lists of rolls until a six also show the mean
// length of their runs.
class KeyFigureModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using SeedStart = ::SeedStart;

    KeyFigureModel(bool runLengths, QObject *parent);

    // Which seed a list's runs came from, the latest first: "Startwert des Zufallsgenerators: 5489"
    // while one seed made them all, "Startwert 777 ab Lauf 3; Lauf 1–2: 5489" once it changed.
    // starts are in order of firstRun, the first at run 0.
    static QString seedText(const QList<SeedStart> &starts);

    // Shows the figures of statistics and of the test over table, as they are now: the model
    // keeps their text, not the objects.
    void setFigures(const LineStatistics &statistics, const FrequencyTable &table);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class Figure {
        Lines,
        Runs,
        MeanRunLength,
        Sum,
        Mean,
        StandardDeviation,
        Minimum,
        Maximum,
        ChiSquare,
        DegreesOfFreedom,
        PValue
    };
    static QString name(Figure figure);
    static QString value(
        Figure figure, const LineStatistics &statistics, const FrequencyTable &table);

    std::vector<Figure> figures;
    // The text of each figure's value, "–" until the first figures arrive.
    std::vector<QString> values;
};
