// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyfiguremodel.h"

#include "germannumbers.h"

#include <cmath>

// Starts with the rows of a list whose runs do not sum several dice, so a fresh model has no Dice,
// ExpectedMean or ExpectedDeviation row; setFigures adds them later if the statistics call for
// them.
KeyFigureModel::KeyFigureModel(bool runLengths, QObject *parent)
    : QAbstractTableModel(parent)
    , runLengths(runLengths)
    , figures(figuresFor(runLengths, false))
{
    // values holds exactly one text per entry of figures, because data indexes both vectors with
    // the same row.
    values.assign(figures.size(), GermanNumbers::none);
}

// The run-length and dice rows are placed among the fixed ones. The ten fixed rows grow to 11 with
// runLengths (MeanRunLength after Runs) and to 14 with both flags (Dice after Runs, ExpectedMean
// after Mean, ExpectedDeviation after StandardDeviation).
std::vector<KeyFigureModel::Figure> KeyFigureModel::figuresFor(bool runLengths, bool dice)
{
    // A std::vector: QList's list constructor writes into an allocation it does not check.
    std::vector<Figure> list = { Figure::Lines, Figure::Runs };
    if (dice)
        list.push_back(Figure::Dice);
    if (runLengths)
        list.push_back(Figure::MeanRunLength);
    list.insert(list.end(), { Figure::Sum, Figure::Mean });
    if (dice)
        list.push_back(Figure::ExpectedMean);
    list.push_back(Figure::StandardDeviation);
    if (dice)
        list.push_back(Figure::ExpectedDeviation);
    list.insert(list.end(),
        { Figure::Minimum, Figure::Maximum, Figure::ChiSquare, Figure::DegreesOfFreedom,
            Figure::PValue });
    return list;
}

QString KeyFigureModel::name(Figure figure)
{
    // PValue breaks out to the return after the switch, so a value that matches no case also gets
    // a name and the function returns on every path.
    switch (figure) {
    case Figure::Lines:
        return QStringLiteral("Zeilen");
    case Figure::Runs:
        return QStringLiteral("Durchläufe");
    case Figure::Dice:
        return QStringLiteral("Würfel je Zeile");
    case Figure::ExpectedMean:
        return QStringLiteral("Erwarteter Mittelwert");
    case Figure::ExpectedDeviation:
        return QStringLiteral("Erwartete Standardabweichung");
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
    // With no single dice count and no mix, value_or(1) gives 1, so the dice rows stay hidden;
    // they show when the runs mix dice counts or all sum more than one die.
    const bool dice = statistics.mixesDice() || statistics.dice().value_or(1) > 1;
    std::vector<Figure> wanted = figuresFor(runLengths, dice);
    // Every text is built before the model is touched, so if value throws, figures and values keep
    // their old contents.
    std::vector<QString> texts(wanted.size());
    for (std::size_t row = 0; row < wanted.size(); ++row)
        texts[row] = value(wanted[row], statistics, table);
    // Rows can appear or disappear in the middle of the list, so a different set of rows needs a
    // full reset; with the same rows only column 1 changes, and dataChanged covers it.
    if (wanted != figures) {
        beginResetModel();
        figures = std::move(wanted);
        values = std::move(texts);
        endResetModel();
        return;
    }
    values = std::move(texts);
    // figuresFor always yields at least ten rows, so rowCount() - 1 is a valid row here.
    emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

int KeyFigureModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root index has rows and columns.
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
    // Values are right-aligned so that their digits line up; names keep the default alignment.
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const auto row = std::size_t(index.row());
    // Column 0 shows the figure's name, and any other column shows its value text.
    return index.column() == 0 ? name(figures[row]) : values[row];
}

QString KeyFigureModel::value(
    Figure figure, const LineStatistics &statistics, const FrequencyTable &table)
{
    using namespace GermanNumbers;
    // This helper formats the contents of an optional-like value, or gives none when it is empty.
    const auto optional
        = [](const auto &value, auto format) { return value ? format(*value) : none; };
    const auto four = [](double v) { return decimals(v, 4); };
    const auto test = table.test();
    switch (figure) {
    case Figure::Lines:
        return whole(statistics.lines());
    case Figure::Runs:
        return whole(statistics.runs());
    case Figure::Dice:
        // When there is no single dice count, this shows the word "verschieden" instead of a
        // number.
        return statistics.dice() ? whole(*statistics.dice()) : QStringLiteral("verschieden");
    case Figure::ExpectedMean:
        // 3.5 and 35/12 per die.
        return statistics.dice() ? four(3.5 * *statistics.dice()) : none;
    case Figure::ExpectedDeviation:
        // For example, with 3 dice the expected mean is 10.5 and the deviation is sqrt(35 * 3 /
        // 12) = sqrt(8.75) ≈ 2.9580.
        return statistics.dice() ? four(std::sqrt(35.0 * *statistics.dice() / 12.0)) : none;
    case Figure::MeanRunLength:
        // Zero runs gives none rather than a division by zero; 30 lines in 4 runs gives 7.5000.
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
        // All three test figures show none when the table produced no test result.
        return test ? decimals(test->chiSquare, 2) : none;
    case Figure::DegreesOfFreedom:
        return test ? whole(test->degreesOfFreedom) : none;
    case Figure::PValue:
        break;
    }
    // Only PValue reaches this line, through its break.
    return test ? pValue(test->pValue) : none;
}

QVariant KeyFigureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Only horizontal display headers have text: section 0 heads the names, and any other section
    // heads the values.
    return section == 0 ? QStringLiteral("Größe") : QStringLiteral("Wert");
}
