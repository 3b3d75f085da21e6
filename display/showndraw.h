// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class LineStore;
enum class DrawKind : std::uint8_t;

// What the Großanzeige shows of a list: its latest line's number and counter, the few numbers
// drawn before it, and for die rolls the faces that gave the number. Read from the list's store in
// time independent of its length.
class ShownDraw
{
public:
    // How many of the numbers before the latest one are shown.
    static constexpr int previousCount = 5;

    // The latest line of lines, whose button draws kind; nothing where lines is empty.
    static ShownDraw of(const LineStore &lines, DrawKind kind);

    bool isEmpty() const { return rows == 0; }
    // The row of the latest line, and how many lines the list holds.
    int row() const { return rows - 1; }
    std::uint16_t number() const { return latest; }
    // The latest line's counter: "Zeile 1.234".
    QString counterText() const { return counter; }
    // What is left of the urn the latest line was drawn from, "Noch 5 von 10 Losen"; empty where
    // that line is no ticket or the urn was filled anew since.
    QString urnText() const { return urnLeft; }
    // The numbers before the latest one, newest first.
    const std::vector<std::uint16_t> &previous() const { return before; }
    // The die face that gave the number, for lines of one die roll; none for other lines.
    const std::vector<int> &faces() const { return dice; }
    // How many dice the number sums: 1 for one roll, more for a sum of dice ("Würfel je
    // Zeile"), whose rolls DiceRolls draws again; 0 for lines that are no die rolls.
    int diceCount() const { return diceSummed; }
    // The draw in words, as a screen reader says it: "6, Zeile 17".
    QString spokenText() const;

    friend bool operator==(const ShownDraw &, const ShownDraw &) = default;

private:
    int rows = 0;
    std::uint16_t latest = 0;
    QString counter;
    QString urnLeft;
    std::vector<std::uint16_t> before;
    std::vector<int> dice;
    int diceSummed = 0;
};
