// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runrecord.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One click of a generator button in a draw's record: what the handler read, how it drew, where
// the generator stood when it began, and the lines it drew. A run of up to wholeUpTo lines keeps
// all its numbers; a longer one keeps its first and last endLength numbers and the SHA-256 of all
// of them (ProtocolDigest), since its numbers are in the list's store and a record must stay small.
struct ProtocolClick
{
    static constexpr std::uint64_t wholeUpTo = 1000;
    static constexpr std::size_t endLength = 10;

    // How the click drew: with repetition (every button by itself), different numbers within
    // the click ("Ohne Wiederholung"), or from the urn of the list's earlier clicks ("Ohne
    // Zurücklegen").
    enum class Mode : std::uint8_t { WithRepetition, WithoutRepetition, FromUrn };

    QDateTime time;
    // The button's caption, which names the draw.
    QString button;
    DrawKind kind = DrawKind::Given;
    // The fields as the handler read them; none for a button that reads none.
    std::optional<std::uint16_t> anzahl;
    std::optional<std::uint16_t> a;
    std::optional<std::uint16_t> b;
    Mode mode = Mode::WithRepetition;
    // The dice summed into each line of "Würfelzahlen"; 1 for every other button.
    std::uint8_t dice = 1;
    // The generator's outputs since the record's seed when the click began.
    std::uint64_t position = 0;
    // For a click from the urn: the positions of the earlier clicks whose tickets were out of
    // the urn when it began, in the order they were drawn; and whether tickets of clicks this
    // record does not hold were out as well (drawn before the generator was started anew, or
    // read from a file), which no one can draw again from the record.
    std::vector<std::uint64_t> urnBefore;
    bool urnFromElsewhere = false;
    std::uint64_t lineCount = 0;
    // All the numbers of a whole run; of a longer one the first endLength, then the last.
    std::vector<std::uint16_t> numbers;
    // The SHA-256 of a longer run's numbers; zeros for a whole one, and while digestPending
    // says that it is still to be formed from the click's draw (DrawProtocol::recordLater).
    std::array<std::uint8_t, 32> digest {};
    bool digestPending = false;
    // When the click's lines were undone and redone since, in turn: undone at turns[0], redone
    // at turns[1], undone again at turns[2], and so on. Undone last where their number is odd.
    std::vector<QDateTime> turns;

    bool whole() const { return lineCount <= wholeUpTo; }
    bool undone() const { return turns.size() % 2 != 0; }

    // Whether the click's lines are count lines, numberAt(k) the k-th from 0, as far as the
    // record tells: all of them for a whole run, the count and the two ends of a longer one.
    template<class NumberAt> bool holds(std::uint64_t count, NumberAt &&numberAt) const
    {
        if (count != lineCount)
            return false;
        if (whole()) {
            for (std::uint64_t k = 0; k < count; ++k)
                if (k >= numbers.size() || numbers[k] != numberAt(k))
                    return false;
            return numbers.size() == count;
        }
        for (std::size_t k = 0; k < endLength; ++k)
            if (numbers[k] != numberAt(k)
                || numbers[endLength + k] != numberAt(count - endLength + k))
                return false;
        return true;
    }

    // The run's draw: the kind, the range the fields give or the button's own, the mode, the dice.
    RunDraw draw() const;

    // The caption of the button that draws kind, and the kind of a caption (Given for none).
    static QString captionOf(DrawKind kind);
    static DrawKind kindOf(const QString &caption);
    // The words the record names a mode with, and the mode they name.
    static QString modeName(Mode mode);
    static std::optional<Mode> modeNamed(const QString &name);

    friend bool operator==(const ProtocolClick &, const ProtocolClick &) = default;
};
