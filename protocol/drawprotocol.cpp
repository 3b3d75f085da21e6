// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawprotocol.h"

#include <algorithm>

void DrawProtocol::restart(std::uint32_t seed)
{
    startSeed = seed;
    clickList.clear();
    pending = 0;
    firstSerial = nextSerial;
}

void DrawProtocol::setDigest(std::size_t k, const ProtocolDigest::Bytes &digest) noexcept
{
    ProtocolClick &click = clickList[k];
    if (!click.digestPending)
        return;
    click.digest = digest;
    click.digestPending = false;
    --pending;
}

ProtocolClick *DrawProtocol::tagged(std::uint64_t tag)
{
    return tag >= firstSerial && tag < nextSerial ? &clickList[std::size_t(tag - firstSerial)]
                                                  : nullptr;
}

void DrawProtocol::prepareTurn(std::uint64_t tag)
{
    // Growing by doubling, so that undoing and redoing a click n times moves O(n) times in all.
    if (ProtocolClick *click = tagged(tag); click && click->turns.size() == click->turns.capacity())
        click->turns.reserve(std::max<std::size_t>(4, 2 * click->turns.size()));
}

void DrawProtocol::turn(std::uint64_t tag, bool undone, const QDateTime &time) noexcept
{
    ProtocolClick *click = tagged(tag);
    // With the room prepareTurn made, the push allocates nothing.
    if (click && click->undone() != undone && click->turns.size() < click->turns.capacity())
        click->turns.push_back(time);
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
