// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frequencytable.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

// The key figures of a list, "Größe" and "Wert": lines, runs, sum, mean, deviation, smallest
// and largest number and the fairness test; lists of rolls until a six also show the mean
// length of their runs, lists of sums of more than one die how many dice each line sums and the
// mean and standard deviation their distribution gives.
class KeyFigureModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    KeyFigureModel(bool runLengths, QObject *parent);

    // Shows the figures of statistics and of the test over table, as they are now: the model
    // keeps their text, not the objects. Rows for the dice come and go with runs of sums of
    // more than one die.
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
        Dice,
        MeanRunLength,
        Sum,
        Mean,
        ExpectedMean,
        StandardDeviation,
        ExpectedDeviation,
        Minimum,
        Maximum,
        ChiSquare,
        DegreesOfFreedom,
        PValue
    };
    static QString name(Figure figure);
    static QString value(
        Figure figure, const LineStatistics &statistics, const FrequencyTable &table);

    // The figures for a list with or without sums of several dice.
    static std::vector<Figure> figuresFor(bool runLengths, bool dice);

    bool runLengths;
    std::vector<Figure> figures;
    // The text of each figure's value, "–" until the first figures arrive.
    std::vector<QString> values;
};
