// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numberrange.h"
#include "runrecord.h"
#include "seedstart.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The lines of one list, held compactly because a list holds millions of them: a line is stored
// as its drawn number alone (two bytes). Lines arrive in runs, one per click, numbered from 1
// within the run; a run costs one entry of 24 bytes (its first row and its RunRecord: how it was
// drawn, and the seed and the generator's outputs since that seeding when it began), and a
// line's text "i:  zz" is formed only when it is asked for.
//
// The numbers lie in blocks of a fixed size: appending fills the last block and adds new ones,
// so no click ever copies the lines already stored, and a list never holds more than one block
// it does not use. Row r is number r % blockSize of block r / blockSize.
//
// A copy is a snapshot: it shares the blocks and keeps the line count and the runs of the moment
// it was taken, so that clearing or appending to either store leaves the other's lines as they
// were. Copying costs the list of block pointers and the runs, never the lines themselves; the
// first append after a copy into a block both hold copies that block (2 MiB) once. A save or a
// copy that lets events through while it reads works on a snapshot, so a click or "alle löschen"
// meanwhile frees nothing under it. Not for use from several threads at once.
class LineStore
{
public:
    // 2^20 numbers, 2 MiB a block.
    static constexpr int blockBits = 20;
    static constexpr int blockSize = 1 << blockBits;

    // A run's entry: its first row and its record, packed.
    struct Run
    {
        int first;
        NumberRange range;
        std::uint32_t seed;
        // The dice each line sums, for die rolls; 1 for every other kind of draw.
        std::uint8_t dice;
        // Drawn from an urn ("Ohne Zurücklegen"), and the first run of its urn: the urn was filled
        // before it. The runs of one urn follow each other, from one urnStart to the next run that
        // is not from an urn or starts another.
        std::uint8_t fromUrn : 1;
        std::uint8_t urnStart : 1;
        // The urn was filled anew (noteUrnFilled, a file's runs) between the run before and this
        // one: cutting this run off leaves it filled, as it was before the run.
        std::uint8_t urnFilledBefore : 1;
        // A run of sums read from a file that does not name its dice: they are inferred from
        // its numbers, which more than one number of dice fits.
        std::uint8_t diceAssumed : 1;
        // The outputs since the seeding when the run began: 2^56 is decades of drawing.
        std::uint64_t outputs : 56;
        std::uint64_t kind : 4;
        std::uint64_t withoutRepetition : 1;
        // The generator was seeded anew since the run before, or this is the list's first run.
        std::uint64_t newSeeding : 1;
        // A run read from a file that names no seed: seed and outputs mean nothing.
        std::uint64_t seedUnknown : 1;
        // A run read from a file that names no range: the range is the one assumed for it.
        std::uint64_t rangeAssumed : 1;

        RunDraw draw() const
        {
            return { DrawKind(kind), range, withoutRepetition != 0, fromUrn != 0, dice };
        }
        RunRecord record() const { return { draw(), seed, outputs }; }
    };
    static_assert(sizeof(Run) == 24);
    // The largest position a run's record keeps: its outputs have 56 bits.
    static constexpr std::uint64_t maxOutputs = (std::uint64_t(1) << 56) - 1;

    // "i:  zz" for the largest counter and number.
    static constexpr std::size_t maxLineLength = 13;

    // Writes "counter:  number" to out, which has room for maxLineLength characters, and returns
    // the length written.
    static std::size_t formatLine(char *out, std::uint16_t counter, std::uint16_t number);

    // The digit a font draws widest, the lowest of them where several are: written in every
    // place of a line, it gives the width of the widest line of that many digits. advance(digit)
    // is the font's width of a digit from '0' to '9'.
    template<class Advance> static char widestDigit(Advance &&advance)
    {
        char widest = '0';
        auto widestAdvance = advance(widest);
        for (char digit = '1'; digit <= '9'; ++digit) {
            const auto width = advance(digit);
            if (width > widestAdvance) {
                widest = digit;
                widestAdvance = width;
            }
        }
        return widest;
    }

    // Makes room for count more lines in that many more runs, so that appending them cannot
    // fail. Throws EListFullError when they would pass the row limit or the memory available.
    void makeRoomFor(std::size_t count, std::size_t runCount = 1);

