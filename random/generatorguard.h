// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "random.h"

// Sets the program's generator aside while it lives: whatever is seeded and drawn meanwhile (a
// record drawn again from its seed), the generator is put back exactly as it was when the guard
// ends, so the program's next draw is the one it would have made anyway. Guards nest.
class GeneratorGuard
{
public:
    GeneratorGuard();
    ~GeneratorGuard();
    GeneratorGuard(const GeneratorGuard &) = delete;
    GeneratorGuard &operator=(const GeneratorGuard &) = delete;

private:
    GeneratorSnapshot saved;
};
