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
    // the urn when it began, in the order they were drawn.
    std::vector<std::uint64_t> urnBefore;
    std::uint64_t lineCount = 0;
    // All the numbers of a whole run; of a longer one the first endLength, then the last.
    std::vector<std::uint16_t> numbers;
    // The SHA-256 of a longer run's numbers; zeros for a whole one.
    std::array<std::uint8_t, 32> digest {};

    bool whole() const { return lineCount <= wholeUpTo; }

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
