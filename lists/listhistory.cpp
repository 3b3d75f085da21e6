// SPDX-License-Identifier: GPL-3.0-or-later
#include "listhistory.h"

#include "numberlistmodel.h"

#include <QUndoStack>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// One step of the history. Its change is made before it is pushed, so the stack's first redo
// does nothing.
class ListStep : public QUndoCommand
{
public:
    using QUndoCommand::QUndoCommand;

    void redo() final
    {
        if (std::exchange(pushed, true))
            again();
    }
    // Makes the room an undo or a redo takes, so that they cannot fail inside QUndoStack; throws
    // std::bad_alloc when there is none.
    virtual void prepareUndo() { }
    virtual void prepareRedo() { }
    // Frees what the step holds; it is neither undone nor redone afterwards.
    virtual void giveUp() = 0;
    virtual bool holdsLines() const = 0;
    virtual std::uint64_t linesHeld() const = 0;

    // The click whose run the step appended, for the history's followers; 0 for none.
    std::uint64_t tag = 0;

protected:
    virtual void again() = 0;

private:
    bool pushed = false;
};

namespace {

// Runs appended to one list. Undone, it cuts them off and keeps them for the redo.
class AppendStep : public ListStep
{
public:
    AppendStep(NumberListModel *list, std::size_t runsBefore, const QString &text = {})
        : list(list)
        , runsBefore(runsBefore)
    {
        setText(text);
    }

    // Whether the list holds runs past those it held when the step was made.
    bool appended() const { return list->store().runs().size() > runsBefore; }

    void prepareUndo() override { runs = list->store().prepareCut(runsBefore); }
    void undo() override { list->applyCut(runs); }
    void prepareRedo() override { list->reserveFor(runs); }
    void giveUp() override { runs = {}; }
    bool holdsLines() const override { return runs.holdsLines(); }
    std::uint64_t linesHeld() const override { return std::uint64_t(runs.lineCount()); }

protected:
    // The redo writes nothing: every line it brings back is in the blocks the undo cut off.
    void again() override { list->restoreRuns(std::exchange(runs, {})); }

private:
    NumberListModel *list;
    std::size_t runsBefore;
    LineStore::Cut runs;
};

// Lists emptied: each list's lines, with their runs, kept whole for the undo. The step may be
// kept for the rest of the program: each list's last block gives back the room its lines do not
// use (LineStore::Cut::trim).
class ClearStep : public ListStep
{
public:
    // The room for the lists' lines is made here, before any list is emptied.
    ClearStep(std::span<NumberListModel *const> lists, const QString &text)
    {
        setText(text);
        cleared.reserve(lists.size());
        for (NumberListModel *list : lists)
            cleared.push_back({ list, {}, {} });
    }

    // The lists' trimmed last blocks, made before any list is emptied; a redo finds the blocks
    // its undo put back trimmed already.
    void prepareRedo() override
    {
        for (auto &entry : cleared)
            entry.trimmed = entry.list->store().prepareTrim();
    }
    // Neither direction allocates: a list's whole lines move.
    void undo() override
    {
        for (auto &entry : cleared)
            entry.list->restoreRuns(std::exchange(entry.lines, {}));
    }
    void giveUp() override
    {
        for (auto &entry : cleared)
            entry.lines = {};
    }
    bool holdsLines() const override
    {
        return std::any_of(cleared.begin(), cleared.end(),
            [](const Cleared &entry) { return entry.lines.holdsLines(); });
    }
    std::uint64_t linesHeld() const override
    {
        std::uint64_t held = 0;
        for (const auto &entry : cleared)
            held += std::uint64_t(entry.lines.lineCount());
        return held;
    }
    // Empties the lists, the first time before the step is pushed.
    void again() override
    {
        for (auto &entry : cleared) {
            entry.lines = entry.list->cutRuns(0);
            entry.lines.trim(std::exchange(entry.trimmed, {}));
        }
    }

private:
    struct Cleared
    {
        NumberListModel *list;
        LineStore::Cut lines;
        std::shared_ptr<std::uint16_t[]> trimmed;
    };
    std::vector<Cleared> cleared;
};

// A list's lines replaced: the lines not shown are kept, either way round, with the room their
// last block does not use given back.
class ReplaceStep : public ListStep
{
public:
    ReplaceStep(NumberListModel *list, const QString &text)
        : list(list)
    {
        setText(text);
    }
    // The lines replaced, with the list's last block as prepareUndo() trimmed it.
    void keep(LineStore::Cut before)
    {
        other = std::move(before);
        other.trim(std::exchange(trimmed, {}));
    }

    void prepareUndo() override { trimmed = list->store().prepareTrim(); }
    void prepareRedo() override { trimmed = list->store().prepareTrim(); }
    void undo() override { again(); }
    void giveUp() override { other = {}; }
    bool holdsLines() const override { return other.holdsLines(); }
    std::uint64_t linesHeld() const override { return std::uint64_t(other.lineCount()); }

protected:
    void again() override
    {
        other = list->exchangeRuns(std::exchange(other, {}));
        other.trim(std::exchange(trimmed, {}));
    }

private:
    NumberListModel *list;
    LineStore::Cut other;
    std::shared_ptr<std::uint16_t[]> trimmed;
};

const ListStep *stepAt(const QUndoStack *stack, int index)
{
    return static_cast<const ListStep *>(stack->command(index));
}

} // namespace

