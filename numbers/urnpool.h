// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "numberrange.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The pool a list draws from "Ohne Zurücklegen": the partial Fisher-Yates shuffle of
// DrawRules::OhneWiederholung, continued across clicks, so that the j-th ticket of an urn overall
// swaps pool[j] with pool[j + Random(n - j)] and clicks of 1, 3 and 7 tickets give the tickets of
// one click of 11.
//
// The pool after j tickets depends on the tickets alone, in the order drawn: each one is swapped
// to place j from where it lies (found through the position of every number). The store is the
// record; this is a cache of it. follow() compares the store's urn with the tickets the pool has
// drawn, takes back the swaps of those the store no longer holds (an undo) and applies those it
// holds beyond them (a redo, a file), so that a click costs time in proportion to its own tickets
// and one comparison of the urn's rows, not a rebuild.
class UrnPool
{
public:
    // Brings the pool to what a run from an urn of range appended to store now draws from: the
    // store's urn where the run goes on from it (LineStore::continuesUrn), else a full urn.
    // Throws std::bad_alloc with the pool left to be rebuilt next time; draws nothing.
    void follow(const LineStore &store, NumberRange range);

    std::int64_t size() const { return std::int64_t(pool.size()); }
    std::int64_t drawn() const { return std::int64_t(chosen.size()); }
    std::int64_t left() const { return size() - drawn(); }
    // The next ticket, at most left() times after follow(); allocates nothing.
    std::uint16_t next();

private:
    void fill(NumberRange range);
    void takeBack();
    // Swaps the numbers at places a and b, and their positions.
    void swapPlaces(std::size_t a, std::size_t b);

    bool valid = false;
    NumberRange poolRange;
    // pool[k]: the number at place k; the first drawn() places hold the tickets in order.
    std::vector<std::uint16_t> pool;
    // place[number - lowest]: where number lies in pool.
    std::vector<std::uint32_t> place;
    // chosen[k]: the place the k-th ticket was swapped from, to take the swap back.
    std::vector<std::uint32_t> chosen;
};
