// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class LineStore;

// The rolls that a line of a sum of dice ("Würfel je Zeile") summed, drawn again from its run's
// record by a generator of the display's own: the standard MT19937 from the run's seed, past the
// outputs the program's generator had given before the run and the rolls of the run's lines
// before, each roll one output mapped as the Würfelzahlen button maps it. The program's generator
// is not touched, so the next click draws what the seed predicts. The generator stays where the
// last line's rolls left it, so that a later line of the same seed costs only the outputs drawn
// since.
class DiceRolls
{
public:
    // The faces of row's dice, in the order rolled; none where row's run sums no dice or its
    // seed is unknown (a file's that named none).
    std::vector<int> of(const LineStore &lines, int row);

private:
    std::mt19937 generator;
    std::uint32_t seed = 0;
    std::uint64_t position = 0;
    bool started = false;
};
