// SPDX-License-Identifier: GPL-3.0-or-later
#include "linestore.h"

#include "elistfullerror.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <new>
#include <utility>

namespace {

// Grows geometrically, as push_back would, so that repeated appends stay linear in total.
template<class T> void growFor(std::vector<T> &v, std::size_t extra)
{
    const std::size_t needed = v.size() + extra;
    if (needed > v.capacity())
        v.reserve(std::max(needed, 2 * v.capacity()));
}

std::uint16_t counterIn(const LineStore::Run &run, int row)
{
    return static_cast<std::uint16_t>(row - run.first + 1);
}

} // namespace

std::size_t LineStore::formatLine(char *out, std::uint16_t counter, std::uint16_t number)
{
    char *end = std::to_chars(out, out + 5, counter).ptr;
    *end++ = ':';
    *end++ = ' ';
    *end++ = ' ';
    end = std::to_chars(end, end + 5, number).ptr;
    return std::size_t(end - out);
}

void LineStore::makeRoomFor(std::size_t count, std::size_t runCount)
{
    const int held = lineCount();
    if (count > static_cast<std::size_t>(rowLimit - held))
        throw EListFullError("Die Liste kann nicht " + std::to_string(count)
            + (count == 1 ? " weitere Zeile" : " weitere Zeilen")
            + " aufnehmen: Sie enthält schon " + std::to_string(held)
            + " von höchstens " + std::to_string(rowLimit));
    const std::size_t blocksHeld = blocks.size();
    try {
        // The rows past this store's end in a shared last block may be lines of another store:
        // the block becomes this store's own before any is written.
        // use_count() is a relaxed load: the fence orders a save thread's last reads of a block
        // it has just let go before this store's writes into it.
        // A short last block has no room past its rows: it is copied likewise.
        const bool partial = (held & (blockSize - 1)) != 0;
        const bool shared = partial && blocks.back().use_count() > 1;
        std::atomic_thread_fence(std::memory_order_acquire);
        if (shared || (partial && shortLast)) {
            auto own = std::make_shared_for_overwrite<std::uint16_t[]>(blockSize);
            std::copy_n(blocks.back().get(), held & (blockSize - 1), own.get());
            blocks.back() = std::move(own);
            shortLast = false;
        }
        const auto needed = (std::size_t(held) + count + blockSize - 1) >> blockBits;
        // The list of blocks is small (16 KiB at the row limit) and grows geometrically.
        growFor(blocks, needed - std::min(needed, blocksHeld));
        while (blocks.size() < needed)
            blocks.push_back(std::make_shared_for_overwrite<std::uint16_t[]>(blockSize));
        growFor(runList, runCount);
    } catch (const std::bad_alloc &) {
        blocks.resize(blocksHeld);
        throw EListFullError("Nicht genug Arbeitsspeicher für " + std::to_string(count)
            + " weitere Zeilen in der Liste");
    }
}

void LineStore::markRun(std::size_t run, const RunRecord &record, bool seedKnown, bool rangeAssumed,
    bool urnStart, bool diceAssumed)
{
    Run &entry = runList.at(run);
    entry.range = record.draw.range;
    entry.fromUrn = record.draw.fromUrn;
    entry.urnStart = record.draw.fromUrn
        && (urnStart || run == 0 || !runList[run - 1].fromUrn
            || runList[run - 1].range != record.draw.range);
    entry.kind = std::uint64_t(record.draw.kind);
    entry.withoutRepetition = record.draw.withoutRepetition;
    entry.dice = record.draw.dice;
    entry.seed = seedKnown ? record.seed : 0;
    entry.outputs = seedKnown ? record.outputs : 0;
    entry.seedUnknown = !seedKnown;
    entry.rangeAssumed = rangeAssumed;
    entry.diceAssumed = diceAssumed;
    // A file tells no seeding as such: a run starts a new one where its seed is another than the
    // run's before, or where its position does not go on from that one's.
    if (run == 0) {
        entry.newSeeding = true;
    } else {
        const Run &before = runList[run - 1];
        entry.newSeeding = entry.seedUnknown != before.seedUnknown
            || (seedKnown && (entry.seed != before.seed || entry.outputs <= before.outputs));
    }
}

