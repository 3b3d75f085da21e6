// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numberrange.h"

#include <cstdint>

// Which of the window's draws made a run. Given: numbers handed in whole rather than drawn by a
// rule (a test's, or a file's).
enum class DrawKind : std::uint8_t {
    Given,
    Von0bis10,
    Wuerfelzahlen,
    Dreistellig,
    VonAbisB,
    SolangeBis6,
};

// How a run's numbers were drawn: the kind of draw, the range, with or without repetition, and
// whether from an urn ("Ohne Zurücklegen": the tickets of the runs before it that were drawn from
// the same urn stay out; a run from an urn is drawn without repetition too), and for die rolls
// how many dice each line sums (1 everywhere else).
struct RunDraw
{
    DrawKind kind = DrawKind::Given;
    NumberRange range;
    bool withoutRepetition = false;
    bool fromUrn = false;
    std::uint8_t dice = 1;

    friend bool operator==(const RunDraw &, const RunDraw &) = default;
};

// All it takes to draw a run again: how it was drawn, the seed the random generator was started
// from, and how many outputs the generator had given since that seeding when the run began.
// Seeding anew, discarding that many outputs and drawing as draw says gives the run's lines.
struct RunRecord
{
    RunDraw draw;
    std::uint32_t seed = 0;
    std::uint64_t outputs = 0;
};
