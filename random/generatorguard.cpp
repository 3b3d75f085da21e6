// SPDX-License-Identifier: GPL-3.0-or-later
#include "generatorguard.h"

GeneratorGuard::GeneratorGuard()
    : saved(TakeGeneratorSnapshot())
{ }

// Restores everything saved at construction, undoing any seeding and draws made since.
GeneratorGuard::~GeneratorGuard()
{
    RestoreGeneratorSnapshot(saved);
}
