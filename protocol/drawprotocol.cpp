// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawprotocol.h"

#include <algorithm>

void DrawProtocol::restart(std::uint32_t seed)
{
    startSeed = seed;
    clickList.clear();
}

void DrawProtocol::prepare(ProtocolClick &click, std::uint64_t lines)
{
    // Growing by half as much again, so that recording n clicks moves O(n) clicks in all.
    if (clickList.size() == clickList.capacity())
        clickList.reserve(clickList.size() + clickList.size() / 2 + 16);
    if (!clickList.empty())
        clickList.back().numbers.shrink_to_fit();
    click.numbers.reserve(roomFor(lines));
}

const ProtocolClick *DrawProtocol::clickAt(std::uint64_t position) const
{
    // The clicks are in the order drawn, each at a later position than the one before.
    const auto found = std::ranges::lower_bound(clickList, position, {}, &ProtocolClick::position);
    return found != clickList.end() && found->position == position ? &*found : nullptr;
}