    // Appends count numbers, each the result of draw(), as one run of that record. When they do
    // not fit, throws EListFullError before anything is drawn or appended.
    template<class Draw> void appendRun(const RunRecord &record, std::size_t count, Draw &&draw)
    {
        if (count == 0)
            return;
        makeRoomFor(count);
        const bool urnStart = record.draw.fromUrn && !continuesUrn(record.draw.range);
        runList.push_back({ .first = lineCount(),
            .range = record.draw.range,
            .seed = record.seed,
            .dice = record.draw.dice,
            .fromUrn = record.draw.fromUrn,
            .urnStart = urnStart,
            .urnFilledBefore = urnFilled,
            .diceAssumed = 0,
            .outputs = record.outputs,
            .kind = std::uint64_t(record.draw.kind),
            .withoutRepetition = record.draw.withoutRepetition,
            .newSeeding = runList.empty() || seededSinceLastRun,
            .seedUnknown = 0,
            .rangeAssumed = 0 });
        seededSinceLastRun = false;
        urnFilled = false;
        // Block by block, with the room made above.
        const int end = lines + int(count);
        while (lines < end) {
            std::uint16_t *block = blocks[std::size_t(lines >> blockBits)].get();
            const int stop = std::min(end, endOfBlock(lines));
            for (int row = lines; row < stop; ++row)
                block[row & (blockSize - 1)] = static_cast<std::uint16_t>(draw());
            lines = stop;
        }
    }
    // The same for numbers not drawn by one of the window's rules: from range, with or without
    // repetition, and a record that names no seed.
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
    // Sets what is known of the run of that index beyond its numbers, as a file read back tells
    // it: its record, or no seed (seedKnown false), whether its range was assumed (the fields a
    // and b) and whether its dice were (inferred from its numbers). The run
    // opens a new part of seedStarts() where its seed differs from the run's before, is unknown
    // where that one's was known (or the other way round), or its position does not go on from
    // there; the runs are marked in order. A run from an urn starts a new one where urnStart says
    // so, and where it cannot go on from the run before (LineStore::continuesUrn).
    void markRun(std::size_t run, const RunRecord &record, bool seedKnown, bool rangeAssumed,
        bool urnStart = false, bool diceAssumed = false);
    // Appends every line and run of source, each run with its record and marks; the first run
    // appended opens a new part of seedStarts(), and so does the next run drawn after them. An
    // urn of source goes on from none of this store, and the next run drawn from an urn after
    // them draws from a full one.
    // Throws EListFullError before anything is appended when the lines do not fit.
    void appendStore(const LineStore &source);
    // Empties the store; the seed noted last stays the one the next run comes from.
    void clear();

    // The lines of the runs from one run on, cut off a store by cutRuns and put back whole by
    // restoreRuns: the blocks that hold them (the first one shared with the store where the cut
    // falls inside it), their run entries, and whether the generator was seeded after them.
    // Moving a cut moves pointers; the numbers stay where they are.
    class Cut
    {
    public:
        int lineCount() const { return end - first; }
        int firstRow() const { return first; }
        // The index of the cut's first run in the store it came from.
        std::size_t firstRunIndex() const { return firstRun; }
        std::size_t runCount() const { return runList.size(); }
        bool holdsLines() const { return !blocks.empty() || !runList.empty(); }
        // The rows the cut's blocks have room for, its lines and the unused rest of its last
        // block: what it keeps in memory at two bytes a row.
        std::size_t rowsHeld() const;
        // Gives back the unused rest of the last block: puts in its place the copy of its lines
        // that prepareTrim() made of the store before the cut was cut off it, from run 0. The
        // store the cut goes back into copies that short block into a whole one before it
        // appends. A cut kept for long (the lists emptied by "alle löschen") holds its lines
        // then, not a block of 2 MiB for a few lines. An empty copy changes nothing.
        void trim(std::shared_ptr<std::uint16_t[]> lastBlock) noexcept;
        // The lines come from elsewhere (a file): a run after them opens a new part of
        // seedStarts() once they are put back.
        void markSeededAfter() { seeded = true; }
        // The lines come from elsewhere with their urn: put back, they leave the urn as their own
        // runs do, however often the store they go into was filled before.
        void keepOwnUrn() { ownUrn = true; }

    private:
        friend class LineStore;
        std::vector<std::shared_ptr<std::uint16_t[]>> blocks;
        std::vector<Run> runList;
        int first = 0;
        int end = 0;
        std::size_t firstRun = 0;
        bool seeded = false;
        std::uint64_t seedings = 0;
        bool urnFilled = false;
        std::uint64_t urnFillings = 0;
        bool ownUrn = false;
        // The last block holds the rows up to the cut's end only (trim).
        bool shortLast = false;
    };
    // A copy of the lines in the last block, for Cut::trim of a cut of all runs, where they fill
    // at most half of the block; empty where trimming would give back little or nothing. Throws
    // std::bad_alloc; changes nothing.
    std::shared_ptr<std::uint16_t[]> prepareTrim() const;
    // Cuts the runs from run on off the store, which keeps its seed, and returns them. Nothing is
    // written: the first block stays shared where the cut falls inside it, and the next append
    // copies that block before writing into it (the rule of snapshots). Throws std::bad_alloc
    // before anything changes; cutting from run 0 allocates nothing.
    Cut cutRuns(std::size_t run);
    // cutRuns in two halves: what may fail (the copies of the run entries and block pointers that
    // go into the cut), and what cannot, which cuts them off this store as it still is.
    Cut prepareCut(std::size_t run) const;
    void applyCut(Cut &cut) noexcept;
    // Drops the runs from run on, keeping nothing of them; allocates nothing.
    void dropRuns(std::size_t run) noexcept
    {
        Cut dropped;
        dropped.firstRun = std::min(run, runList.size());
        dropped.first = dropped.firstRun < runList.size() ? runList[dropped.firstRun].first : lines;
        dropped.end = lines;
        applyCut(dropped);
    }
    // Puts back what cutRuns cut off, into this store as cutRuns left it (or another store with as
    // many lines and runs; into any other it puts nothing). Writes nothing either: every row it
    // brings back lies in the cut's own blocks. A run after them opens a new part of seedStarts()
    // where the generator was seeded after them or has been since they were cut. Throws
    // std::bad_alloc before anything changes; putting lines into an empty store allocates nothing.
    void restoreRuns(Cut cut);
    // Makes the room restoreRuns needs for cut, which then cannot fail.
    void reserveFor(const Cut &cut);

