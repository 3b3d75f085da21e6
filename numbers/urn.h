// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "numberrange.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The urn a list draws from "Ohne Zurücklegen", as its runs tell it: the runs from the last one
// that started an urn (LineStore::Run::urnStart) to the list's last run, all from one range, hold
// the tickets drawn from it since it was filled; the numbers of the range that they do not hold
// are left in it. Nothing is kept beside the runs, so that undoing a run puts its tickets back by
// itself. Reads the store it was made from, which must outlive it and stay as it is meanwhile.
class Urn
{
public:
    explicit Urn(const LineStore &store);

    // Whether the store's last run was drawn from an urn; every figure below is 0 where not.
    bool isOpen() const { return open; }
    NumberRange range() const { return urnRange; }
    // The tickets the urn held when it was filled: every number of its range.
    std::int64_t size() const;
    std::int64_t drawn() const;
    std::int64_t left() const { return size() - drawn(); }
    // The index of the urn's first run, and its first row.
    std::size_t firstRun() const { return first; }
    int firstRow() const { return begin; }
    // Whether row holds a ticket of the urn, and which one it was in the order drawn, from 1.
    bool holds(int row) const { return open && row >= begin && row < end; }
    std::int64_t placeOf(int row) const { return std::int64_t(row) - begin + 1; }

    // "Noch 493 von 500 Losen", with German grouping ("Noch 65.035 von 65.536 Losen").
    std::string leftText() const;
    // "Los 7 von 500" for a row the urn holds.
    std::string placeText(int row) const;

    // How many tickets a click drawing from an urn of range finds in it now: what is left in the
    // store's urn where the click goes on drawing from it (LineStore::continuesUrn), else all of
    // range's numbers.
    static std::int64_t leftFor(const LineStore &store, NumberRange range);
    // The German message that refuses a click asking for count tickets of an urn of size with
    // only left of them in it.
    static std::string refusal(std::int64_t count, std::int64_t left, std::int64_t size);
    // A number in digits grouped by threes with a dot, as German writes them.
    static std::string grouped(std::int64_t number);

private:
    bool open = false;
    NumberRange urnRange;
    std::size_t first = 0;
    int begin = 0;
    int end = 0;
};
