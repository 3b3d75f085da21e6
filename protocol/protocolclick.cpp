// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocolclick.h"

#include "drawrules.h"

#include <utility>

namespace {

// Read in both directions: a kind missing here has an empty caption, and an unknown caption reads
// as Given.
constexpr std::pair<DrawKind, const char16_t *> captions[] = {
    { DrawKind::Von0bis10, u"0 bis 10" },
    { DrawKind::Wuerfelzahlen, u"Würfelzahlen" },
    { DrawKind::Dreistellig, u"nur dreistellig" },
    { DrawKind::VonAbisB, u"a bis b" },
    { DrawKind::SolangeBis6, u"solange bis 6" },
};

// A name not in this table gives no mode, so the caller can tell it was not recognised.
constexpr std::pair<ProtocolClick::Mode, const char16_t *> modes[] = {
    { ProtocolClick::Mode::WithRepetition, u"mit Wiederholung" },
    { ProtocolClick::Mode::WithoutRepetition, u"ohne Wiederholung" },
    { ProtocolClick::Mode::FromUrn, u"ohne Zurücklegen" },
};

} // namespace

RunDraw ProtocolClick::draw() const
{
    RunDraw run;
    run.kind = kind;
    // Missing fields count as 0 when the range is formed.
    if (kind == DrawKind::VonAbisB)
        run.range = DrawRules::vonabisbRange(a.value_or(0), b.value_or(0));
    else if (kind == DrawKind::Wuerfelzahlen)
        run.range = DrawRules::diceRange(dice);
    else
        run.range = DrawRules::rangeOf(kind).value_or(NumberRange {});
    // Only "Würfelzahlen" sums dice; every other kind draws one number per line.
    run.dice = kind == DrawKind::Wuerfelzahlen ? dice : 1;
    // Drawing from the urn also means no repetition, so both flags are set for FromUrn.
    run.withoutRepetition = mode != Mode::WithRepetition;
    run.fromUrn = mode == Mode::FromUrn;
    return run;
}

QString ProtocolClick::captionOf(DrawKind kind)
{
    for (const auto &[each, caption] : captions)
        if (each == kind)
            return QString::fromUtf16(caption);
    return {};
}

DrawKind ProtocolClick::kindOf(const QString &caption)
{
    for (const auto &[kind, each] : captions)
        if (caption == QStringView(each))
            return kind;
    return DrawKind::Given;
}

QString ProtocolClick::modeName(Mode mode)
{
    for (const auto &[each, name] : modes)
        if (each == mode)
            return QString::fromUtf16(name);
    return {};
}

std::optional<ProtocolClick::Mode> ProtocolClick::modeNamed(const QString &name)
{
    for (const auto &[mode, each] : modes)
        if (name == QStringView(each))
            return mode;
    return std::nullopt;
}
