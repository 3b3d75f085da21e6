// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// The program's one pseudo-random source: a process-wide 32-bit Mersenne Twister (MT19937).
//
// Randomize() stores the millisecond tick count in randseed. The generator state is initialised
// lazily: the first draw that finds randseed changed since the last initialisation seeds the
// state from it, so setting randseed directly (as the tests do) restarts the standard MT19937
// sequence for that seed. After initialising, randseed holds the complement of the seed.
//
// Not thread-safe; used only from the GUI thread.

extern std::int32_t randseed;

// Seeds from the milliseconds since the system started, reduced to 32 bits.
void Randomize();

// Seeds from seed, exactly as Randomize() does from the clock: the next draw starts the standard
// MT19937 sequence for seed, whatever was drawn before.
void SeedWith(std::uint32_t seed);

// The seed of the last Randomize() or SeedWith(); 0 before either.
std::uint32_t SeedInUse();

// Where the generator stands: the seed its sequence starts from (the seed the next draw starts
// from, when it starts anew) and how many outputs it has given since then. Seeding the standard
// MT19937 with seed and discarding outputs outputs reaches the same place, so a draw that notes
// this can be repeated.
struct GeneratorPosition
{
    std::uint32_t seed;
    std::uint64_t outputs;
};
GeneratorPosition CurrentPosition();

// Everything the generator holds: its state, where it stands in it, the seeds. Taken and put
// back, it lets a draw in between leave the program's sequence exactly as it was
// (GeneratorGuard).
struct GeneratorSnapshot
{
    std::array<std::uint32_t, 624> state;
    int index;
    std::int32_t randseed;
    std::int32_t checkValue;
    std::uint32_t seedInUse;
    std::uint32_t sequenceSeed;
    std::uint64_t outputsGiven;
};
GeneratorSnapshot TakeGeneratorSnapshot();
void RestoreGeneratorSnapshot(const GeneratorSnapshot &snapshot);

// A number from 0 to n - 1 for n > 0: the upper half of the 64-bit product of one output and n.
std::int32_t Random(std::int32_t n);

// The remainder of a 63-bit number, made of two outputs (low word first), divided by m with
// truncating division: from 0 to |m| - 1, whatever the sign of m; 0 for m == 0. Always takes two
// outputs.
std::int64_t Random(std::int64_t m);

// The next tempered 32-bit MT19937 output.
std::uint32_t NextRandomOutput();

// The system's millisecond tick counter, reduced to 32 bits.
std::uint32_t GetTickCount();
