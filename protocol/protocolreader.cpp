// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocolreader.h"

#include "drawrules.h"
#include "eprotocolerror.h"
#include "protocolwriter.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace {

// Splits the file's text into lines once and hands them out one at a time; next is the index of
// the line read next, and every view in all points into text, which must live as long as they do.
class Lines
{
public:
    explicit Lines(QByteArrayView bytes)
    {
        // A leading UTF-8 byte order mark is dropped before decoding, so the first line can
        // compare equal to "Ziehungsprotokoll".
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        text = QString::fromUtf8(bytes);
        all = QStringView(text).split(u'\n');
        // A final line break ends the last line rather than opening one more.
        if (all.size() > 1 && all.last().isEmpty())
            all.removeLast();
    }

    bool atEnd() const { return next >= all.size(); }
    // The file's line number of the line read next, from 1; at the end, the last line's.
    std::int64_t number() const
    {
        // Example: with three lines, after all three are taken next is 3 and this gives min(4, 3)
        // = 3, so an error at the end names the last line; the max keeps the number at least 1.
        return std::min<std::int64_t>(next + 1, std::max<qsizetype>(all.size(), 1));
    }
    QStringView peek() const
    {
        // Precondition: not atEnd; every caller checks it first.
        QStringView line = all[next];
        // Trailing CR, spaces and tabs are cut from the view, not from text, so CRLF files and
        // lines with spaces at their end read like LF ones; leading spaces are kept and count.
        while (!line.isEmpty()
            && (line.back() == u'\r' || line.back() == u' ' || line.back() == u'\t'))
            line.chop(1);
        return line;
    }
    QStringView take()
    {
        const QStringView line = peek();
        // take is peek plus advancing, so the line it returns is already trimmed.
        ++next;
        return line;
    }
    void skipBlank()
    {
        // Skips any run of empty or whitespace-only lines between blocks and stops at the end.
        while (!atEnd() && peek().isEmpty())
            ++next;
    }

private:
    QString text;
    QList<QStringView> all;
    qsizetype next = 0;
};

// A line's text as a message quotes it: at most 40 characters.
std::string quoted(QStringView line)
{
    // Longer lines are cut to their first 40 characters and an ellipsis is appended, so a message
    // stays short whatever the file holds.
    const QString shown = line.size() > 40 ? line.first(40).toString() + u'…' : line.toString();
    return "„" + shown.toStdString() + "“";
}

// Parses one record top to bottom: read walks the head, then readClick handles each block, and
// every failed check throws EProtocolError through fail, so a Reader either returns a complete
// Result or nothing.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : lines(bytes)
    { }

    ProtocolReader::Result read();

private:
    [[noreturn]] void fail(std::int64_t line, const std::string &reason) const
    {
        // Within a click (click nonzero) the message ends with " (Klick N)"; in the head it stands
        // alone.
        throw EProtocolError(
            line, click ? reason + " (Klick " + std::to_string(click) + ")" : reason);
    }
    // The value of the next line, which must be "key: value".
    QStringView field(QStringView key);
    // Whether the next line is "key: …".
    bool nextIs(QStringView key) const;
    // lowest is the smallest value allowed; the largest is Number's maximum, e.g. 65535 for
    // std::uint16_t or 255 for std::uint8_t.
    template<class Number> Number number(QStringView key, Number lowest = 0);
    std::uint64_t parse(QStringView digits, std::uint64_t highest, std::int64_t line) const;
    QDateTime dateTime(QStringView key);
    std::vector<std::uint16_t> numbers(QStringView key, std::size_t exactly);
    void readClick(ProtocolReader::Result &result);
    void checkUrnBefore(const ProtocolClick &entry, std::int64_t urnLine) const;

    Lines lines;
    // The click being read, its number; 0 in the head.
    std::uint64_t click = 0;
    // The tickets of the clicks from an urn read so far, by their positions (the first click
    // at a position where several name it).
    std::map<std::uint64_t, std::uint64_t> urnTicketsAt;
};

// The key must be followed directly by a colon, and startsWith checks the line's beginning, so
// "Erste Zahlen: 1 2" matches nextIs("Erste Zahlen") but not nextIs("Zahlen").
bool Reader::nextIs(QStringView key) const
{
    if (lines.atEnd())
        return false;
    const QStringView line = lines.peek();
    return line.startsWith(key) && line.sliced(key.size()).startsWith(u":");
}

