// SPDX-License-Identifier: GPL-3.0-or-later
#include "urn.h"

#include "drawrules.h"

Urn::Urn(const LineStore &store)
{
    const std::span<const LineStore::Run> runs = store.runs();
    // Without a last run from an urn, every figure stays 0 and holds() is false.
    if (runs.empty() || !runs.back().fromUrn)
        return;
    // Back to the run that started the urn; every run of an urn is from it, so this stops at the
    // latest urnStart, and at the list's first run at the latest.
    std::size_t run = runs.size() - 1;
    while (run > 0 && !runs[run].urnStart)
        --run;
    open = true;
    urnRange = runs.back().range;
    first = run;
    begin = runs[run].first;
    // The urn's tickets are every row from its first run's first row to the end of the list.
    end = store.lineCount();
}

std::int64_t Urn::size() const
{
    return open ? DrawRules::sizeOf(urnRange) : 0;
}

std::int64_t Urn::drawn() const
{
    return std::int64_t(end) - begin;
}

std::string Urn::grouped(std::int64_t number)
{
    const std::string digits = std::to_string(number);
    std::string text;
    const std::size_t length = digits.size();
    for (std::size_t k = 0; k < length; ++k) {
        // A dot goes before each group of three counted from the right, but never right after a
        // minus sign: 65536 gives "65.536", −1234 gives "-1.234", and −123 stays "-123".
        if (k > 0 && digits[k - 1] != '-' && (length - k) % 3 == 0)
            text += '.';
        text += digits[k];
    }
    return text;
}

std::string Urn::leftText() const
{
    return "Noch " + grouped(left()) + " von " + grouped(size())
        + (size() == 1 ? " Los" : " Losen");
}

std::string Urn::placeText(int row) const
{
    return "Los " + grouped(placeOf(row)) + " von " + grouped(size());
}

std::int64_t Urn::leftFor(const LineStore &store, NumberRange range)
{
    return store.continuesUrn(range) ? Urn(store).left() : DrawRules::sizeOf(range);
}

std::string Urn::refusal(std::int64_t count, std::int64_t left, std::int64_t size)
{
    std::string text = count == 1
        ? "Ohne Zurücklegen lässt sich nicht 1 Los ziehen: "
        : "Ohne Zurücklegen lassen sich nicht " + grouped(count) + " Lose ziehen: ";
    // An empty urn gets its own sentence, and a single ticket left is worded in the singular.
    if (left == 0)
        return text + "Die Urne ist leer, alle " + grouped(size) + " Lose sind gezogen.";
    return text + (left == 1 ? "In der Urne ist nur noch 1 von " : "In der Urne sind nur noch ")
        + (left == 1 ? "" : grouped(left) + " von ") + grouped(size) + " Losen.";
}