ListHistory::ListHistory(QObject *parent)
    : QObject(parent)
    , steps(new QUndoStack(this))
{
    connect(steps, &QUndoStack::indexChanged, this, &ListHistory::changed);
    connect(steps, &QUndoStack::cleanChanged, this, &ListHistory::changed);
}

ListHistory::~ListHistory() = default;

void ListHistory::push(std::unique_ptr<ListStep> step)
{
    // A push discards the steps to redo, and with them what gave up its lines.
    ceiling = std::numeric_limits<int>::max();
    steps->push(step.release());
    emit changed();
}

void ListHistory::recordAppended(NumberListModel *list, std::size_t runsBefore, const QString &text)
{
    if (list->store().runs().size() <= runsBefore)
        return;
    std::unique_ptr<ListStep> step;
    try {
        step = std::make_unique<AppendStep>(list, runsBefore, text);
    } catch (const std::bad_alloc &) {
        // Runs no step could record would leave the history unable to undo in order: the
        // append fails whole.
        list->dropRuns(runsBefore);
        throw;
    }
    push(std::move(step));
}

void ListHistory::prepareAppend(NumberListModel *list, std::uint64_t tag)
{
    pending.reset();
    pending = std::make_unique<AppendStep>(list, list->store().runs().size());
    pending->tag = tag;
}

void ListHistory::followTurns(PrepareTurn prepare, Turned turnedNow)
{
    prepareTurn = std::move(prepare);
    turned = std::move(turnedNow);
}

void ListHistory::commitAppend(const QString &text)
{
    std::unique_ptr<ListStep> step = std::move(pending);
    if (!step || !static_cast<const AppendStep *>(step.get())->appended())
        return;
    step->setText(text);
    push(std::move(step));
}

void ListHistory::replace(NumberListModel *list, LineStore lines, const QString &text)
{
    LineStore::Cut shown = lines.cutRuns(0);
    // The file's runs were not drawn by the generator as it is now; the urn they end in is theirs.
    shown.markSeededAfter();
    shown.keepOwnUrn();
    auto step = std::make_unique<ReplaceStep>(list, text);
    step->prepareUndo();
    step->keep(list->exchangeRuns(std::move(shown)));
    push(std::move(step));
}

void ListHistory::clear(std::span<NumberListModel *const> lists, const QString &text)
{
    auto step = std::make_unique<ClearStep>(lists, text);
    step->prepareRedo();
    step->again();
    push(std::move(step));
}

bool ListHistory::canUndo() const
{
    return steps->index() > floor;
}

bool ListHistory::canRedo() const
{
    return steps->canRedo() && steps->index() < ceiling;
}

QString ListHistory::undoText() const
{
    return canUndo() ? steps->undoText() : QString();
}

QString ListHistory::redoText() const
{
    return canRedo() ? steps->redoText() : QString();
}

void ListHistory::undo()
{
    if (!canUndo())
        return;
    auto *step = const_cast<ListStep *>(stepAt(steps, steps->index() - 1));
    const std::uint64_t tag = step->tag;
    if (tag != 0 && prepareTurn)
        prepareTurn(tag);
    step->prepareUndo();
    steps->undo();
    if (tag != 0 && turned)
        turned(tag, true);
}

void ListHistory::redo()
{
    if (!canRedo())
        return;
    auto *step = const_cast<ListStep *>(stepAt(steps, steps->index()));
    const std::uint64_t tag = step->tag;
    if (tag != 0 && prepareTurn)
        prepareTurn(tag);
    step->prepareRedo();
    steps->redo();
    if (tag != 0 && turned)
        turned(tag, false);
}

std::uint64_t ListHistory::linesHeld() const
{
    std::uint64_t held = 0;
    for (int index = 0; index < steps->count(); ++index)
        held += stepAt(steps, index)->linesHeld();
    return held;
}

bool ListHistory::giveUpOldest()
{
    const auto holdLines = [this](int from, int to) {
        for (int index = from; index < to; ++index)
            if (stepAt(steps, index)->holdsLines())
                return true;
        return false;
    };
    const int redoEnd = std::min(steps->count(), ceiling);
    const bool redoHolds = holdLines(steps->index(), redoEnd);
    // Steps that hold no lines are kept where giving them up would free nothing.
    if (!redoHolds && !holdLines(floor, steps->index()))
        return false;
    bool gaveUp = false;
    if (redoHolds) {
        for (int index = steps->index(); index < redoEnd; ++index)
            const_cast<ListStep *>(stepAt(steps, index))->giveUp();
        ceiling = steps->index();
        emit changed();
        return true;
    }
    while (floor < steps->index()) {
        auto *step = const_cast<ListStep *>(stepAt(steps, floor++));
        const bool held = step->holdsLines();
        step->giveUp();
        if (held) {
            gaveUp = true;
            break;
        }
    }
    emit changed();
    return gaveUp;
}