QStringView Reader::field(QStringView key)
{
    // The message names the key with its colon, e.g. „Anzahl:“.
    const std::string name = "„" + key.toString().toStdString() + ":“";
    if (lines.atEnd())
        fail(lines.number(), "Die Datei endet, wo " + name + " folgen müsste");
    // The line number is taken before take advances, so errors about the value name the field's
    // own line.
    const std::int64_t at = lines.number();
    if (!nextIs(key)) {
        const QStringView line = lines.peek();
        fail(at,
            name + " erwartet, hier steht " + (line.isEmpty() ? "eine leere Zeile" : quoted(line)));
    }
    QStringView value = lines.take().sliced(key.size() + 1);
    // The value must follow one space and be non-empty; as peek trims trailing spaces, "Anzahl: "
    // becomes "Anzahl:" and fails here too. Only one space is dropped, so "Anzahl:  5" yields "
    // 5", which parse rejects.
    if (!value.startsWith(u' ') || value.size() < 2)
        fail(at, "Nach " + name + " fehlt der Wert");
    return value.sliced(1);
}

std::uint64_t Reader::parse(QStringView digits, std::uint64_t highest, std::int64_t line) const
{
    // Only ASCII digits pass, with no sign or spaces; leading zeros are accepted.
    if (digits.isEmpty())
        fail(line, "Hier fehlt eine Zahl");
    std::uint64_t value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            fail(line, quoted(digits) + " ist keine ganze Zahl");
        const std::uint64_t digit = std::uint64_t(c.unicode() - u'0');
        // Overflow is caught before it happens: value * 10 + digit must not pass highest. With
        // highest 65535: value 6553 and digit 6 give (65535 − 6) / 10 = 6552 < 6553, so 65536
        // fails; digit 5 gives 6553, not greater, so 65535 passes.
        if (value > (highest - digit) / 10)
            fail(line, quoted(digits) + " ist größer als " + std::to_string(highest));
        value = value * 10 + digit;
    }
    return value;
}

template<class Number> Number Reader::number(QStringView key, Number lowest)
{
    const std::int64_t at = lines.number();
    const QStringView value = field(key);
    // at is read before field consumes the line, so a range error names this field's line.
    const std::uint64_t read = parse(value, std::numeric_limits<Number>::max(), at);
    if (read < lowest)
        fail(at, quoted(value) + " ist kleiner als " + std::to_string(lowest));
    return Number(read);
}

QDateTime Reader::dateTime(QStringView key)
{
    const std::int64_t at = lines.number();
    const QStringView value = field(key);
    // The text must match the writer's own format string exactly, so only what ProtocolWriter
    // writes is read back.
    const QDateTime time = QDateTime::fromString(
        value.toString(), QString::fromLatin1(ProtocolWriter::dateTimeFormat));
    if (!time.isValid())
        fail(at, quoted(value) + " ist kein Zeitpunkt der Form 17.12.2026 14:05:33");
    return time;
}

std::vector<std::uint16_t> Reader::numbers(QStringView key, std::size_t exactly)
{
    const std::int64_t at = lines.number();
    std::vector<std::uint16_t> result;
    // Numbers are separated by any run of spaces and each must fit in 16 bits; all of them share
    // the field's line number for errors.
    for (QStringView each : field(key).split(u' ', Qt::SkipEmptyParts))
        result.push_back(std::uint16_t(parse(each, 65535, at)));
    // exactly 0 allows any count, as for the "Zahlen" lines of a whole click; otherwise the count
    // must match, e.g. endLength for the first and last numbers.
    if (exactly != 0 && result.size() != exactly)
        fail(at,
            "Hier müssen " + std::to_string(exactly) + " Zahlen stehen, es sind "
                + std::to_string(result.size()));
    return result;
}

