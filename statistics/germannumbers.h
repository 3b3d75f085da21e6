// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// Figures as German readers write them: "." between thousands, "," before decimals.
namespace GermanNumbers {

QString whole(std::int64_t value);
QString decimals(double value, int places);
// part of whole in per cent with one decimal: "16,7 %".
QString percent(std::int64_t part, std::int64_t whole);
// Four decimals, or "< 0,0001" below that.
QString pValue(double value);
// What a figure shows where there is none.
inline const QString none = QStringLiteral("–");

} // namespace GermanNumbers
