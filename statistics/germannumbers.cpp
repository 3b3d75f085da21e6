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

QString GermanNumbers::percent(double share)
{
    return decimals(100.0 * share, 1) + QStringLiteral(" %");
}

QString GermanNumbers::pValue(double value)
{
    return value < 0.0001 ? QStringLiteral("< ") + decimals(0.0001, 4) : decimals(value, 4);
}
