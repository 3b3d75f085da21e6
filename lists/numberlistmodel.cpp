// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlistmodel.h"

int NumberListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : lineStore.lineCount();
}

QVariant NumberListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lineStore.lineCount())
        return {};
    return lineAt(index.row());
}

QString NumberListModel::lineAt(int row) const
{
    char line[LineStore::maxLineLength];
    const std::size_t length
        = LineStore::formatLine(line, lineStore.counterAt(row), lineStore.numberAt(row));
    return QString::fromLatin1(line, qsizetype(length));
}

void NumberListModel::clear()
{
    beginResetModel();
    lineStore.clear();
    endResetModel();
}

LineStore NumberListModel::replaceLines(LineStore lines)
{
    beginResetModel();
    std::swap(lineStore, lines);
    endResetModel();
    return lines;
}

void NumberListModel::noteSeeding(std::uint32_t seed)
{
    lineStore.noteSeeding(seed);
    emit seedsChanged();
}
