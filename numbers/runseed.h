// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Where a run's numbers came from: the seed the random generator was last started from before
// the run, and how many outputs the generator had given since that seeding when the run began.
// Seed and position together let the run be drawn again.
struct RunSeed
{
    std::uint32_t seed = 0;
    std::uint64_t position = 0;

    friend bool operator==(const RunSeed &, const RunSeed &) = default;
};
