// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"

#include <QAbstractListModel>

// The Qt model of one list: its lines, one row each, held in a LineStore. A click's run goes in
// as one insertion, however long it is.
class NumberListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Appends count numbers, each the result of draw(), as one run drawn from range, with or
    // without repetition. A run that does not fit throws EListFullError before anything is
    // drawn or appended.
    template<class Draw>
    void appendRun(
        std::size_t count, NumberRange range, Draw &&draw, bool withoutRepetition = false)
    {
        if (count == 0)
            return;
        lineStore.makeRoomFor(count);
        const int first = lineStore.lineCount();
        beginInsertRows({}, first, first + static_cast<int>(count) - 1);
        lineStore.appendRun(count, range, draw, withoutRepetition);
        endInsertRows();
    }
    void appendRun(std::span<const std::uint16_t> run, NumberRange range)
    {
        appendRun(run.size(), range, [next = run.begin()]() mutable { return *next++; });
    }
    void clear();

    const LineStore &store() const { return lineStore; }
    int lineCount() const { return lineStore.lineCount(); }
    QString lineAt(int row) const;

    void setCapacityForTesting(int rows) { lineStore.setCapacityForTesting(rows); }

private:
    LineStore lineStore;
};
