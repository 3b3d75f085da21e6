// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"

#include "random.h"

#include <algorithm>

std::uint16_t DrawRules::von0bis10()
{
    return static_cast<std::uint16_t>(Random(11));
}

std::uint16_t DrawRules::wuerfelzahl()
{
    return static_cast<std::uint16_t>(Random(6) + 1);
}

std::uint16_t DrawRules::dreistellig()
{
    return static_cast<std::uint16_t>(Random(900) + 100);
}

NumberRange DrawRules::vonabisbRange(std::uint16_t a, std::uint16_t b)
{
    return { std::min(a, b), std::max(a, b) };
}

std::uint16_t DrawRules::vonabisb(NumberRange range)
{
    const std::int64_t lowest = range.lowest;
    const std::int64_t span = std::int64_t { range.highest } - lowest + 1;
    return static_cast<std::uint16_t>(lowest + Random(span));
}

std::vector<std::uint16_t> DrawRules::solangebis6()
{
    std::vector<std::uint16_t> zahlen;
    std::uint16_t zz = 0;
    do {
        zz = wuerfelzahl();
        zahlen.push_back(zz);
    } while (zz != 6);
    return zahlen;
}