// The clicks a click from the urn names must be earlier ones, each named once and in the order
// drawn, and with its own tickets they cannot hold more tickets than its range: an honest record
// never names others, and checking them here keeps a check from building an urn of any size a
// file may claim.
void Reader::checkUrnBefore(const ProtocolClick &entry, std::int64_t urnLine) const
{
    const RunDraw draw = entry.draw();
    // size is the ticket count DrawRules gives for the click's range; tickets starts from the
    // click's own Anzahl, 0 where it has none.
    const auto size = std::uint64_t(DrawRules::sizeOf(draw.range));
    std::optional<std::uint64_t> before;
    std::uint64_t tickets = entry.anzahl.value_or(0);
    for (const std::uint64_t position : entry.urnBefore) {
        if (position >= entry.position)
            fail(urnLine,
                "Stelle " + std::to_string(position) + " liegt nicht vor diesem Klick, der an "
                    + "Stelle " + std::to_string(entry.position) + " beginnt");
        // before holds the previous position, so these two tests make the positions rise strictly:
        // "3 7 7" fails on the second 7 as doubled, "7 3" fails on 3 as out of order.
        if (before && position == *before)
            fail(urnLine,
                "Stelle " + std::to_string(position)
                    + " steht zweimal; so wäre ein Los zweimal gezogen");
        if (before && position < *before)
            fail(urnLine,
                "Stelle " + std::to_string(position) + " steht nach Stelle "
                    + std::to_string(*before)
                    + "; die Stellen stehen in der Reihenfolge, in der die Klicks zogen");
        before = position;
        // Positions with no earlier urn click add nothing here; ProtocolVerifier refuses them when
        // drawing again. Each count is capped at size + 1, which alone exceeds size, so the sum
        // cannot wrap. Example: range 1 to 10 (size 10), Anzahl 4 and earlier clicks of 3 and 5
        // tickets give 12 > 10 and fail.
        if (const auto found = urnTicketsAt.find(position); found != urnTicketsAt.end())
            tickets += std::min(found->second, size + 1);
    }
    if (tickets > size)
        fail(urnLine,
            "Mit den Losen der genannten Klicks wären " + std::to_string(tickets)
                + " Lose gezogen, die Urne von " + std::to_string(draw.range.lowest) + " bis "
                + std::to_string(draw.range.highest) + " hält nur " + std::to_string(size));
}

