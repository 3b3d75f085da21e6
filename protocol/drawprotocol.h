// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocolclick.h"
#include "protocoldigest.h"

#include <cstdint>
#include <vector>

// The record of a draw: every click that drew lines since the generator was last started from
// seed, in the order clicked, whichever list it drew into. The lists share one generator, so
// only all their clicks together replay from the seed; each click also names the generator's
// position, so the record replays however the lists' lines were cleared or undone since.
//
// A click is recorded in two halves, so that a click either is recorded or fails before it
// draws: prepare() makes all the room the click takes, record() after the draw fills it in and
// cannot fail.
class DrawProtocol
{
public:
    DrawProtocol() = default;
    explicit DrawProtocol(std::uint32_t seed)
        : startSeed(seed)
    { }

    std::uint32_t seed() const { return startSeed; }
    const std::vector<ProtocolClick> &clicks() const { return clickList; }

    // The generator was started anew from seed: the record starts over, empty.
    void restart(std::uint32_t seed);

    // The click that began at position, or none.
    const ProtocolClick *clickAt(std::uint64_t position) const;

    // The room a click of lines lines takes for its numbers: all of a whole run, the two ends of
    // a longer one. A click whose length is known only once it is drawn ("solange bis 6") makes
    // room for up to ProtocolClick::wholeUpTo lines.
    static std::size_t roomFor(std::uint64_t lines)
    {
        return lines <= ProtocolClick::wholeUpTo ? std::size_t(lines)
                                                 : 2 * ProtocolClick::endLength;
    }

    // Makes room for one more click, and in click for the numbers of up to lines lines. The
    // room the click before took and did not use (a short "solange bis 6") is given back here,
    // where failing leaves the record as it was.
    void prepare(ProtocolClick &click, std::uint64_t lines);
    // Fills in click's lines, count of them, numberAt(k) the k-th from 0, and appends it to the
    // record. With the room made by prepare() for at least count lines (up to wholeUpTo for a
    // longer run) it allocates nothing.
    template<class NumberAt>
    void record(ProtocolClick &&click, std::uint64_t count, NumberAt &&numberAt,
        ProtocolDigest &digest) noexcept
    {
        click.lineCount = count;
        click.numbers.clear();
        if (click.whole()) {
            for (std::uint64_t k = 0; k < count; ++k)
                click.numbers.push_back(numberAt(k));
        } else {
            for (std::uint64_t k = 0; k < ProtocolClick::endLength; ++k)
                click.numbers.push_back(numberAt(k));
            for (std::uint64_t k = count - ProtocolClick::endLength; k < count; ++k)
                click.numbers.push_back(numberAt(k));
            for (std::uint64_t k = 0; k < count; ++k)
                digest.add(numberAt(k));
            click.digest = digest.finish();
        }
        clickList.push_back(std::move(click));
    }

    // Appends a click whole, as a record read from a file holds it.
    void append(ProtocolClick click) { clickList.push_back(std::move(click)); }

private:
    std::uint32_t startSeed = 0;
    std::vector<ProtocolClick> clickList;
};
