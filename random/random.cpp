// SPDX-License-Identifier: GPL-3.0-or-later
#include "random.h"

#include <array>
#include <ctime>

std::int32_t randseed = 0;

namespace {

constexpr int stateSize = 624;
constexpr int middle = 397;
constexpr int notInitialised = stateSize + 1;
constexpr std::uint32_t upperMask = 0x80000000u;
constexpr std::uint32_t lowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t twist = 0x9908B0DFu;

std::array<std::uint32_t, stateSize> state {};
int index = notInitialised;
std::int32_t checkValue = 0;
std::uint32_t seedInUse = 0;
// The seed the state was last initialised from, and the outputs given since.
std::uint32_t sequenceSeed = 0;
std::uint64_t outputsGiven = 0;

// Whether the next draw initialises the state from randseed.
bool startsAnew()
{
    return randseed != checkValue || index == notInitialised;
}

void initialise(std::uint32_t seed)
{
    state[0] = seed;
    for (std::uint32_t k = 1; k < stateSize; ++k)
        state[k] = 1812433253u * (state[k - 1] ^ (state[k - 1] >> 30)) + k;
}

void regenerate()
{
    for (int k = 0; k < stateSize; ++k) {
        const std::uint32_t y = (state[k] & upperMask) | (state[(k + 1) % stateSize] & lowerMask);
        state[k] = state[(k + middle) % stateSize] ^ (y >> 1) ^ ((y & 1u) ? twist : 0u);
    }
}

} // namespace

std::uint32_t GetTickCount()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(milliseconds);
}

void Randomize()
{
    seedInUse = GetTickCount();
    randseed = static_cast<std::int32_t>(seedInUse);
}

void SeedWith(std::uint32_t seed)
{
    seedInUse = seed;
    randseed = static_cast<std::int32_t>(seed);
    // The next draw must see a changed seed even when seed happens to equal the check value
    // (the complement of the seed before), which is never the seed's own complement.
    checkValue = ~randseed;
}

std::uint32_t SeedInUse()
{
    return seedInUse;
}

GeneratorPosition CurrentPosition()
{
    if (startsAnew())
        return { static_cast<std::uint32_t>(randseed), 0 };
    return { sequenceSeed, outputsGiven };
}

GeneratorSnapshot TakeGeneratorSnapshot()
{
    return { state, index, randseed, checkValue, seedInUse, sequenceSeed, outputsGiven };
}

void RestoreGeneratorSnapshot(const GeneratorSnapshot &snapshot)
{
    state = snapshot.state;
    index = snapshot.index;
    randseed = snapshot.randseed;
    checkValue = snapshot.checkValue;
    seedInUse = snapshot.seedInUse;
    sequenceSeed = snapshot.sequenceSeed;
    outputsGiven = snapshot.outputsGiven;
}

std::uint32_t NextRandomOutput()
{
    if (randseed != checkValue)
        index = notInitialised;
    if (index >= stateSize) {
        if (index == notInitialised) {
            sequenceSeed = static_cast<std::uint32_t>(randseed);
            outputsGiven = 0;
            initialise(sequenceSeed);
            randseed = ~randseed;
            checkValue = randseed;
        }
        regenerate();
        index = 0;
    }
    ++outputsGiven;
    std::uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

std::int32_t Random(std::int32_t n)
{
    const std::uint64_t product
        = std::uint64_t { NextRandomOutput() } * static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(product >> 32);
}

std::int64_t Random(std::int64_t m)
{
    const std::uint64_t lo = NextRandomOutput();
    const std::uint64_t hi = NextRandomOutput();
    const auto x = static_cast<std::int64_t>(((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull);
    if (m == 0)
        return 0;
    // x is never negative, so C++'s truncating % already gives a result from 0 to |m| - 1.
    return x % m;
}
