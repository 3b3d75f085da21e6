// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyfiguremodel.h"

#include "germannumbers.h"

KeyFigureModel::KeyFigureModel(bool runLengths, QObject *parent)
    : QAbstractTableModel(parent)
{
    // A std::vector: QList's list constructor writes into an allocation it does not check.
    figures = { Figure::Lines, Figure::Runs };
    if (runLengths)
        figures.push_back(Figure::MeanRunLength);
    figures.insert(figures.end(),
        { Figure::Sum, Figure::Mean, Figure::StandardDeviation, Figure::Minimum, Figure::Maximum,
            Figure::ChiSquare, Figure::DegreesOfFreedom, Figure::PValue });
    values.assign(figures.size(), GermanNumbers::none);
}

QString KeyFigureModel::name(Figure figure)
{
    switch (figure) {
    case Figure::Lines:
        return QStringLiteral("Zeilen");
    case Figure::Runs:
        return QStringLiteral("Durchläufe");
    case Figure::MeanRunLength:
        return QStringLiteral("Mittlere Lauflänge");
    case Figure::Sum:
        return QStringLiteral("Summe");
    case Figure::Mean:
        return QStringLiteral("Mittelwert");
    case Figure::StandardDeviation:
        return QStringLiteral("Standardabweichung");
    case Figure::Minimum:
        return QStringLiteral("Minimum");
    case Figure::Maximum:
        return QStringLiteral("Maximum");
    case Figure::ChiSquare:
        return QStringLiteral("Chi-Quadrat");
    case Figure::DegreesOfFreedom:
        return QStringLiteral("Freiheitsgrade");
    case Figure::PValue:
        break;
    }
    return QStringLiteral("p-Wert");
}

void KeyFigureModel::setFigures(const LineStatistics &statistics, const FrequencyTable &table)
{
    for (std::size_t row = 0; row < figures.size(); ++row)
        values[row] = value(figures[row], statistics, table);
    emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

int KeyFigureModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(figures.size());
}

int KeyFigureModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant KeyFigureModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const auto row = std::size_t(index.row());
    return index.column() == 0 ? name(figures[row]) : values[row];
}

QString KeyFigureModel::value(
    Figure figure, const LineStatistics &statistics, const FrequencyTable &table)
{
    using namespace GermanNumbers;
    const auto optional
        = [](const auto &value, auto format) { return value ? format(*value) : none; };
    const auto four = [](double v) { return decimals(v, 4); };
    const auto test = table.test();
    switch (figure) {
    case Figure::Lines:
        return whole(statistics.lines());
    case Figure::Runs:
        return whole(statistics.runs());
    case Figure::MeanRunLength:
        return statistics.runs() == 0
            ? none
            : four(double(statistics.lines()) / double(statistics.runs()));
    case Figure::Sum:
        return whole(std::int64_t(statistics.sum()));
    case Figure::Mean:
        return optional(statistics.mean(), four);
    case Figure::StandardDeviation:
        return optional(statistics.standardDeviation(), four);
    case Figure::Minimum:
        return optional(statistics.minimum(), [](std::uint16_t v) { return whole(v); });
    case Figure::Maximum:
        return optional(statistics.maximum(), [](std::uint16_t v) { return whole(v); });
    case Figure::ChiSquare:
        return test ? decimals(test->chiSquare, 2) : none;
    case Figure::DegreesOfFreedom:
        return test ? whole(test->degreesOfFreedom) : none;
    case Figure::PValue:
        break;
    }
    return test ? pValue(test->pValue) : none;
}

QVariant KeyFigureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Größe") : QStringLiteral("Wert");
}