    // Notes that the random generator was started anew from seed: the next run opens a new part
    // of seedStarts(), even when seed is the seed before.
    void noteSeeding(std::uint32_t seed);
    // Notes that the urn is filled again ("Ohne Zurücklegen" chosen while checked): the next run
    // from an urn starts a new one, even with the bounds of the urn before.
    void noteUrnFilled();
    // Whether a run from an urn of range appended now would go on drawing from the urn of the
    // last run: that run is from an urn of the same range, and the urn was not filled since.
    bool continuesUrn(NumberRange range) const
    {
        return !runList.empty() && runList.back().fromUrn && runList.back().range == range
            && !urnFilled;
    }
    // Whether the urn was filled since the last run (noteUrnFilled, or a file's runs appended).
    bool urnFilledSinceLastRun() const { return urnFilled; }
    // The seeds the runs came from, in order, one entry where the generator was started anew
    // (the first at run 0). With next, and where the generator was seeded since the last run or
    // no run is there, the seed noted last for the run to come as well.
    std::vector<SeedStart> seedStarts(bool next) const;

    // The lines as they are now, for reading while this store changes.
    LineStore snapshot() const { return *this; }

    int lineCount() const { return lines; }
    // The seed the next run comes from, where the generator is not seeded anew before it.
    std::uint32_t seedNoted() const { return nextSeed; }
    std::span<const Run> runs() const { return runList; }

    std::uint16_t numberAt(int row) const
    {
        return blocks[std::size_t(row >> blockBits)][row & (blockSize - 1)];
    }
    // Calls visit(std::span<const std::uint16_t>) with the numbers of rows first to end
    // (excluded), in order, a piece of a block at a time.
    template<class Visit> void visitNumbers(int first, int end, Visit &&visit) const
    {
        while (first < end) {
            const int stop = std::min(end, endOfBlock(first));
            const std::uint16_t *block = blocks[std::size_t(first >> blockBits)].get();
            visit(std::span<const std::uint16_t>(
                block + (first & (blockSize - 1)), std::size_t(stop - first)));
            first = stop;
        }
    }
    // A 16-bit number, as the window's counters are: a run past 65,535 lines numbers on from 0.
    std::uint16_t counterAt(int row) const;
    // The index into runs() of the run that holds row.
    int runOf(int row) const;
    // The row after the last line of the run of that index.
    int endOf(std::size_t run) const
    {
        return run + 1 < runList.size() ? runList[run + 1].first : lines;
    }
    // Whether the run of that index was drawn without repetition.
    bool isWithoutRepetition(int run) const;
    std::string lineAt(int row) const;

    int capacity() const { return rowLimit; }
    // Tests lower the row limit to reach it without billions of lines.
    void setCapacityForTesting(int rows) { rowLimit = rows; }

private:
    // The first row after the block that holds row; INT_MAX for the last block a list can have,
    // whose end, 2^31, is no int.
    static int endOfBlock(int row)
    {
        const std::int64_t end = (std::int64_t(row >> blockBits) + 1) << blockBits;
        return int(std::min<std::int64_t>(end, std::numeric_limits<int>::max()));
    }

    // Shared with snapshots; a block is written only while no other store holds it, or in rows past
    // the line counts of the stores that do.
    std::vector<std::shared_ptr<std::uint16_t[]>> blocks;
    int lines = 0;
    std::vector<Run> runList;
    // The seed noted last, and whether it was noted since the last run.
    std::uint32_t nextSeed = 0;
    bool seededSinceLastRun = false;
    // How often a seed was noted: a cut put back sees whether the generator was seeded meanwhile.
    std::uint64_t seedings = 0;
    // The same for the urn: filled since the last run, and how often it was filled by a note.
    bool urnFilled = false;
    std::uint64_t urnFillings = 0;
    // The last block holds the rows up to lineCount() only, as a trimmed cut put back left it:
    // the next append copies it into a whole block before it writes.
    bool shortLast = false;
    int rowLimit = std::numeric_limits<int>::max();
};
