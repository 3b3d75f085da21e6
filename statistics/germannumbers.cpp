// SPDX-License-Identifier: GPL-3.0-or-later
#include "germannumbers.h"

#include <QLocale>

namespace {

const QLocale &german()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

} // namespace

QString GermanNumbers::whole(std::int64_t value)
{
    return german().toString(qlonglong(value));
}

QString GermanNumbers::decimals(double value, int places)
{
    return german().toString(value, 'f', places);
}

QString GermanNumbers::percent(std::int64_t part, std::int64_t whole)
{
    // Multiplied first, so that a share such as 114 of 800 is exactly 14.25 and rounds up.
    return decimals(100.0 * double(part) / double(whole), 1) + QStringLiteral(" %");
}

QString GermanNumbers::pValue(double value)
{
    return value < 0.0001 ? QStringLiteral("< ") + decimals(0.0001, 4) : decimals(value, 4);
}
