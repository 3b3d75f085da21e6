// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencymodel.h"

#include "germannumbers.h"

// Rows count as the same when row count, kind and first value all agree; if either the old or the
// new table is null, the model always resets.
void FrequencyModel::setTable(std::shared_ptr<const FrequencyTable> newTable)
{
    // The same rows keep the view's selection: only their figures change.
    if (table && newTable && table->rowCount() == newTable->rowCount()
        && table->kind() == newTable->kind() && table->valueAt(0) == newTable->valueAt(0)) {
        table = std::move(newTable);
        // rowCount() already reads the new table, whose row count equals the old one, so this
        // range spans every cell of all four columns.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // A reset makes views drop their selection and ask anew for rows and headers, so the first
    // column's header follows a change of kind.
    beginResetModel();
    table = std::move(newTable);
    endResetModel();
}

int FrequencyModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children, and without a table there are no rows.
    return parent.isValid() || !table ? 0 : table->rowCount();
}

int FrequencyModel::columnCount(const QModelIndex &parent) const
{
    // The columns are label, count, share and expected, in the order that data() and headerData()
    // switch on.
    return parent.isValid() ? 0 : 4;
}

QString FrequencyModel::label(int row) const
{
    // Requires a table to be set. A tail row reads e.g. "≥ 10", and values carry German thousands
    // dots, so 12345 reads "12.345".
    const QString value = GermanNumbers::whole(table->valueAt(row));
    return table->isTail(row) ? QStringLiteral("≥ ") + value : value;
}

QVariant FrequencyModel::data(const QModelIndex &index, int role) const
{
    // This also rejects rows past the end of the current table.
    if (!table || !index.isValid() || index.row() >= rowCount())
        return {};
    // All four columns align right, the label included.
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const int row = index.row();
    const std::int64_t total = table->total();
    switch (index.column()) {
    case 0:
        return label(row);
    case 1:
        return GermanNumbers::whole(table->observedAt(row));
    case 2:
        // With nothing counted yet, the share shows the dash instead of dividing by zero.
        return total == 0 ? GermanNumbers::none
                          : GermanNumbers::percent(table->observedAt(row), total);
    default:
        // Column 3, and any beyond it, shows the expected count to two places.
        return GermanNumbers::decimals(table->expectedAt(row), 2);
    }
}

QVariant FrequencyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        // The header follows the table: "Länge" for run lengths, "Summe" for more than one die,
        // otherwise "Zahl".
        if (table && table->kind() == FrequencyTable::Kind::RunLengths)
            return QStringLiteral("Länge");
        return table && table->dice().value_or(1) > 1 ? QStringLiteral("Summe")
                                                      : QStringLiteral("Zahl");
    case 1:
        return QStringLiteral("Anzahl");
    case 2:
        return QStringLiteral("Anteil");
    default:
        return QStringLiteral("Erwartet");
    }
}