void LineStore::appendStore(const LineStore &source)
{
    const int count = source.lineCount();
    if (count == 0)
        return;
    makeRoomFor(std::size_t(count), source.runList.size());
    // Nothing below allocates: the room for lines and runs is made.
    const int offset = lines;
    for (std::size_t k = 0; k < source.runList.size(); ++k) {
        Run run = source.runList[k];
        run.first += offset;
        run.newSeeding = run.newSeeding || k == 0;
        run.urnStart = run.fromUrn && (run.urnStart || k == 0);
        if (k == 0)
            run.urnFilledBefore = urnFilled;
        runList.push_back(run);
    }
    source.visitNumbers(0, count, [this](std::span<const std::uint16_t> numbers) {
        std::size_t done = 0;
        while (done < numbers.size()) {
            std::uint16_t *block = blocks[std::size_t(lines >> blockBits)].get();
            const int stop = std::min(lines + int(numbers.size() - done), endOfBlock(lines));
            std::copy_n(numbers.data() + done, stop - lines, block + (lines & (blockSize - 1)));
            done += std::size_t(stop - lines);
            lines = stop;
        }
    });
    // The next click's run comes from the seed in use, not from the file's last, and from a
    // full urn.
    seededSinceLastRun = true;
    urnFilled = true;
}

void LineStore::clear()
{
    // Swapping with empty vectors hands the memory of a huge list back.
    decltype(blocks)().swap(blocks);
    shortLast = false;
    lines = 0;
    std::vector<Run>().swap(runList);
}

void LineStore::noteSeeding(std::uint32_t seed)
{
    nextSeed = seed;
    seededSinceLastRun = true;
    ++seedings;
}

void LineStore::noteUrnFilled()
{
    urnFilled = true;
    ++urnFillings;
}

LineStore::Cut LineStore::cutRuns(std::size_t run)
{
    Cut cut = prepareCut(run);
    applyCut(cut);
    return cut;
}

LineStore::Cut LineStore::prepareCut(std::size_t run) const
{
    run = std::min(run, runList.size());
    Cut cut;
    cut.first = run < runList.size() ? runList[run].first : lines;
    cut.end = lines;
    cut.firstRun = run;
    // From run 0 the store's own vectors move into the cut.
    if (run > 0) {
        const std::size_t firstBlock = std::min(blocks.size(), std::size_t(cut.first >> blockBits));
        cut.runList.assign(runList.begin() + std::ptrdiff_t(run), runList.end());
        cut.blocks.assign(blocks.begin() + std::ptrdiff_t(firstBlock), blocks.end());
    }
    return cut;
}

void LineStore::applyCut(Cut &cut) noexcept
{
    cut.seeded = seededSinceLastRun;
    cut.seedings = seedings;
    cut.urnFilled = urnFilled;
    cut.urnFillings = urnFillings;
    // The urn is left as it was before the cut's first run: filled anew or not.
    if (cut.firstRun < runList.size())
        urnFilled = runList[cut.firstRun].urnFilledBefore != 0;
    // The cut's blocks end with the store's last one.
    cut.shortLast = shortLast && !(cut.firstRun == 0 ? blocks.empty() : cut.blocks.empty());
    if (cut.firstRun == 0) {
        cut.blocks = std::exchange(blocks, {});
        cut.runList = std::exchange(runList, {});
        shortLast = false;
    } else {
        const std::size_t firstBlock = std::size_t(cut.first >> blockBits);
        const bool partial = (cut.first & (blockSize - 1)) != 0;
        const std::size_t blocksBefore = blocks.size();
        blocks.resize(std::min(blocks.size(), firstBlock + (partial ? 1 : 0)));
        // The store keeps its last block, short or not, or ends with a whole one.
        if (blocks.size() != blocksBefore)
            shortLast = false;
        runList.resize(cut.firstRun);
    }
    lines = cut.first;
    // A run cut off that began a new seeding leaves the generator seeded since the run before.
    if (std::any_of(cut.runList.begin(), cut.runList.end(),
            [](const Run &entry) { return entry.newSeeding != 0; }))
        seededSinceLastRun = true;
}

