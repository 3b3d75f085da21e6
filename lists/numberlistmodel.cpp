// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlistmodel.h"

#include "elistfullerror.h"
#include "etoofewnumberserror.h"
#include "listhistory.h"
#include "urn.h"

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

void NumberListModel::noteUrnFilled()
{
    lineStore.noteUrnFilled();
    emit urnFilled();
}

void NumberListModel::drawFromUrn(const RunRecord &record, std::size_t count)
{
    if (count == 0)
        return;
    urnPool.follow(lineStore, record.draw.range);
    // Refused before anything is drawn, so the generator goes on as if not clicked.
    if (std::int64_t(count) > urnPool.left())
        throw ETooFewNumbersError(
            Urn::refusal(std::int64_t(count), urnPool.left(), urnPool.size()));
    appendRun(record, count, [this] { return urnPool.next(); });
}

void NumberListModel::makeRoomFor(std::size_t count, std::size_t runCount)
{
    for (;;) {
        try {
            lineStore.makeRoomFor(count, runCount);
            return;
        } catch (const EListFullError &) {
            // Past the row limit no memory helps.
            const bool pastLimit
                = count > std::size_t(lineStore.capacity() - lineStore.lineCount());
            if (pastLimit || !history || !history->giveUpOldest())
                throw;
        }
    }
}

LineStore::Cut NumberListModel::cutRuns(std::size_t run)
{
    LineStore::Cut cut = lineStore.prepareCut(run);
    applyCut(cut);
    return cut;
}

void NumberListModel::applyCut(LineStore::Cut &cut)
{
    beginResetModel();
    lineStore.applyCut(cut);
    endResetModel();
}

void NumberListModel::restoreRuns(LineStore::Cut cut)
{
    const int first = lineStore.lineCount();
    const int count = cut.lineCount();
    // A cut that does not fit the store as it is now takes nothing back (LineStore::restoreRuns):
    // no rows are announced for it.
    if (count == 0 || first != cut.firstRow() || lineStore.runs().size() != cut.firstRunIndex()) {
        lineStore.restoreRuns(std::move(cut));
        emit seedsChanged();
        return;
    }
    // The room is made before the views hear of the rows: putting them back cannot fail then.
    lineStore.reserveFor(cut);
    beginInsertRows({}, first, first + count - 1);
    lineStore.restoreRuns(std::move(cut));
    endInsertRows();
}

LineStore::Cut NumberListModel::exchangeRuns(LineStore::Cut lines)
{
    beginResetModel();
    LineStore::Cut held = lineStore.cutRuns(0);
    lineStore.restoreRuns(std::move(lines));
    endResetModel();
    return held;
}
