// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The numbers a run of lines was drawn from: lowest to highest, both included.
struct NumberRange
{
    std::uint16_t lowest = 0;
    std::uint16_t highest = 0;

    friend bool operator==(const NumberRange &, const NumberRange &) = default;
};