// Reads one block in the writer's fixed order: Klick N, Zeit, Knopf, Anzahl unless SolangeBis6, a
// and b for VonAbisB, Art, Würfel for Wuerfelzahlen, the urn positions for FromUrn, Stelle,
// Zeilen, the numbers, a digest for a shortened list, then undo/redo times; a field out of place
// fails in field.
void Reader::readClick(ProtocolReader::Result &result)
{
    const std::int64_t at = lines.number();
    const QStringView head = lines.take();
    if (!head.startsWith(u"Klick "))
        fail(at, "„Klick N“ erwartet, hier steht " + quoted(head));
    // "Klick " is six characters and the rest must be a bare number. click is set only here, so
    // the failure just above still reads as outside any click while every later one names this
    // click.
    click = parse(head.sliced(6), std::numeric_limits<std::uint64_t>::max(), at);
    if (click == 0)
        fail(at, "Die Klicks zählen von 1 an");
    // Number and line are kept beside the clicks for the verifier, which checks the sequence 1, 2,
    // 3 itself; any order is accepted here.
    result.clickNumbers.push_back(click);
    result.clickLines.push_back(at);

    ProtocolClick entry;
    entry.time = dateTime(u"Zeit");
    const std::int64_t buttonLine = lines.number();
    entry.button = field(u"Knopf").toString();
    // kindOf gives Given for a text no button has, which is refused; every other kind decides
    // which fields follow.
    entry.kind = ProtocolClick::kindOf(entry.button);
    if (entry.kind == DrawKind::Given)
        fail(buttonLine, "Einen Knopf " + quoted(entry.button) + " hat das Programm nicht");
    if (entry.kind != DrawKind::SolangeBis6)
        entry.anzahl = number<std::uint16_t>(u"Anzahl");
    if (entry.kind == DrawKind::VonAbisB) {
        entry.a = number<std::uint16_t>(u"a");
        entry.b = number<std::uint16_t>(u"b");
    }
    const std::int64_t modeLine = lines.number();
    const QStringView mode = field(u"Art");
    const std::optional<ProtocolClick::Mode> named = ProtocolClick::modeNamed(mode.toString());
    if (!named)
        fail(modeLine,
            quoted(mode)
                + " ist keine Art zu ziehen („mit Wiederholung“, „ohne Wiederholung“ oder „ohne "
                  "Zurücklegen“)");
    entry.mode = *named;
    if (entry.kind == DrawKind::Wuerfelzahlen)
        entry.dice = number<std::uint8_t>(u"Würfel", 1);
    std::int64_t urnLine = 0;
    if (entry.mode == ProtocolClick::Mode::FromUrn) {
        urnLine = lines.number();
        const QStringView positions = field(u"Schon gezogen an Stelle");
        // "keine" means no earlier clicks; otherwise positions separated by spaces, optionally
        // ended by "unbekannt" for tickets drawn outside this record.
        if (positions != u"keine")
            for (QStringView each : positions.split(u' ', Qt::SkipEmptyParts)) {
                // Once "unbekannt" is read, any further word fails, a second "unbekannt" included.
                if (entry.urnFromElsewhere)
                    fail(urnLine, "Nach „unbekannt“ darf keine Stelle mehr stehen");
                if (each == u"unbekannt")
                    entry.urnFromElsewhere = true;
                else
                    entry.urnBefore.push_back(
                        parse(each, std::numeric_limits<std::uint64_t>::max(), urnLine));
            }
    }
    // Stelle is read before the urn check, which compares the named positions with it.
    entry.position = number<std::uint64_t>(u"Stelle");
    if (entry.mode == ProtocolClick::Mode::FromUrn)
        checkUrnBefore(entry, urnLine);
    entry.lineCount = number<std::uint64_t>(u"Zeilen");
    // A whole click lists its numbers over any count of "Zahlen" lines, joined in order; even none
    // is accepted here, as the verifier compares the count.
    if (entry.whole()) {
        while (nextIs(u"Zahlen")) {
            const std::vector<std::uint16_t> some = numbers(u"Zahlen", 0);
            entry.numbers.insert(entry.numbers.end(), some.begin(), some.end());
        }
    } else {
        // A shortened click keeps only endLength first and endLength last numbers plus the SHA-256
        // of all its numbers.
        entry.numbers = numbers(u"Erste Zahlen", ProtocolClick::endLength);
        const std::vector<std::uint16_t> last = numbers(u"Letzte Zahlen", ProtocolClick::endLength);
        entry.numbers.insert(entry.numbers.end(), last.begin(), last.end());
        const std::int64_t digestLine = lines.number();
        const QStringView digest = field(u"SHA-256");
        const QByteArray bytes = QByteArray::fromHex(digest.toLatin1());
        // QByteArray::fromHex skips characters that are not hex digits, so its size alone cannot
        // prove a digest; this demands exactly 64 hex digits of either case.
        bool hex = digest.size() == 64;
        for (QChar c : digest)
            hex = hex
                && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')
                    || (c >= u'A' && c <= u'F'));
        if (!hex || bytes.size() != 32)
            fail(digestLine,
                quoted(digest) + " ist keine SHA-256-Prüfsumme aus 64 Hexadezimalziffern");
        std::copy(bytes.begin(), bytes.end(), entry.digest.begin());
    }
    // The undos and redos of its lines, in turn; a record written before they were marked has
    // none.
    while (nextIs(ProtocolWriter::turnKey(entry.turns.size() % 2 == 0)))
        entry.turns.push_back(dateTime(ProtocolWriter::turnKey(entry.turns.size() % 2 == 0)));
    // The keys alternate from turnKey(true), so the loop above stops at the first one out of turn,
    // caught here. Example: with no turns read, a "Wiederhergestellt:" line matches turnKey(false)
    // and, the count being even, fails as a redo without an undo.
    if (nextIs(ProtocolWriter::turnKey(entry.turns.size() % 2 != 0)))
        fail(lines.number(),
            entry.turns.size() % 2 == 0
                ? "„Wiederhergestellt:“ ohne „Rückgängig gemacht:“ davor"
                : "Zweimal „Rückgängig gemacht:“ ohne „Wiederhergestellt:“ dazwischen");
    // A block ends at an empty line or the file's end; any other line, such as a repeated or
    // unknown field, fails here.
    if (!lines.atEnd() && !lines.peek().isEmpty())
        fail(lines.number(),
            "Unerwartet " + quoted(lines.peek())
                + ": Hier endet der Klick, eine leere Zeile muss folgen");
    // Only urn clicks are noted; try_emplace keeps the first where several share a position, and
    // its Zeilen count serves as its tickets.
    if (entry.mode == ProtocolClick::Mode::FromUrn)
        urnTicketsAt.try_emplace(entry.position, entry.lineCount);
    result.protocol.append(std::move(entry));
    // Reset so nothing after this block is blamed on it.
    click = 0;
}

ProtocolReader::Result Reader::read()
{
    ProtocolReader::Result result;
    // The head must stand on the very first line; an empty file fails here too.
    if (lines.atEnd() || lines.peek() != u"Ziehungsprotokoll")
        fail(1, "Die Datei ist kein Ziehungsprotokoll: Sie beginnt nicht mit „Ziehungsprotokoll“");
    lines.take();
    result.program = field(u"Programm").toString();
    result.created = dateTime(u"Erstellt");
    // The seed must fit in 32 bits; restart begins the protocol afresh from it.
    result.protocol.restart(number<std::uint32_t>(u"Startwert"));
    // The head's count is only stored; the verifier compares it with the blocks read.
    result.namedClicks = number<std::uint64_t>(u"Klicks");
    // Empty lines before, between and after blocks are skipped; each block must start with "Klick
    // N".
    for (lines.skipBlank(); !lines.atEnd(); lines.skipBlank())
        readClick(result);
    return result;
}

} // namespace

// Each call parses with a Reader of its own, so calls share no state.
ProtocolReader::Result ProtocolReader::read(QByteArrayView bytes)
{
    return Reader(bytes).read();
}
