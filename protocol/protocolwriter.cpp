// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocolwriter.h"

#include "drawprotocol.h"

namespace {

// Writes "key:" and then each of the n numbers after a space, so 17, 4, 33 become "Zahlen: 17 4
// 33"; with n of 0 the line is only "key:".
void appendNumbers(QString &text, const QString &key, const std::uint16_t *numbers, std::size_t n)
{
    text += key;
    text += u':';
    for (std::size_t k = 0; k < n; ++k) {
        text += u' ';
        text += QString::number(numbers[k]);
    }
    text += u'\n';
}

void appendField(QString &text, QStringView key, const QString &value)
{
    text += key;
    text += u": ";
    text += value;
    text += u'\n';
}

// Each click starts with a blank line and its heading "Klick number", where number counts from 1
// as write passes it.
void appendClick(QString &text, const ProtocolClick &click, std::size_t number)
{
    text += u"\nKlick ";
    text += QString::number(number);
    text += u'\n';
    appendField(text, u"Zeit", ProtocolWriter::dateTimeText(click.time));
    appendField(text, u"Knopf", click.button);
    // Anzahl, a and b are written only when the click holds them, so the record names only the
    // fields the button reads.
    if (click.anzahl)
        appendField(text, u"Anzahl", QString::number(*click.anzahl));
    if (click.a)
        appendField(text, u"a", QString::number(*click.a));
    if (click.b)
        appendField(text, u"b", QString::number(*click.b));
    appendField(text, u"Art", ProtocolClick::modeName(click.mode));
    if (click.kind == DrawKind::Wuerfelzahlen)
        appendField(text, u"Würfel", QString::number(click.dice));
    // The positions are joined by single spaces, and "unbekannt" follows them after a space only
    // when some position comes first; with neither, the field reads "keine".
    if (click.mode == ProtocolClick::Mode::FromUrn) {
        QString positions;
        for (std::uint64_t position : click.urnBefore) {
            if (!positions.isEmpty())
                positions += u' ';
            positions += QString::number(position);
        }
        if (click.urnFromElsewhere)
            positions
                += positions.isEmpty() ? QStringLiteral("unbekannt") : QStringLiteral(" unbekannt");
        appendField(text, u"Schon gezogen an Stelle",
            positions.isEmpty() ? QStringLiteral("keine") : positions);
    }
    appendField(text, u"Stelle", QString::number(click.position));
    appendField(text, u"Zeilen", QString::number(click.lineCount));
    // A whole click lists all its numbers in chunks of numbersPerLine, so 45 numbers give lines of
    // 20, 20 and 5.
    if (click.whole()) {
        for (std::size_t at = 0; at < click.numbers.size(); at += ProtocolWriter::numbersPerLine)
            appendNumbers(text, QStringLiteral("Zahlen"), click.numbers.data() + at,
                std::min<std::size_t>(ProtocolWriter::numbersPerLine, click.numbers.size() - at));
    } else {
        // Otherwise numbers holds the first endLength numbers followed by the last endLength, and
        // the digest's bytes go out as lower-case hexadecimal through toHex.
        appendNumbers(
            text, QStringLiteral("Erste Zahlen"), click.numbers.data(), ProtocolClick::endLength);
        appendNumbers(text, QStringLiteral("Letzte Zahlen"),
            click.numbers.data() + ProtocolClick::endLength, ProtocolClick::endLength);
        appendField(text, u"SHA-256",
            QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(click.digest.data()), click.digest.size())
                    .toHex()));
    }
    // Turns alternate, starting with an undo: even indices are written as "Rückgängig gemacht" and
    // odd ones as "Wiederhergestellt".
    for (std::size_t k = 0; k < click.turns.size(); ++k)
        appendField(text, ProtocolWriter::turnKey(k % 2 == 0),
            ProtocolWriter::dateTimeText(click.turns[k]));
}

} // namespace

QString ProtocolWriter::program()
{
    return QStringLiteral("Trimbalo " TRIMBALO_VERSION);
}

QString ProtocolWriter::dateTimeText(const QDateTime &time)
{
    return time.toString(QString::fromLatin1(dateTimeFormat));
}

// The header is followed by the click count and then every click in the protocol's order, each
// numbered from 1.
QString ProtocolWriter::write(
    const DrawProtocol &protocol, const QString &program, const QDateTime &created)
{
    QString text = QStringLiteral("Ziehungsprotokoll\n");
    appendField(text, u"Programm", program);
    appendField(text, u"Erstellt", dateTimeText(created));
    appendField(text, u"Startwert", QString::number(protocol.seed()));
    appendField(text, u"Klicks", QString::number(protocol.clicks().size()));
    for (std::size_t k = 0; k < protocol.clicks().size(); ++k)
        appendClick(text, protocol.clicks()[k], k + 1);
    return text;
}
