// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawrules.h"
#include "frequencytable.h"
#include "linestore.h"
#include "urnpool.h"

#include <QAbstractListModel>

#include <optional>

// The Qt model of one list: its lines, one row each, held in a LineStore. A click's run goes in
// as one insertion, however long it is. The list knows what it holds: the numbers of one kind of
// draw, and so what its statistics count and which range they show while it is empty.
class ListHistory;

class NumberListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The kind of draw the list's button makes.
    DrawKind drawKind() const { return kind; }
    void setDrawKind(DrawKind drawKind) { kind = drawKind; }
    // What the list's statistics count: the numbers, or the lengths of the runs of rolls until
    // a six.
    FrequencyTable::Kind countedKind() const
    {
        return kind == DrawKind::SolangeBis6 ? FrequencyTable::Kind::RunLengths
                                             : FrequencyTable::Kind::Numbers;
    }
    // The range the list's numbers come from, where every run has the same.
    std::optional<NumberRange> fixedRange() const { return DrawRules::rangeOf(kind); }

    // Draws one run as draw says (DrawRules::drawRun) and appends it with its record: the seed
    // and the outputs of the random generator as the run begins. From an urn the run draws on
    // from the list's urn where it goes on from it (LineStore::continuesUrn); a run asking for
    // more tickets than are left throws ETooFewNumbersError, and nothing is drawn.
    void drawRun(const RunDraw &draw, std::size_t count)
    {
        const RunRecord record = DrawRules::recordFor(draw);
        if (draw.fromUrn)
            return drawFromUrn(record, count);
        DrawRules::drawRun(draw, count,
            [this, &record](std::size_t length, auto &&next) { appendRun(record, length, next); });
    }

    // The same for the list's own kind of draw, from its fixed range.
    void drawRun(std::size_t count)
    {
        drawRun({ kind, fixedRange().value_or(NumberRange {}) }, count);
    }

    // Appends count numbers, each the result of draw(), as one run of that record. A run that
    // does not fit throws EListFullError before anything is drawn or appended.
    template<class Draw> void appendRun(const RunRecord &record, std::size_t count, Draw &&draw)
    {
        if (count == 0)
            return;
        makeRoomFor(count);
        const int first = lineStore.lineCount();
        beginInsertRows({}, first, first + static_cast<int>(count) - 1);
        lineStore.appendRun(record, count, draw);
        endInsertRows();
    }
    // The same for numbers not drawn by one of the window's rules, from range, with or without
    // repetition.
    template<class Draw>
    void appendRun(
        std::size_t count, NumberRange range, Draw &&draw, bool withoutRepetition = false)
    {
        appendRun(RunRecord { { DrawKind::Given, range, withoutRepetition } }, count, draw);
    }
    void appendRun(std::span<const std::uint16_t> run, NumberRange range)
    {
        appendRun(run.size(), range, [next = run.begin()]() mutable { return *next++; });
    }
    // Appends every run of lines, with its record (LineStore::appendStore), as one insertion.
    // Lines that do not fit throw EListFullError before anything is appended.
    void appendStore(const LineStore &lines)
    {
        if (lines.lineCount() == 0)
            return;
        makeRoomFor(std::size_t(lines.lineCount()), lines.runs().size());
        const int first = lineStore.lineCount();
        beginInsertRows({}, first, first + lines.lineCount() - 1);
        lineStore.appendStore(lines);
        endInsertRows();
    }
    void clear();
    // Cuts the runs from run on off the list (LineStore::cutRuns), which the views see as a
    // reset, and returns them.
    LineStore::Cut cutRuns(std::size_t run);
    // Drops the runs from run on, as a reset; allocates nothing.
    void dropRuns(std::size_t run)
    {
        beginResetModel();
        lineStore.dropRuns(run);
        endResetModel();
    }
    // The same with the cut prepared (LineStore::prepareCut): it cannot fail.
    void applyCut(LineStore::Cut &cut);
    // Puts back what cutRuns cut off, which the views see as rows inserted at the end.
    void restoreRuns(LineStore::Cut cut);
    // Makes the room restoreRuns takes for cut, so that it cannot fail.
    void reserveFor(const LineStore::Cut &cut) { lineStore.reserveFor(cut); }
    // Puts lines in place of all the list's lines, which it returns, in one reset. Allocates
    // nothing.
    LineStore::Cut exchangeRuns(LineStore::Cut lines);
    // Puts lines in place of the list's lines, which it returns.
    LineStore replaceLines(LineStore lines);
    // The random generator was started anew from seed: the next run comes from it.
    void noteSeeding(std::uint32_t seed);
    // The urn was filled again: the next run from an urn draws from a full one.
    void noteUrnFilled();

    const LineStore &store() const { return lineStore; }
    int lineCount() const { return lineStore.lineCount(); }
    QString lineAt(int row) const;

    void setCapacityForTesting(int rows) { lineStore.setCapacityForTesting(rows); }

    // The history whose oldest steps give up their lines when the memory for a run runs short.
    void setHistory(ListHistory *steps) { history = steps; }

signals:
    // The seeds of the list changed without a line changing: a seed was noted.
    void seedsChanged();
    // The urn was filled again without a line changing.
    void urnFilled();

private:
    // LineStore::makeRoomFor, after which the history gives up its oldest steps, one that held
    // lines at a time, for as long as the memory is short and steps are left.
    void makeRoomFor(std::size_t count, std::size_t runCount = 1);
    void drawFromUrn(const RunRecord &record, std::size_t count);

    LineStore lineStore;
    // What the list's urn holds, kept across clicks and brought up to the store's runs by each.
    UrnPool urnPool;
    ListHistory *history = nullptr;
    DrawKind kind = DrawKind::Given;
};
