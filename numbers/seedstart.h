// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The random generator was started from seed before run firstRun (counted from 0) of a list;
// not known: the runs from there were read from a file that names no seed.
struct SeedStart
{
    std::int64_t firstRun;
    std::uint32_t seed;
    bool known = true;
};