std::size_t LineStore::Cut::rowsHeld() const
{
    if (blocks.empty())
        return 0;
    const std::size_t whole = std::size_t(blockSize) * (blocks.size() - 1);
    return whole + (shortLast ? std::size_t(end & (blockSize - 1)) : std::size_t(blockSize));
}

std::shared_ptr<std::uint16_t[]> LineStore::prepareTrim() const
{
    const int used = lines & (blockSize - 1);
    // Only a last block that holds the last line, with no block unused after it.
    if (shortLast || used == 0 || used > blockSize / 2
        || blocks.size() != std::size_t((lines - 1) >> blockBits) + 1)
        return {};
    auto copy = std::make_shared_for_overwrite<std::uint16_t[]>(std::size_t(used));
    std::copy_n(blocks.back().get(), used, copy.get());
    return copy;
}

void LineStore::Cut::trim(std::shared_ptr<std::uint16_t[]> lastBlock) noexcept
{
    if (!lastBlock || firstRun != 0 || blocks.empty() || shortLast)
        return;
    blocks.back() = std::move(lastBlock);
    shortLast = true;
}

void LineStore::reserveFor(const Cut &cut)
{
    if (runList.empty() && lines == 0 && cut.first == 0)
        return;
    blocks.reserve(std::size_t(cut.first >> blockBits) + cut.blocks.size());
    growFor(runList, cut.runList.size());
}

void LineStore::restoreRuns(Cut cut)
{
    // A store changed since the cut (emptied past the history, as tests do) takes nothing back.
    if (lines != cut.first || runList.size() != cut.firstRun)
        return;
    const std::size_t firstBlock = std::size_t(cut.first >> blockBits);
    if (runList.empty() && lines == 0 && cut.first == 0) {
        blocks = std::move(cut.blocks);
        runList = std::move(cut.runList);
        shortLast = cut.shortLast;
    } else {
        reserveFor(cut);
        // The store's block that holds the cut's first row, which a failed append may have made
        // its own copy of, gives way to the cut's: both hold the same rows before the cut.
        const std::size_t blocksBefore = blocks.size();
        blocks.resize(std::min(blocks.size(), firstBlock));
        if (!cut.blocks.empty())
            shortLast = cut.shortLast;
        else if (blocks.size() != blocksBefore)
            shortLast = false;
        std::move(cut.blocks.begin(), cut.blocks.end(), std::back_inserter(blocks));
        runList.insert(runList.end(), cut.runList.begin(), cut.runList.end());
    }
    lines = cut.end;
    seededSinceLastRun = cut.seeded || cut.seedings != seedings;
    urnFilled = cut.urnFilled || (!cut.ownUrn && cut.urnFillings != urnFillings);
}

std::vector<SeedStart> LineStore::seedStarts(bool next) const
{
    std::vector<SeedStart> starts;
    for (std::size_t run = 0; run < runList.size(); ++run)
        if (runList[run].newSeeding)
            starts.push_back(
                { std::int64_t(run), runList[run].seed, runList[run].seedUnknown == 0 });
    if (next && (runList.empty() || seededSinceLastRun))
        starts.push_back({ std::int64_t(runList.size()), nextSeed });
    return starts;
}

bool LineStore::isWithoutRepetition(int run) const
{
    return runList[std::size_t(run)].withoutRepetition != 0;
}

int LineStore::runOf(int row) const
{
    const auto after = std::upper_bound(
        runList.begin(), runList.end(), row, [](int r, const Run &run) { return r < run.first; });
    return int(after - runList.begin()) - 1;
}

std::uint16_t LineStore::counterAt(int row) const
{
    return counterIn(runList[std::size_t(runOf(row))], row);
}

std::string LineStore::lineAt(int row) const
{
    char line[maxLineLength];
    return { line, formatLine(line, counterAt(row), numberAt(row)) };
}
