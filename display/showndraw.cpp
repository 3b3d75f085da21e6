// SPDX-License-Identifier: GPL-3.0-or-later
#include "showndraw.h"

#include "linestore.h"
#include "urn.h"

#include <QLocale>

#include <algorithm>

namespace {

QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

// How many dice the line at row sums: die rolls of the Würfelzahlen button, its sums of dice
// and the rolls of "solange bis 6"; 0 for numbers of other lists.
int diceAt(const LineStore &lines, DrawKind kind, int row)
{
    if (kind == DrawKind::SolangeBis6)
        return 1;
    if (kind != DrawKind::Wuerfelzahlen)
        return 0;
    return std::max(1, int(lines.runs()[std::size_t(lines.runOf(row))].dice));
}

// The counter of a line as the Großanzeige names it: a ticket drawn from an urn counts against
// the urn's size ("Los 7 von 500"), every other line is a line of its run ("Zeile 1.234").
QString counterOf(const LineStore &lines, int row)
{
    if (const Urn urn(lines); urn.holds(row))
        return QString::fromStdString(urn.placeText(row));
    return QStringLiteral("Zeile ") + german().toString(int(lines.counterAt(row)));
}

} // namespace

ShownDraw ShownDraw::of(const LineStore &lines, DrawKind kind)
{
    ShownDraw shown;
    shown.rows = lines.lineCount();
    if (shown.rows == 0)
        return shown;
    const int last = shown.row();
    shown.latest = lines.numberAt(last);
    shown.counter = counterOf(lines, last);
    if (const Urn urn(lines); urn.holds(last) && !lines.urnFilledSinceLastRun())
        shown.urnLeft = QString::fromStdString(urn.leftText());
    const int first = std::max(0, last - previousCount);
    for (int row = last - 1; row >= first; --row)
        shown.before.push_back(lines.numberAt(row));
    shown.diceSummed = diceAt(lines, kind, last);
    if (shown.diceSummed == 1)
        shown.dice = { int(shown.latest) };
    return shown;
}

QString ShownDraw::spokenText() const
{
    if (isEmpty())
        return QStringLiteral("Noch keine Zahl gezogen");
    return QString::number(latest) + QStringLiteral(", ") + counter;
}
