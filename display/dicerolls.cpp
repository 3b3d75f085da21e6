// SPDX-License-Identifier: GPL-3.0-or-later
#include "dicerolls.h"

#include "linestore.h"

std::vector<int> DiceRolls::of(const LineStore &lines, int row)
{
    // Rows outside the store have no faces.
    if (row < 0 || row >= lines.lineCount())
        return {};
    const LineStore::Run &run = lines.runs()[std::size_t(lines.runOf(row))];
    if (DrawKind(run.kind) != DrawKind::Wuerfelzahlen || run.dice <= 1 || run.seedUnknown)
        return {};
    // Outputs given before the run, plus the rolls of the run's earlier lines; with 10 outputs,
    // row three lines after first and 2 dice, target is 16.
    const std::uint64_t target = run.outputs + std::uint64_t(row - run.first) * run.dice;
    // MT19937 cannot step back, so a different seed or a target behind position starts over from
    // the seed; otherwise only the gap is discarded.
    if (!started || run.seed != seed || target < position) {
        generator.seed(run.seed);
        seed = run.seed;
        position = 0;
        started = true;
    }
    generator.discard(target - position);
    std::vector<int> faces(run.dice);
    // One output a roll, the upper half of its product with 6, as Random(6) + 1.
    for (int &face : faces)
        face = int((std::uint64_t { generator() } * 6) >> 32) + 1;
    position = target + run.dice;
    return faces;
}
