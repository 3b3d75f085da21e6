// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The texts of a list saved as CSV that LineTextWriter writes and LineTextReader reads back.
namespace CsvColumns {

// The header row, without its line break.
inline constexpr std::string_view header
    = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;W\xC3\xBCrfel";
// The values of "Ohne Wiederholung" for a run drawn from an urn: its urn's first run, or one that
// goes on from the urn of the run before.
inline constexpr std::string_view newUrn = "neue Urne";
inline constexpr std::string_view sameUrn = "aus der Urne";

} // namespace CsvColumns
