// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>

class ListStep;
class NumberListModel;
class QUndoStack;

// The steps that change the window's lists, in the order they were made: a click's run, lines
// opened from a file or appended from one, "alle löschen". Each change goes through here and
// becomes one QUndoCommand on a QUndoStack, so that it can be undone and redone.
//
// A step keeps only what its undo or redo takes away, as a LineStore::Cut, so nothing is copied:
// undoing a run cuts it off its list (its numbers stay in their blocks for a redo), undoing
// "alle löschen" puts the lists' own blocks back. Redo brings back those very lines, never newly
// drawn ones; the random generator goes on where it is.
//
// The history never makes a click fail that would succeed without it: when the memory for a run
// runs short, the steps that hold lines give them up, the steps that would be redone first (a
// new step would discard them anyway), then the oldest, and undoing stops where they were.
class ListHistory : public QObject
{
    Q_OBJECT

public:
    explicit ListHistory(QObject *parent = nullptr);
    ~ListHistory() override;

    QUndoStack *stack() const { return steps; }

    // The runs that list holds from run runsBefore on were just appended (by a click, or from
    // files) and are one step, named text.
    void recordAppended(NumberListModel *list, std::size_t runsBefore, const QString &text);
    // Replaces the lines of list with lines, as one step named text.
    void replace(NumberListModel *list, LineStore lines, const QString &text);
    // Empties the lists, as one step named text.
    void clear(std::span<NumberListModel *const> lists, const QString &text);

    // A click's run, in two halves: prepareAppend before the run is drawn into list makes the
    // step, so that a click either is made with its step or fails whole; commitAppend after it
    // names the step text and pushes it, where the click appended a run.
    // tag, where not 0, names the click for followTurns.
    void prepareAppend(NumberListModel *list, std::uint64_t tag = 0);
    void commitAppend(const QString &text);

    // Follows the undo and redo of the steps of tagged clicks: prepare(tag) before the step's
    // lines change, where it may throw and nothing has changed yet, then turned(tag, undone)
    // once they have, which must not throw.
    using PrepareTurn = std::function<void(std::uint64_t tag)>;
    using Turned = std::function<void(std::uint64_t tag, bool undone)>;
    void followTurns(PrepareTurn prepare, Turned turned);

    bool canUndo() const;
    bool canRedo() const;
    // The names of the steps undo and redo would take, empty where there is none.
    QString undoText() const;
    QString redoText() const;
    void undo();
    void redo();

    // The lines the steps hold for their undo or redo, beside the lists' own.
    std::uint64_t linesHeld() const;

    // Gives up the lines of the steps that hold some: all the steps to redo, or else the oldest
    // steps up to one that held lines. Returns whether any lines were given up.
    bool giveUpOldest();

signals:
    // What can be undone or redone, or the names of those steps, changed.
    void changed();

private:
    // Pushes step, whose change is made already.
    void push(std::unique_ptr<ListStep> step);

    QUndoStack *steps;
    std::unique_ptr<ListStep> pending;
    PrepareTurn prepareTurn;
    Turned turned;
    // The steps below this index have given up their lines and are undone no more.
    int floor = 0;
    // The steps from this index on have given up their lines and are redone no more.
    int ceiling = std::numeric_limits<int>::max();
};
