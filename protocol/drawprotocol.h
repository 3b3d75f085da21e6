// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocolclick.h"
#include "protocoldigest.h"

#include <QDateTime>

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
    // record, with the digest of a longer run formed in digest. With the room made by prepare()
    // for at least count lines (up to wholeUpTo for a longer run) it allocates nothing.
    template<class NumberAt>
    void record(ProtocolClick &&click, std::uint64_t count, NumberAt &&numberAt,
        ProtocolDigest &digest) noexcept
    {
        keepNumbers(click, count, numberAt);
        if (!click.whole()) {
            for (std::uint64_t k = 0; k < count; ++k)
                digest.add(numberAt(k));
            click.digest = digest.finish();
            click.digestPending = false;
        }
        append(std::move(click));
    }
    // The same, but a longer run's digest is left to formDigests(), when the record is shown,
    // saved or checked: the click costs no hashing. Only for a click that can be drawn again
    // from the record alone (not one from an urn that holds tickets of clicks it does not hold).
    template<class NumberAt>
    void recordLater(ProtocolClick &&click, std::uint64_t count, NumberAt &&numberAt) noexcept
    {
        keepNumbers(click, count, numberAt);
        click.digest = {};
        click.digestPending = !click.whole();
        append(std::move(click));
    }

    // Whether a click's digest is still to be formed, and forming it: digest of the numbers
    // of the click at index k, drawn again (ProtocolVerifier::formDigests).
    bool digestsPending() const { return pending != 0; }
    void setDigest(std::size_t k, const ProtocolDigest::Bytes &digest) noexcept;

    // A tag for the click recorded next, never 0, by which the undo and redo of its lines find
    // it again (turn()); the tag of a click of the record before a restart finds none.
    std::uint64_t nextTag() const { return nextSerial; }
    // Makes room to mark the click of tag undone or redone, so that turn() cannot fail; throws
    // std::bad_alloc.
    void prepareTurn(std::uint64_t tag);
    // Marks the click of tag, where the record holds it, as undone (or redone) at time.
    void turn(std::uint64_t tag, bool undone, const QDateTime &time) noexcept;

    // Appends a click whole, as a record read from a file holds it.
    void append(ProtocolClick click)
    {
        if (click.digestPending)
            ++pending;
        clickList.push_back(std::move(click));
        ++nextSerial;
    }

private:
    template<class NumberAt>
    static void keepNumbers(ProtocolClick &click, std::uint64_t count, NumberAt &numberAt) noexcept
    {
        click.lineCount = count;
        click.numbers.clear();
        if (click.whole()) {
            for (std::uint64_t k = 0; k < count; ++k)
                click.numbers.push_back(numberAt(k));
            return;
        }
        for (std::uint64_t k = 0; k < ProtocolClick::endLength; ++k)
            click.numbers.push_back(numberAt(k));
        for (std::uint64_t k = count - ProtocolClick::endLength; k < count; ++k)
            click.numbers.push_back(numberAt(k));
    }
    // The click of tag, or none.
    ProtocolClick *tagged(std::uint64_t tag);

    std::uint32_t startSeed = 0;
    std::vector<ProtocolClick> clickList;
    // The clicks whose digest is pending.
    std::size_t pending = 0;
    // The tag of clickList[0], and of the click appended next: tags count every click recorded
    // since the program started, so that none of a restarted record is taken for another.
    std::uint64_t firstSerial = 1;
    std::uint64_t nextSerial = 1;
};
